#pragma once
// The hidden window of a running TrayIcon.exe, as other programs find it.
#include <windows.h>
#include <vector>

// Every top-level window of the class (and the title, unless null); when pid is not 0, only that
// process's. Class and title are compared up to 31 characters.
std::vector<HWND> TopLevelWindows(const wchar_t* pszClass, const wchar_t* pszTitle, DWORD pid);

// Every top-level window of class "TrayIconWClass" titled "ORV3 TrayIcon"; when pid is not 0,
// only that process's.
std::vector<HWND> TrayWindows(DWORD pid = 0);

// The process's tray window, waiting up to the time; nullptr when none appeared.
HWND WaitForTrayWindow(DWORD pid, DWORD timeoutMs);

// Waits until the process has no tray window left; false when the time passes first.
bool WaitForNoTrayWindow(DWORD pid, DWORD timeoutMs);

// The visible tracked popup (class "#32768"); when pid is not 0, only that process's.
HWND VisiblePopupOf(DWORD pid);

// Waits up to the time for VisiblePopupOf; nullptr when none appeared.
HWND WaitForPopup(DWORD pid, DWORD timeoutMs);
