#pragma once
// Message boxes answered as a user would: found by caption, read, and a button pressed.
#include <windows.h>
#include <string>

// The first visible message box (dialog class "#32770") with the caption, waiting up to
// timeoutMs; when pid is not 0, only a box of that process. nullptr when none appeared.
HWND FindMessageBox(const std::wstring& caption, DWORD timeoutMs, DWORD pid = 0);

// The message text of the box (its static text control).
std::wstring MessageBoxText(HWND hBox);

// Clicks the button with the id (IDOK, IDCANCEL, IDYES, ...); false when the box has none.
// Returns once the click is handled; under Wine without a window manager a box takes about
// 2 s to close.
bool PressMessageBoxButton(HWND hBox, int buttonId);
