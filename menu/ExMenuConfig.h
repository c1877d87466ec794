#pragma once
// What the driver configures for the extension entries: the values of the driver key and of
// its menu key, read in one pass (one spooler query, one parse of the setup data) and then
// asked as often as needed. A later Load reads the configuration anew.
#include "menu/ExMenuItem.h"

#include <string>

class CSetupData;

class CExMenuConfig {
public:
    // Empty values when the printer or driver name is empty or the setup data supplies nothing.
    void Load(const WCHAR* pszPrinterName, const WCHAR* pszDriverName);

    // The parameter of an entry (the menu key's value named by the id); empty outside 920-998.
    const std::wstring& Param(int nID) const;

    // The upper-cased file name of "DepExe" (empty when it holds no backslash).
    BOOL GetDepExeName(WCHAR* pszName, size_t cchName) const;
    // The upper-cased name and extension of "DriverUpdateName" and, when pszPath is given, its
    // drive and folder with the trailing backslash.
    BOOL GetDriverUpdateExeName(WCHAR* pszName, size_t cchName, WCHAR* pszPath,
                                size_t cchPath) const;
    // Whether the entry's parameter, upper-cased, holds the driver-update file name.
    BOOL IsDriverUpdateMenu(int nID, const WCHAR* pszExeName) const;
    BOOL IsDriverUpdateItem(int nID) const;

    std::wstring m_strDepExe;
    std::wstring m_strDriverUpdateName;
    std::wstring m_strSeparators;

private:
    void ReadValues(CSetupData& data, const std::wstring& strDriverId,
                    const std::wstring& strMenuId);

    std::wstring m_astrParams[EXMENU_COUNT];
};

// The same test on a parameter as it is stored (not upper-cased).
BOOL IsDriverUpdateMenu(const WCHAR* pszParam, const WCHAR* pszExeName);
