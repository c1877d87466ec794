// Process entry: the debug log around the application's start-up, message loop and exit.
#include "common/DbgLog.h"
#include "common/StrUtil.h"
#include "app/TrayIconApp.h"

#include <windows.h>

namespace {

void BuildLogPath(WCHAR (&szPath)[TRAY_MAX_PATH]) {
    ZeroMemory(szPath, sizeof(szPath));
    DWORD n = GetTempPathW(TRAY_MAX_PATH, szPath);
    // GetTempPathW returns 0 on failure and the needed size when the buffer is too small. Either
    // case, or a failed append, clears the buffer so the fixed root path is used.
    if (n == 0 || n >= TRAY_MAX_PATH || !SafeAppend(szPath, L"N_S40IC.LOG"))
        ZeroMemory(szPath, sizeof(szPath));
    if (szPath[0] == L'\0')
        SafeCopy(szPath, L"C:\\N_S40IC.LOG");
}

} // namespace

int WINAPI wWinMain(HINSTANCE hInstance, HINSTANCE, LPWSTR pszCmdLine, int) {
    WCHAR szLogPath[TRAY_MAX_PATH];
    BuildLogPath(szLogPath);
    DbgLogOpen(szLogPath, L"N_SIC");
    DbgLog(L"***** LOG START ******");

    MSG msg;
    ZeroMemory(&msg, sizeof(msg));
    CTrayIconApp app;
    if (app.InitInstance(pszCmdLine, hInstance)) {
        for (;;) {
            BOOL got = GetMessageW(&msg, nullptr, 0, 0);
            // GetMessageW returns 0 for WM_QUIT and -1 on error; both end the loop.
            if (got == 0 || got == -1)
                break;
            TranslateMessage(&msg);
            DispatchMessageW(&msg);
        }
    }
    app.ExitInstance();

    DbgLog(L"***** LOG END ******");
    DbgLogClose();
    // After WM_QUIT, wParam holds the exit code. When InitInstance fails, msg is still zeroed, so
    // 0 is returned.
    return static_cast<int>(msg.wParam);
}
