// TrayFloor.exe "<resource library>": adds icon 700 of the library to the notification area from
// a hidden window and runs until WM_CLOSE. A right click on the icon (message WM_USER + 100 with
// WM_RBUTTONDOWN, as the tray program's) tracks a popup of a text entry and 79 owner-drawn
// entries 920 to 998, each a one-colour picture and nothing else.
#include "support/ExMenuPictures.h"

#include <windows.h>

#include <shellapi.h>
#include <cwchar>

namespace {

// The same id is used for NIM_ADD and NIM_DELETE; the shell matches the icon by window and id.
const UINT kIconId = 1;
// The shell sends this message for icon events, with the mouse message in lParam.
const UINT kCallbackMessage = WM_USER + 100;
// 79 entries starting at 920 run from 920 to 998.
const int kFirstEntry = 920, kEntryCount = 79;

// The whole item is painted in the menu colour first, which also clears the selection highlight.
// Then a 16-pixel-wide strip, 4 pixels from the left and the item's full height, is filled with
// the colour for the entry's id. The brush is created and deleted on each draw.
void DrawEntry(const DRAWITEMSTRUCT* pDraw) {
    FillRect(pDraw->hDC, &pDraw->rcItem, GetSysColorBrush(COLOR_MENU));
    RECT rcPicture = pDraw->rcItem;
    rcPicture.left += 4;
    rcPicture.right = rcPicture.left + 16;
    HBRUSH hBrush = CreateSolidBrush(ExMenuPictureColour(static_cast<int>(pDraw->itemID)));
    FillRect(pDraw->hDC, &rcPicture, hBrush);
    DeleteObject(hBrush);
}

void ShowPopup(HWND hWnd) {
    HMENU hPopup = CreatePopupMenu();
    // Id 900 is the only entry with text.
    AppendMenuW(hPopup, MF_STRING, 900, L"Printer");
    for (int i = 0; i < kEntryCount; ++i)
        AppendMenuW(hPopup, MF_OWNERDRAW, static_cast<UINT_PTR>(kFirstEntry + i), nullptr);
    // SetForegroundWindow is needed first so the popup closes when the user clicks elsewhere.
    SetForegroundWindow(hWnd);
    POINT pt = {};
    GetCursorPos(&pt);
    // TrackPopupMenu blocks until the menu closes. Without TPM_RETURNCMD, a choice arrives as
    // WM_COMMAND, which goes to DefWindowProcW, so picking an entry does nothing.
    TrackPopupMenu(hPopup, TPM_RIGHTBUTTON, pt.x, pt.y, 0, hWnd, nullptr);
    DestroyMenu(hPopup);
}

LRESULT CALLBACK FloorWndProc(HWND hWnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    switch (msg) {
    case kCallbackMessage:
        // Only a right-button press opens the popup; other mouse messages are ignored.
        if (lParam == WM_RBUTTONDOWN)
            ShowPopup(hWnd);
        return 0;
    case WM_MEASUREITEM: {
        auto* pMeasure = reinterpret_cast<MEASUREITEMSTRUCT*>(lParam);
        pMeasure->itemWidth = 150;
        // Each owner-drawn entry is 150 pixels wide and as tall as the system's menu bar.
        pMeasure->itemHeight = static_cast<UINT>(GetSystemMetrics(SM_CYMENU));
        return TRUE;
    }
    case WM_DRAWITEM:
        DrawEntry(reinterpret_cast<DRAWITEMSTRUCT*>(lParam));
        return TRUE;
    // WM_CLOSE goes to DefWindowProcW, which destroys the window. Removing the icon here keeps a
    // dead icon off the tray, and PostQuitMessage ends the loop in wWinMain.
    case WM_DESTROY: {
        NOTIFYICONDATAW nid = {};
        nid.cbSize = sizeof(nid);
        nid.hWnd = hWnd;
        nid.uID = kIconId;
        Shell_NotifyIconW(NIM_DELETE, &nid);
        PostQuitMessage(0);
        return 0;
    }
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
    // The window is never shown; it exists only to own the icon and receive its messages.
    HWND hWnd = CreateWindowW(wc.lpszClassName, L"TrayFloor", WS_OVERLAPPEDWINDOW, 0, 0, 10, 10,
                              nullptr, nullptr, hInstance, nullptr);
    WCHAR szPath[MAX_PATH];
    // One leading quote is skipped, and the path is cut at the next quote, so "C:\r\res.dll" gives
    // C:\r\res.dll. Without quotes, the path runs to the end of the text, blanks included.
    lstrcpynW(szPath, pszCmdLine[0] == L'"' ? pszCmdLine + 1 : pszCmdLine, MAX_PATH);
    WCHAR* pszQuote = wcschr(szPath, L'"');
    if (pszQuote != nullptr)
        *pszQuote = L'\0';
    // The library is loaded as a data file, so only its resources are used and none of its code
    // runs.
    HMODULE hRes = LoadLibraryExW(szPath, nullptr, LOAD_LIBRARY_AS_DATAFILE);
    if (hWnd == nullptr || hRes == nullptr)
        return 2;
    NOTIFYICONDATAW nid = {};
    nid.cbSize = sizeof(nid);
    nid.hWnd = hWnd;
    nid.uID = kIconId;
    nid.uFlags = NIF_ICON | NIF_TIP | NIF_MESSAGE;
    nid.uCallbackMessage = kCallbackMessage;
    // Icon resource 700 is loaded at 16 by 16 pixels.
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
    // These run after the loop ends, when the window is already destroyed and the icon removed
    // from the tray.
    DestroyIcon(nid.hIcon);
    FreeLibrary(hRes);
    return 0;
}
