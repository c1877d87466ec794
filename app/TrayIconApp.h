#pragma once
// The application object: start-up, the pause before it, exit, and the auto-start clean-up.
#include "frame/MainFrame.h"

#include <windows.h>

class CCmdLineInfo;

class CTrayIconApp {
public:
    BOOL InitInstance(const WCHAR* pszCmdLine, HINSTANCE hInstance);
    void WaitBeforeStart(const CCmdLineInfo& cmdInfo);
    void ExitInstance();
    void DeleteStartupReg(const WCHAR* pszValueName, const WCHAR* pszParamFile);
    void DelOldIconRegFile(HKEY hRoot, const WCHAR* pszSubKey, const WCHAR* pszValueName);
};
