#include "menu/ExMenuConfig.h"

#include "common/DbgLog.h"
#include "driverdata/SetupData.h"
#include "settings/DriverKey.h"

#include <cwchar>
#include <memory>
#include <new>

namespace {

const std::wstring kNoValue;

// Where the file name of a path starts: after the last backslash or slash, else after a drive.
size_t FileNameStart(const std::wstring& strPath) {
    size_t nSlash = strPath.find_last_of(L"\\/");
    if (nSlash != std::wstring::npos)
        return nSlash + 1;
    return strPath.size() >= 2 && strPath[1] == L':' ? 2 : 0;
}

bool IsEmpty(const WCHAR* psz) {
    return psz == nullptr || psz[0] == L'\0';
}

} // namespace

void CExMenuConfig::Load(const WCHAR* pszPrinterName, const WCHAR* pszDriverName) {
    m_strDepExe.clear();
    m_strDriverUpdateName.clear();
    m_strSeparators.clear();
    for (std::wstring& strParam : m_astrParams)
        strParam.clear();
    WCHAR szDriverKey[TRAY_MAX_PATH], szMenuKey[TRAY_MAX_PATH];
    if (IsEmpty(pszPrinterName) || IsEmpty(pszDriverName) ||
        !FormatDriverKey(szDriverKey, TRAY_MAX_PATH, pszDriverName) ||
        !FormatMenuKey(szMenuKey, TRAY_MAX_PATH, pszDriverName))
        return;
    std::unique_ptr<CSetupData> pData(new (std::nothrow) CSetupData);
    if (!pData || pData->LoadByPrinter(pszPrinterName) != 1)
        return;
    m_strDepExe = pData->FindValue(szDriverKey, L"DepExe");
    m_strDriverUpdateName = pData->FindValue(szDriverKey, L"DriverUpdateName");
    m_strSeparators = pData->FindValue(szMenuKey, L"Separators");
    for (int i = 0; i < EXMENU_COUNT; ++i)
        m_astrParams[i] = pData->FindValue(szMenuKey, std::to_wstring(EXMENU_FIRST_ID + i));
}

const std::wstring& CExMenuConfig::Param(int nID) const {
    const int nIndex = nID - EXMENU_FIRST_ID;
    return nIndex < 0 || nIndex >= EXMENU_COUNT ? kNoValue : m_astrParams[nIndex];
}

BOOL CExMenuConfig::GetDepExeName(WCHAR* pszName, size_t cchName) const {
    DbgLog(L"CMainFrame::GetDepExeName");
    if (pszName == nullptr || cchName == 0)
        return FALSE;
    pszName[0] = L'\0';
    DbgLogStr(L"CMainFrame::GetDepExeName : csValue", m_strDepExe.c_str());
    WCHAR szValue[TRAY_MAX_PATH];
    if (!SafeCopy(szValue, m_strDepExe.c_str()) || szValue[0] == L'\0')
        return FALSE;
    const WCHAR* pszSlash = wcsrchr(szValue, L'\\');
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
    if (!SafeCopy(szParam, strValue.c_str()) || szParam[0] == L'\0')
        return FALSE;
    UpperCaseAscii(szParam);
    return wcsstr(szParam, pszExeName) != nullptr ? TRUE : FALSE;
}

BOOL CExMenuConfig::IsDriverUpdateItem(int nID) const {
    WCHAR szName[TRAY_MAX_PATH], szPath[TRAY_MAX_PATH];
    if (!GetDriverUpdateExeName(szName, TRAY_MAX_PATH, szPath, TRAY_MAX_PATH))
        return FALSE;
    return IsDriverUpdateMenu(nID, szName);
}

BOOL IsDriverUpdateMenu(const WCHAR* pszParam, const WCHAR* pszExeName) {
    DbgLog(L"CMainFrame::IsDriverUpdateMenu");
    if (IsEmpty(pszParam) || IsEmpty(pszExeName))
        return FALSE;
    return wcsstr(pszParam, pszExeName) != nullptr ? TRUE : FALSE;
}
