/*
 * Starts and ends the tray program. InitInstance parses the command line into a CCmdLineInfo,
 * starts registry redirection for its driver, completes the model ID, pauses, and checks that the
 * printer can be identified. It then creates the main frame in g_pMainFrame, copies the printer
 * fields into it, and calls StartUp. A StartUp result of 1 keeps the hidden window for the message
 * loop, while -1 also removes the Run entry, the parameter file and the icon registry data.
 * ExitInstance frees g_pMainFrame and ends the redirection.
 */
#include "app/TrayIconApp.h"

#include "app/CmdLineInfo.h"
#include "common/DbgLog.h"
#include "frame/AutoStartFile.h"
#include "frame/MainFrame.h"
#include "settings/RegistryKey.h"
#include "settings/RegistryRedirection.h"

#include <commctrl.h>
#include <new>
#include <string>

// Created in InitInstance and deleted only in ExitInstance, which wWinMain also calls after a
// failed start.
CMainFrame* g_pMainFrame = nullptr;

namespace {

const WCHAR kRunKey[] = L"software\\Microsoft\\Windows\\CurrentVersion\\Run";

void LogRecord(const CCmdLineInfo& cmdInfo) {
    DbgLogStr(L"cmdInfo.m_szPrinterName", cmdInfo.m_szPrinterName.c_str());
    DbgLogStr(L"cmdInfo.m_szDriverName", cmdInfo.m_szDriverName.c_str());
    DbgLogStr(L"cmdInfo.m_szPortName", cmdInfo.m_szPortName.c_str());
    DbgLogStr(L"cmdInfo.m_szModelID", cmdInfo.m_szModelID.c_str());
    DbgLogInt(L"cmdInfo.m_IconFrom", cmdInfo.m_IconFrom);
    DbgLogInt(L"cmdInfo.m_fRemove", cmdInfo.m_fRemove);
    DbgLogInt(L"cmdInfo.m_fIconInstall", cmdInfo.m_fIconInstall);
}

// The printer is known by name (and then must exist in the spooler) or by port alone.
bool IdentifyPrinter(CCmdLineInfo& cmdInfo) {
    // CompleteFromPrinter returns at once when driver and port are both set, so a lookup happens
    // only when one is missing.
    if (!cmdInfo.m_szPrinterName.empty())
        return cmdInfo.CompleteFromPrinter() != 0;
    return !cmdInfo.m_szPortName.empty();
}

// The printer's names and the two flags the frame needs; every name must fit.
bool CopyIntoFrame(const CCmdLineInfo& cmdInfo, CMainFrame& frame) {
    // Any name too long for the frame's buffer fails start-up before StartUp runs.
    if (!SafeCopy(frame.m_szModelID, cmdInfo.m_szModelID.c_str()) ||
        !SafeCopy(frame.m_szPrinterName, cmdInfo.m_szPrinterName.c_str()) ||
        !SafeCopy(frame.m_szPortName, cmdInfo.m_szPortName.c_str()) ||
        !SafeCopy(frame.m_szDriverName, cmdInfo.m_szDriverName.c_str()))
        return false;
    frame.m_fRemove = cmdInfo.m_fRemove;
    frame.m_fIconInstall = cmdInfo.m_fIconInstall;
    return true;
}

} // namespace

BOOL CTrayIconApp::InitInstance(const WCHAR* pszCmdLine, HINSTANCE hInstance) {
    DbgLog(L"CTrayIconApp::InitInstance");
    DbgLogStr(L"CmdLine", pszCmdLine);
    InitCommonControls();
    CCmdLineInfo cmdInfo(pszCmdLine);
    // Without the driver's registry helper the driver's settings cannot be reached.
    if (StartRegistryRedirection(REDIRECT_BY_DRIVER, cmdInfo.m_szDriverName.c_str()) == -1)
        return FALSE;
    // This runs again now that redirection is active, and returns 1 at once when the constructor
    // already stored a model ID.
    if (!cmdInfo.CompleteModelID())
        return FALSE;
    LogRecord(cmdInfo);
    WaitBeforeStart(cmdInfo);
    if (!IdentifyPrinter(cmdInfo))
        return FALSE;
    g_pMainFrame = new (std::nothrow) CMainFrame;
    if (g_pMainFrame == nullptr)
        return FALSE;
    CMainFrame& frame = *g_pMainFrame;
    frame.Create(kTrayWindowClass, kTrayWindowTitle, WS_MINIMIZE | WS_OVERLAPPEDWINDOW, hInstance,
                 nullptr);
    if (!CopyIntoFrame(cmdInfo, frame))
        return FALSE;
    int nResult = frame.StartUp();
    DbgLogInt(L"MainFrame.StartUp() : Result", nResult);
    if (nResult == 1) {
        // The window is never shown.
        ShowWindow(frame.m_hWnd, SW_HIDE);
        UpdateWindow(frame.m_hWnd);
        return TRUE;
    }
    // Only -1 removes the auto-start traces; any other failure just destroys the window.
    if (nResult == -1) {
        DeleteStartupReg(cmdInfo.m_szPrinterName.c_str(), cmdInfo.m_szParamFile.c_str());
        cmdInfo.DeleteParamFile(cmdInfo.m_szParamFile.c_str());
        frame.DisableIconReg();
    }
    frame.DestroyWindow();
    return FALSE;
}

void CTrayIconApp::WaitBeforeStart(const CCmdLineInfo& cmdInfo) {
    // An m_IconFrom of 2 comes from /EF HKLM.
    if (cmdInfo.m_IconFrom == 2) {
        // Started by the machine-wide auto-start: let the log-on settle.
        Sleep(2000);
        return;
    }
    Sleep(100);
    // The extra 1.5 s applies only when not removing and a window with this class and title
    // already exists.
    if (cmdInfo.m_fRemove == 0 && FindWindowW(L"TrayIconWClass", L"ORV3 TrayIcon") != nullptr)
        Sleep(1500);
}

void CTrayIconApp::ExitInstance() {
    if (g_pMainFrame != nullptr) {
        delete g_pMainFrame;
        g_pMainFrame = nullptr;
    }
    EndRegistryRedirection();
}

void CTrayIconApp::DeleteStartupReg(const WCHAR* pszValueName, const WCHAR* pszParamFile) {
    DbgLog(L"CTrayIconApp::DeleteStartupReg");
    CRegistryKey key;
    if (!key.Open(HKEY_CURRENT_USER, kRunKey, KEY_ALL_ACCESS))
        return;
    // The Run value is found by the printer's name. Without a name, the first value whose data
    // contains the parameter file name is deleted.
    if (pszValueName != nullptr && pszValueName[0] != L'\0') {
        key.DeleteValue(pszValueName);
    } else if (pszParamFile != nullptr && pszParamFile[0] != L'\0') {
        std::wstring strName;
        for (DWORD dwIndex = 0;; ++dwIndex) {
            std::wstring strData = key.EnumValueAnyLength(dwIndex, strName);
            // An empty string from EnumValueAnyLength ends the walk.
            if (strData.empty())
                break;
            if (strData.find(pszParamFile) != std::wstring::npos) {
                key.DeleteValue(strName.c_str());
                break;
            }
        }
    }
    key.Close();
}

// Forwards to the global function of the same name.
void CTrayIconApp::DelOldIconRegFile(HKEY hRoot, const WCHAR* pszSubKey,
                                     const WCHAR* pszValueName) {
    ::DelOldIconRegFile(hRoot, pszSubKey, pszValueName);
}
