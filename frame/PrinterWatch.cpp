// The two timers and the printer watch: a printer that is gone takes its auto-start entry,
// parameter file and settings entry with it.
#include "frame/MainFrame.h"

#include "common/DbgLog.h"
#include "common/ScopedHandles.h"
#include "driverdata/PrinterAccess.h"
#include "frame/AutoStartFile.h"
#include "settings/PrinterEntry.h"

namespace {

// The per-user auto-start key. ChkDelPrn deletes the value named after the printer, or after its
// port.
const WCHAR kRunKey[] = L"software\\Microsoft\\Windows\\CurrentVersion\\Run";

} // namespace

void CMainFrame::OnTimer(UINT_PTR nIDEvent) {
    // Each timer is killed before its check runs and set again only when the instance keeps going,
    // so a timer that is not set again fires no more.
    if (nIDEvent == m_nMaskTimer) {
        DbgLog(L"CMainFrame::OnTimer : Mask check");
        KillTimer(m_hWnd, m_nMaskTimer);
        m_nMaskTimer = 0;
        // A result of 1 closes the window. ChkDelPrn first clears the entries, but only if the
        // printer no longer opens.
        if (IsOrvInvalid(m_szPrinterName) == 1) {
            ChkDelPrn();
            PostMessageW(m_hWnd, WM_CLOSE, 0, 0);
        } else {
            m_nMaskTimer = SetTimer(m_hWnd, IDT_MASKCHECK, MASK_CHECK_MS, nullptr);
        }
    } else if (nIDEvent == m_nPrinterTimer) {
        DbgLog(L"CMainFrame::OnTimer : Printer check");
        KillTimer(m_hWnd, m_nPrinterTimer);
        m_nPrinterTimer = 0;
        // While m_fIconInstall is 1 the printer is not checked and the timer just restarts;
        // otherwise it restarts only while the printer still opens.
        if (m_fIconInstall == 1 || ChkDelPrn())
            m_nPrinterTimer = SetTimer(m_hWnd, IDT_PRINTERCHECK, m_nEndTime, nullptr);
        else
            PostMessageW(m_hWnd, WM_CLOSE, 0, 0);
    }
}

BOOL CMainFrame::ChkDelPrn() {
    DbgLog(L"CMainFrame::ChkDelPrn : start");
    DbgLogStr(L"PrinterName", m_szPrinterName);
    DbgLog(L"enter : NV_OpenPrinter");
    HANDLE hPrinter = nullptr;
    // Opening the printer is the test that it still exists; a handle that opens is closed at once.
    BOOL fOpened = NV_OpenPrinter(m_szPrinterName, &hPrinter, nullptr);
    DbgLog(L"exit : NV_OpenPrinter");
    DbgLogInt(L"result", fOpened);
    if (fOpened) {
        ClosePrinter(hPrinter);
        return TRUE;
    }
    if (m_nPrinterTimer != 0) {
        KillTimer(m_hWnd, m_nPrinterTimer);
        m_nPrinterTimer = 0;
    }
    DbgLog(L"Delete Reg HKCU\\run");
    // A port-only instance (empty printer name) names its entries by port, so the lookup is told
    // which kind of name it receives.
    const int byPort = m_szPrinterName[0] == L'\0' ? 1 : 0;
    const WCHAR* pszName = DisplayName();
    // The parameter file goes first, because its path is read from the Run value that is deleted
    // next.
    DelOldIconRegFile(HKEY_CURRENT_USER, kRunKey, pszName);
    CScopedHKey run;
    if (RegOpenKeyExW(HKEY_CURRENT_USER, kRunKey, 0, KEY_ALL_ACCESS, run.Receive()) ==
        ERROR_SUCCESS)
        RegDeleteValueW(run.Get(), pszName);
    run.Close();
    WCHAR szKeyPath[TRAY_MAX_PATH] = L"";
    // If no entry is found the path stays empty and nothing is deleted.
    FindPrinterEntry(pszName, byPort, szKeyPath, TRAY_MAX_PATH);
    if (szKeyPath[0] != L'\0')
        RegDeleteKeyW(HKEY_CURRENT_USER, szKeyPath);
    return FALSE;
}

BOOL CMainFrame::DisableIconReg() {
    DbgLog(L"CMainFrame::DisableIconReg");
    const int byPort = m_szPrinterName[0] == L'\0' ? 1 : 0;
    WCHAR szKeyPath[TRAY_MAX_PATH] = L"";
    FindPrinterEntry(DisplayName(), byPort, szKeyPath, TRAY_MAX_PATH);
    if (szKeyPath[0] == L'\0')
        return FALSE;
    CScopedHKey key;
    if (RegOpenKeyExW(HKEY_CURRENT_USER, szKeyPath, 0, KEY_ALL_ACCESS, key.Receive()) !=
        ERROR_SUCCESS)
        return FALSE;
    // Only TrayIconEnable is set to 0; LoadRegSet then makes the next start end with -1.
    const DWORD dwEnable = 0;
    return RegSetValueExW(key.Get(), L"TrayIconEnable", 0, REG_DWORD,
                          reinterpret_cast<const BYTE*>(&dwEnable),
                          sizeof(dwEnable)) == ERROR_SUCCESS;
}
