/*
 * Reads the extension-entry configuration from the printer's setup data and answers questions
 * about it. Load clears every value, builds the driver and menu key paths, and loads the setup
 * data once. It then finds each key's path id and lets ReadValues fill DepExe, DriverUpdateName,
 * Separators and the 79 parameters in a single pass over the value list. The getters work only on
 * those stored strings, so they reflect the configuration as of the last Load.
 */
#include "menu/ExMenuConfig.h"

#include "common/DbgLog.h"
#include "driverdata/RegEntry.h"
#include "driverdata/SetupData.h"
#include "driverdata/ValueText.h"
#include "settings/DriverKey.h"

#include <cwchar>
#include <memory>
#include <new>

namespace {

// Param returns this by reference for ids outside the table, so it has to outlive every caller.
const std::wstring kNoValue;

// Where the file name of a path starts: after the last backslash or slash, else after a drive.
size_t FileNameStart(const std::wstring& strPath) {
    size_t nSlash = strPath.find_last_of(L"\\/");
    if (nSlash != std::wstring::npos)
        return nSlash + 1;
    // For example, "C:UPD.EXE" gives 2, so the folder part is "C:", while "UPD.EXE" gives 0.
    return strPath.size() >= 2 && strPath[1] == L':' ? 2 : 0;
}

bool IsEmpty(const WCHAR* psz) {
    return psz == nullptr || psz[0] == L'\0';
}

// The path id of the first key with the path, as the lookup finds it; empty when none.
std::wstring PathIdOf(CSetupData& data, const WCHAR* pszKeyPath) {
    // Key paths are compared without case, and when several path entries share a path, only the
    // first one found counts.
    auto* pPath = static_cast<CRegPathEntry*>(data.m_PathList.FindFirst([&](CListEntry* p) {
        return EqualsNoCase(static_cast<CRegPathEntry*>(p)->m_strKeyPath, pszKeyPath);
    }));
    return pPath != nullptr ? std::wstring(pPath->m_strPathId) : std::wstring();
}

// The table index of a menu value's name ("920" to "998"), or -1.
int MenuIndexOf(const std::pmr::wstring& strName) {
    // Exactly three digits are required, so "0920" or "92" is rejected. For example, "935" gives
    // 935 - 920 = 15.
    if (strName.size() != 3)
        return -1;
    int nID = 0;
    for (wchar_t ch : strName) {
        if (ch < L'0' || ch > L'9')
            return -1;
        nID = nID * 10 + (ch - L'0');
    }
    return nID >= EXMENU_FIRST_ID && nID <= EXMENU_LAST_ID ? nID - EXMENU_FIRST_ID : -1;
}

// The first entry of a name decides, as for a lookup: its text, or empty for a number.
void Take(const CRegEnterEntry& entry, std::wstring& strValue, bool& fSeen) {
    // Later duplicates of a name are ignored even when the first was not text, so a numeric first
    // entry leaves the value empty.
    if (fSeen)
        return;
    fSeen = true;
    if (entry.m_dwType == REG_SZ)
        strValue.assign(entry.m_strValue);
}

} // namespace

void CExMenuConfig::Load(const WCHAR* pszPrinterName, const WCHAR* pszDriverName) {
    m_strDepExe.clear();
    m_strDriverUpdateName.clear();
    m_strSeparators.clear();
    for (std::wstring& strParam : m_astrParams)
        strParam.clear();
    WCHAR szDriverKey[TRAY_MAX_PATH], szMenuKey[TRAY_MAX_PATH];
    // Any failure from here on leaves every value empty, which the getters report as FALSE or as
    // an empty parameter.
    if (IsEmpty(pszPrinterName) || IsEmpty(pszDriverName) ||
        !FormatDriverKey(szDriverKey, TRAY_MAX_PATH, pszDriverName) ||
        !FormatMenuKey(szMenuKey, TRAY_MAX_PATH, pszDriverName))
        return;
    std::unique_ptr<CSetupData> pData(new (std::nothrow) CSetupData);
    // Only a load result of exactly 1 counts as success.
    if (!pData || pData->LoadByPrinter(pszPrinterName) != 1)
        return;
    // An empty path id switches off its half of ReadValues, so the driver values are still read
    // when the menu key has no path.
    ReadValues(*pData, PathIdOf(*pData, szDriverKey), PathIdOf(*pData, szMenuKey));
}

// One walk over the values answers for all of them.
void CExMenuConfig::ReadValues(CSetupData& data, const std::wstring& strDriverId,
                               const std::wstring& strMenuId) {
    // afSeen holds DepExe, DriverUpdateName and Separators in that order, and afParamSeen has one
    // flag per table index.
    bool afSeen[3] = {}, afParamSeen[EXMENU_COUNT] = {};
    data.m_EnterList.ForEach([&](CListEntry* p) {
        const auto& entry = *static_cast<CRegEnterEntry*>(p);
        if (!strDriverId.empty() && EqualsNoCase(entry.m_strPathId, strDriverId)) {
            if (EqualsNoCase(entry.m_strValueName, L"DepExe"))
                Take(entry, m_strDepExe, afSeen[0]);
            else if (EqualsNoCase(entry.m_strValueName, L"DriverUpdateName"))
                Take(entry, m_strDriverUpdateName, afSeen[1]);
        }
        // This is not an else, so if both keys share a path id, a value can be read for both
        // halves.
        if (!strMenuId.empty() && EqualsNoCase(entry.m_strPathId, strMenuId)) {
            const int nIndex = MenuIndexOf(entry.m_strValueName);
            // A three-digit name outside 920-998 falls through to the Separators test and is
            // otherwise ignored.
            if (nIndex >= 0)
                Take(entry, m_astrParams[nIndex], afParamSeen[nIndex]);
            else if (EqualsNoCase(entry.m_strValueName, L"Separators"))
                Take(entry, m_strSeparators, afSeen[2]);
        }
    });
}

const std::wstring& CExMenuConfig::Param(int nID) const {
    const int nIndex = nID - EXMENU_FIRST_ID;
    return nIndex < 0 || nIndex >= EXMENU_COUNT ? kNoValue : m_astrParams[nIndex];
}

BOOL CExMenuConfig::GetDepExeName(WCHAR* pszName, size_t cchName) const {
    DbgLog(L"CMainFrame::GetDepExeName");
    if (pszName == nullptr || cchName == 0)
        return FALSE;
    // The buffer is cleared first, so the caller sees an empty string when the value is empty or
    // too long for szValue.
    pszName[0] = L'\0';
    DbgLogStr(L"CMainFrame::GetDepExeName : csValue", m_strDepExe.c_str());
    WCHAR szValue[TRAY_MAX_PATH];
    if (!SafeCopy(szValue, m_strDepExe.c_str()) || szValue[0] == L'\0')
        return FALSE;
    const WCHAR* pszSlash = wcsrchr(szValue, L'\\');
    // For example, "C:\Tools\dep.exe" yields "DEP.EXE".
    if (pszSlash != nullptr && !SafeCopy(pszName, cchName, pszSlash + 1))
        return FALSE;
    UpperCaseAscii(pszName);
    return TRUE;
}

BOOL CExMenuConfig::GetDriverUpdateExeName(WCHAR* pszName, size_t cchName, WCHAR* pszPath,
                                           size_t cchPath) const {
    DbgLog(L"CMainFrame::GetDriverUpdateExeName");
    if (pszName == nullptr || cchName == 0)
        return FALSE;
    const bool fPath = pszPath != nullptr && cchPath != 0;
    pszName[0] = L'\0';
    if (fPath)
        pszPath[0] = L'\0';
    DbgLogStr(L"CMainFrame::GetDriverUpdateExeName : csValue", m_strDriverUpdateName.c_str());
    if (m_strDriverUpdateName.empty())
        return FALSE;
    const size_t nName = FileNameStart(m_strDriverUpdateName);
    if (!SafeCopy(pszName, cchName, m_strDriverUpdateName.c_str() + nName))
        return FALSE;
    UpperCaseAscii(pszName);
    if (fPath) {
        // The path is written after the name, so a path buffer that is too small returns FALSE
        // with the name already filled.
        if (!SafeCopy(pszPath, cchPath, m_strDriverUpdateName.substr(0, nName).c_str()))
            return FALSE;
        DbgLogStr(L"CMainFrame::GetDriverUpdateExeName : Path", pszPath);
    }
    return TRUE;
}

BOOL CExMenuConfig::IsDriverUpdateMenu(int nID, const WCHAR* pszExeName) const {
    DbgLog(L"CMainFrame::IsDriverUpdateMenu");
    if (IsEmpty(pszExeName))
        return FALSE;
    const std::wstring& strValue = Param(nID);
    DbgLogStr(L"CMainFrame::IsDriverUpdateMenu : csValue", strValue.c_str());
    WCHAR szParam[TRAY_MAX_PATH];
    // The parameter is upper-cased before the search, so this member test matches whatever the
    // parameter's case, unlike the free function below.
    if (!SafeCopy(szParam, strValue.c_str()) || szParam[0] == L'\0')
        return FALSE;
    UpperCaseAscii(szParam);
    return wcsstr(szParam, pszExeName) != nullptr ? TRUE : FALSE;
}

BOOL CExMenuConfig::IsDriverUpdateItem(int nID) const {
    WCHAR szName[TRAY_MAX_PATH], szPath[TRAY_MAX_PATH];
    // If the name lookup fails, for example because DriverUpdateName is empty, no entry counts as
    // the driver-update one.
    if (!GetDriverUpdateExeName(szName, TRAY_MAX_PATH, szPath, TRAY_MAX_PATH))
        return FALSE;
    return IsDriverUpdateMenu(nID, szName);
}

BOOL IsDriverUpdateMenu(const WCHAR* pszParam, const WCHAR* pszExeName) {
    DbgLog(L"CMainFrame::IsDriverUpdateMenu");
    if (IsEmpty(pszParam) || IsEmpty(pszExeName))
        return FALSE;
    // This is a case-sensitive substring search of the parameter exactly as given.
    return wcsstr(pszParam, pszExeName) != nullptr ? TRUE : FALSE;
}
