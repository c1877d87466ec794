// The notification-area icon: the user's choice of picture from the printer's settings entry,
// adding and changing the icon, and adding it again when the notification area restarts.
#include "frame/MainFrame.h"

#include "common/DbgLog.h"
#include "common/ScopedHandles.h"
#include "settings/InstallPath.h"
#include "settings/PrinterEntry.h"

namespace {

// The value is read into a local first, so dwValue keeps its old contents when the value is
// missing or longer than four bytes.
BOOL ReadDword(HKEY hKey, const WCHAR* pszName, DWORD& dwValue) {
    DWORD cbData = sizeof(dwValue);
    DWORD dwRead = 0;
    if (RegQueryValueExW(hKey, pszName, nullptr, nullptr, reinterpret_cast<BYTE*>(&dwRead),
                         &cbData) != ERROR_SUCCESS)
        return FALSE;
    dwValue = dwRead;
    return TRUE;
}

} // namespace

BOOL CMainFrame::ReadIconChoice(HKEY hKey) {
    DWORD dwIndex = 0;
    if (!ReadDword(hKey, L"TrayIconSelected", dwIndex))
        return FALSE;
    // A choice outside 0 to 2 is stored as read; SetTrayIcon falls back to icon 0.
    m_nIconIndex = static_cast<int>(dwIndex);
    return TRUE;
}

BOOL CMainFrame::LoadRegSet() {
    DbgLog(L"CMainFrame::LoadRegSet");
    int byPort = 0;
    WCHAR szKeyPath[TRAY_MAX_PATH] = L"";
    // The lookup may leave the path empty; m_szRegKey then keeps its earlier contents, which are
    // empty from construction.
    GetPrinterEntryKey(m_szPrinterName, m_szPortName, m_szModelID, &byPort, szKeyPath,
                       TRAY_MAX_PATH);
    if (szKeyPath[0] != L'\0' && !SafeCopy(m_szRegKey, szKeyPath))
        return FALSE;
    CScopedHKey key;
    // The settings entry takes precedence over the data file: when the entry opens, the data file
    // is not read, and a missing TrayIconEnable counts as 0, which disables the icon.
    if (RegOpenKeyExW(HKEY_CURRENT_USER, m_szRegKey, 0, KEY_READ, key.Receive()) == ERROR_SUCCESS) {
        ReadIconChoice(key.Get());
        DWORD dwEnable = 0;
        ReadDword(key.Get(), L"TrayIconEnable", dwEnable);
        key.Close();
        if (dwEnable == 0)
            return FALSE;
    } else if (m_szDatPath[0] != L'\0') {
        m_nIconIndex = static_cast<int>(
            GetPrivateProfileIntW(m_szModelID, L"TrayIconSelected", 0, m_szDatPath));
        if (GetPrivateProfileIntW(m_szModelID, L"TrayIconEnable", 0, m_szDatPath) == 0)
            return FALSE;
    }
    GetResDllPath(m_szResDllPath, TRAY_MAX_PATH, m_szDriverName, m_szModelID, m_szPrinterName);
    return TRUE;
}

BOOL CMainFrame::SetTrayIcon(int nIndex, BOOL fAdd) {
    if (!SafeCopy(m_nid.szTip, ARRAYSIZE(m_nid.szTip), DisplayName()))
        return FALSE;
    // The choice comes unchecked from the settings; only three icons exist.
    if (nIndex < 0 || nIndex >= TRAY_ICON_COUNT)
        nIndex = 0;
    // A change reuses m_nid and the icons loaded by the earlier add, so an add must have come
    // first.
    if (!fAdd) {
        m_nid.hIcon = m_hIcons[nIndex];
        Shell_NotifyIconW(NIM_MODIFY, &m_nid);
        return TRUE;
    }
    m_nid.uID = 0;
    m_nid.cbSize = NOTIFYICONDATAW_V2_SIZE;
    m_nid.hWnd = m_hWnd;
    m_nid.uFlags = NIF_MESSAGE | NIF_ICON | NIF_TIP;
    m_nid.uCallbackMessage = WM_TRAYNOTIFY;
    // All three icons are loaded at 16 by 16 from the bitmap library during the add, so that
    // library must still be loaded; an icon that fails to load stays null.
    for (int i = 0; i < TRAY_ICON_COUNT; ++i)
        m_hIcons[i] = static_cast<HICON>(LoadImageW(m_hBmpDll, MAKEINTRESOURCEW(IDI_TRAY_FIRST + i),
                                                    IMAGE_ICON, 16, 16, LR_DEFAULTCOLOR));
    m_nid.hIcon = m_hIcons[nIndex];
    return Shell_NotifyIconW(NIM_ADD, &m_nid);
}

BOOL CMainFrame::OnIconRefresh() {
    CScopedHKey key;
    if (RegOpenKeyExW(HKEY_CURRENT_USER, m_szRegKey, 0, KEY_READ, key.Receive()) != ERROR_SUCCESS)
        return FALSE;
    // The key is closed before the icon changes, and a missing choice keeps the current icon.
    BOOL fRead = ReadIconChoice(key.Get());
    key.Close();
    if (fRead)
        SetTrayIcon(m_nIconIndex, FALSE);
    UpdateWindow(m_hWnd);
    return TRUE;
}

BOOL CMainFrame::OnTaskbarCreated() {
    // Only an icon that is shown now is shown again; after the teardown there is none.
    if (m_nid.hWnd == nullptr)
        return FALSE;
    DbgLog(L"CMainFrame::OnTaskbarCreated");
    return Shell_NotifyIconW(NIM_ADD, &m_nid);
}
