#pragma once
// Finds the driver's registry helper library from a printer name, a driver name or the path of
// the driver's data file. Each item is found at most once while the object lives. A path that
// does not fit its buffer, or memory that runs out, gives no library at all.
#include "common/StrUtil.h"

#include <windows.h>

class CHelperLocator {
public:
    // nType is REDIRECT_BY_PRINTER, REDIRECT_BY_DRIVER or REDIRECT_BY_DATAFILE; the name must
    // outlive the object.
    CHelperLocator(int nType, const WCHAR* pszName);
    CHelperLocator(const CHelperLocator&) = delete;
    CHelperLocator& operator=(const CHelperLocator&) = delete;

    // Each returns the path, or null when there is none.
    const WCHAR* GetDriverDir();
    const WCHAR* GetDataFile();
    const WCHAR* GetLibraryPath();

private:
    void FindDriverFiles();
    void SetFromDriverInfo(const WCHAR* pszDriverPath, const WCHAR* pszDataFile);
    void SetFromDataFile(const WCHAR* pszDataFile);
    void SetFailed();
    void FindLibraryPath();
    // The driver folder, a backslash and the name; the name alone without a folder.
    BOOL InDriverDir(WCHAR* pszOut, size_t cchOut, const WCHAR* pszName) const;

    int m_nType;
    const WCHAR* m_pszName;
    BOOL m_fFilesSearched;
    BOOL m_fLibrarySearched;
    BOOL m_fFailed; // a path did not fit or memory ran out: no library
    WCHAR m_szDriverDir[TRAY_MAX_PATH];
    WCHAR m_szDataFile[TRAY_MAX_PATH];
    WCHAR m_szLibraryPath[TRAY_MAX_PATH];
};
