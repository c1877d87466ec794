/*
 * Decides whether the ink-order entry is offered and which id it has. IsEnableInkOrder checks that
 * the driver's ink-order key exists. CInkOrderTest checks each parameter for the DepExe name and
 * "MENU", reading parameters from the menu key when it could be opened and from the loaded
 * configuration otherwise.
 */
#include "menu/InkOrder.h"

#include "common/DbgLog.h"
#include "settings/DriverKey.h"
#include "settings/RedirectableRegistryKey.h"

#include <cwchar>
#include <string>

namespace {

// The registry's value is read into a buffer of this many bytes; larger data reads as empty.
constexpr DWORD kMenuValueBytes = 260;

} // namespace

BOOL IsEnableInkOrder(const WCHAR* pszDriverName) {
    DbgLog(L"CMainFrame::IsEnableInkOrder");
    WCHAR szKey[TRAY_MAX_PATH];
    if (!SafeFormat(szKey, TRAY_MAX_PATH, L"Software\\NIVRO\\%ls IO_URL",
                    pszDriverName != nullptr ? pszDriverName : L""))
        return FALSE;
    CRegistryKey key;
    // The direct open is tried first and the redirectable key second; being able to open the key
    // is all that is needed.
    if (key.Open(HKEY_LOCAL_MACHINE, szKey, KEY_READ))
        return TRUE;
    CRedirectableRegistryKey redirected(HKEY_LOCAL_MACHINE, szKey, FALSE, KEY_READ);
    if (!redirected.m_bOpen)
        return FALSE;
    redirected.Close();
    return TRUE;
}

CInkOrderTest::CInkOrderTest(const WCHAR* pszDriverName, const CExMenuConfig& config)
    : m_config(config) {
    WCHAR szMenuKey[TRAY_MAX_PATH];
    if (FormatMenuKey(szMenuKey, TRAY_MAX_PATH, pszDriverName))
        m_menuKey.Open(HKEY_LOCAL_MACHINE, szMenuKey, KEY_READ);
}

BOOL CInkOrderTest::IsInkOrderMenu(int nID, const WCHAR* pszDepExe) {
    DbgLog(L"CMainFrame::IsInkOrderMenu");
    if (pszDepExe == nullptr || pszDepExe[0] == L'\0')
        return FALSE;
    std::wstring strValue;
    if (m_menuKey.m_bOpen) {
        // Value names are the decimal id, for example "935". A missing value reads as empty and so
        // never matches.
        strValue = m_menuKey.QueryString(std::to_wstring(nID).c_str(), L"", kMenuValueBytes);
    } else {
        strValue = m_config.Param(nID);
        DbgLogStr(L"CMainFrame::IsInkOrderMenu : csValue", strValue.c_str());
    }
    WCHAR szParam[TRAY_MAX_PATH];
    if (!SafeCopy(szParam, strValue.c_str()) || szParam[0] == L'\0')
        return FALSE;
    UpperCaseAscii(szParam);
    // Both are substring searches on the upper-cased parameter, so pszDepExe matches only in upper
    // case, which is the form GetDepExeName returns.
    return wcsstr(szParam, pszDepExe) != nullptr && wcsstr(szParam, L"MENU") != nullptr;
}

int CInkOrderTest::FindInkOrderId(const WCHAR* pszDepExe) {
    for (int nID = EXMENU_FIRST_ID; nID <= EXMENU_LAST_ID; ++nID) {
        if (IsInkOrderMenu(nID, pszDepExe))
            return nID;
    }
    return 0;
}
