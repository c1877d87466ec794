#pragma once
// Showing the tray popup on a right click of the icon.
#include "menu/ExMenuDraw.h"

#include <windows.h>

// Brings the window forward, and unless Ctrl, Shift and Space are all held (then the window is
// asked to close and nothing is shown), reads what drawing needs and tracks the popup at the
// cursor until it closes; the chosen command reaches the window as WM_COMMAND.
void ShowTrayPopup(HWND hWnd, HMENU hPopup, CExMenuDrawSnapshot& snapshot,
                   const WCHAR* pszPrinterName, const WCHAR* pszDriverName);
