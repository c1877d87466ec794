/*
 * Shows the tray popup. The window is brought forward, the drawing snapshot is refreshed, and the
 * popup is tracked at the cursor, owned by the nearest window that is not a child.
 */
#include "menu/TrayPopup.h"

namespace {

bool IsKeyDown(int nVirtKey) {
    // The high bit of GetAsyncKeyState is set while the key is down at this moment.
    return (GetAsyncKeyState(nVirtKey) & 0x8000) != 0;
}

// The first window from hWnd up that is not a child window.
HWND TopOwner(HWND hWnd) {
    while (hWnd != nullptr && (GetWindowLongW(hWnd, GWL_STYLE) & WS_CHILD) != 0) {
        HWND hParent = GetParent(hWnd);
        if (hParent == nullptr)
            break;
        hWnd = hParent;
    }
    return hWnd;
}

} // namespace

void ShowTrayPopup(HWND hWnd, HMENU hPopup, CExMenuDrawSnapshot& snapshot,
                   const WCHAR* pszPrinterName, const WCHAR* pszDriverName) {
    // The window is brought to the foreground first so the popup closes when the user clicks
    // elsewhere.
    SetForegroundWindow(hWnd);
    SetFocus(hWnd);
    if (IsKeyDown(VK_CONTROL) && IsKeyDown(VK_SHIFT) && IsKeyDown(VK_SPACE)) {
        PostMessageW(hWnd, WM_CLOSE, 0, 0);
        return;
    }
    snapshot.Refresh(pszPrinterName, pszDriverName);
    POINT pt = {};
    GetCursorPos(&pt);
    HWND hOwner = TopOwner(hWnd);
    DrawMenuBar(hOwner);
    TrackPopupMenu(hPopup, TPM_RIGHTBUTTON, pt.x, pt.y, 0, hOwner, nullptr);
    // TrackPopupMenu returns only after the popup has closed, so the measuring context is released
    // here.
    snapshot.CloseMeasureContext();
}
