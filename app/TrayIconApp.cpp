#include "app/TrayIconApp.h"

#include "app/CmdLineInfo.h"
#include "common/DbgLog.h"
#include "settings/RegistryKey.h"
#include "settings/RegistryRedirection.h"

#include <commctrl.h>
#include <string>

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
    if (!cmdInfo.m_szPrinterName.empty())
        return cmdInfo.CompleteFromPrinter() != 0;
    return !cmdInfo.m_szPortName.empty();
}

// The quoted path that follows "/F" (so also "/FU") in an auto-start command line.
bool ParamFileOfCommand(const std::wstring& strCommand, std::wstring& strPath) {
    size_t nOption = strCommand.find(L"/F");
    if (nOption == std::wstring::npos)
        return false;
    size_t nOpen = strCommand.find(L'"', nOption);
    if (nOpen == std::wstring::npos)
        return false;
    size_t nClose = strCommand.find(L'"', nOpen + 1);
    if (nClose == std::wstring::npos)
        return false;
    strPath = strCommand.substr(nOpen + 1, nClose - nOpen - 1);
    return true;
}

} // namespace

BOOL CTrayIconApp::InitInstance(const WCHAR* pszCmdLine, HINSTANCE) {
    DbgLog(L"CTrayIconApp::InitInstance");
    DbgLogStr(L"CmdLine", pszCmdLine);
    InitCommonControls();
    CCmdLineInfo cmdInfo(pszCmdLine);
    // Without the driver's registry helper the driver's settings cannot be reached.
    if (StartRegistryRedirection(REDIRECT_BY_DRIVER, cmdInfo.m_szDriverName.c_str()) == -1)
        return FALSE;
    if (!cmdInfo.CompleteModelID())
        return FALSE;
    LogRecord(cmdInfo);
    WaitBeforeStart(cmdInfo);
    if (!IdentifyPrinter(cmdInfo))
        return FALSE;
    // Start-up ends here while the program has no main frame.
    return FALSE;
}

void CTrayIconApp::WaitBeforeStart(const CCmdLineInfo& cmdInfo) {
    if (cmdInfo.m_IconFrom == 2) {
        // Started by the machine-wide auto-start: let the log-on settle.
        Sleep(2000);
        return;
    }
    Sleep(100);
    if (cmdInfo.m_fRemove == 0 && FindWindowW(L"TrayIconWClass", L"ORV3 TrayIcon") != nullptr)
        Sleep(1500);
}

void CTrayIconApp::ExitInstance() {
    // No frame is created in this build, so there is none to delete.
    g_pMainFrame = nullptr;
    EndRegistryRedirection();
}

void CTrayIconApp::DeleteStartupReg(const WCHAR* pszValueName, const WCHAR* pszParamFile) {
    DbgLog(L"CTrayIconApp::DeleteStartupReg");
    CRegistryKey key;
    if (!key.Open(HKEY_CURRENT_USER, kRunKey, KEY_ALL_ACCESS))
        return;
    if (pszValueName != nullptr && pszValueName[0] != L'\0') {
        key.DeleteValue(pszValueName);
    } else if (pszParamFile != nullptr && pszParamFile[0] != L'\0') {
        std::wstring strName;
        for (DWORD dwIndex = 0;; ++dwIndex) {
            std::wstring strData = key.EnumValue(dwIndex, strName);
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

void CTrayIconApp::DelOldIconRegFile(HKEY hRoot, const WCHAR* pszSubKey,
                                     const WCHAR* pszValueName) {
    DbgLog(L"CTrayIconApp::DelOldIconRegFile");
    DbgLogStr(L"SubKey", pszSubKey);
    DbgLogStr(L"Entry", pszValueName);
    CRegistryKey key(hRoot, pszSubKey, TRUE, 0);
    if (!key.m_bOpen)
        return;
    std::wstring strParam = key.QueryString(pszValueName, std::wstring(), 260);
    DbgLogStr(L"csParam\n", strParam.c_str());
    std::wstring strPath;
    if (!ParamFileOfCommand(strParam, strPath))
        return;
    DbgLogStr(L"Path", strPath.c_str());
    WIN32_FIND_DATAW fd;
    HANDLE hFind = FindFirstFileW(strPath.c_str(), &fd);
    if (hFind == INVALID_HANDLE_VALUE)
        return;
    FindClose(hFind);
    DeleteFileW(strPath.c_str());
}
