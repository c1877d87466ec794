// TrayFloor.exe "<resource library>": adds icon 700 of the library to the notification area from
// a hidden window and runs until WM_CLOSE.
#include <windows.h>

#include <shellapi.h>

namespace {

const UINT kIconId = 1;

LRESULT CALLBACK FloorWndProc(HWND hWnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    if (msg == WM_DESTROY) {
        NOTIFYICONDATAW nid = {};
        nid.cbSize = sizeof(nid);
        nid.hWnd = hWnd;
        nid.uID = kIconId;
        Shell_NotifyIconW(NIM_DELETE, &nid);
        PostQuitMessage(0);
        return 0;
    }
    return DefWindowProcW(hWnd, msg, wParam, lParam);
}

} // namespace

int WINAPI wWinMain(HINSTANCE hInstance, HINSTANCE, PWSTR pszCmdLine, int) {
    WNDCLASSW wc = {};
    wc.lpfnWndProc = FloorWndProc;
    wc.hInstance = hInstance;
    wc.lpszClassName = L"TrayFloorWClass";
    if (RegisterClassW(&wc) == 0)
        return 1;
    HWND hWnd = CreateWindowW(wc.lpszClassName, L"TrayFloor", WS_OVERLAPPEDWINDOW, 0, 0, 10, 10,
                              nullptr, nullptr, hInstance, nullptr);
    WCHAR szPath[MAX_PATH];
    lstrcpynW(szPath, pszCmdLine[0] == L'"' ? pszCmdLine + 1 : pszCmdLine, MAX_PATH);
    WCHAR* pszQuote = wcschr(szPath, L'"');
    if (pszQuote != nullptr)
        *pszQuote = L'\0';
    HMODULE hRes = LoadLibraryExW(szPath, nullptr, LOAD_LIBRARY_AS_DATAFILE);
    if (hWnd == nullptr || hRes == nullptr)
        return 2;
    NOTIFYICONDATAW nid = {};
    nid.cbSize = sizeof(nid);
    nid.hWnd = hWnd;
    nid.uID = kIconId;
    nid.uFlags = NIF_ICON | NIF_TIP;
    nid.hIcon = static_cast<HICON>(
        LoadImageW(hRes, MAKEINTRESOURCEW(700), IMAGE_ICON, 16, 16, LR_DEFAULTCOLOR));
    lstrcpynW(nid.szTip, L"TrayFloor", 64);
    if (!Shell_NotifyIconW(NIM_ADD, &nid))
        return 3;
    MSG msg;
    while (GetMessageW(&msg, nullptr, 0, 0) > 0) {
        TranslateMessage(&msg);
        DispatchMessageW(&msg);
    }
    DestroyIcon(nid.hIcon);
    FreeLibrary(hRes);
    return 0;
}
