#include "app/TrayIconApp.h"

#include "app/DbgLog.h"

CMainFrame* g_pMainFrame = nullptr;

BOOL CTrayIconApp::InitInstance(const WCHAR* pszCmdLine, HINSTANCE) {
    DbgLog(L"CTrayIconApp::InitInstance");
    DbgLogStr(L"CmdLine", pszCmdLine);
    return FALSE;
}

void CTrayIconApp::WaitBeforeStart(const CCmdLineInfo&) {}
void CTrayIconApp::ExitInstance() {}
void CTrayIconApp::DeleteStartupReg(const WCHAR*, const WCHAR*) {}
void CTrayIconApp::DelOldIconRegFile(HKEY, const WCHAR*, const WCHAR*) {}
