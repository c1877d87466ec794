#pragma once
// Starting and closing tray programs as the benchmarks time them: from process creation to the
// icon on the screen, and closed again until its icon is gone.
#include "support/TestProcess.h"

#include <windows.h>
#include <string>
#include <vector>

// Milliseconds from process creation to the first tray icon showing the colour (at least half
// of it); negative when the process did not start or the icon did not show within 15 s.
double StartToIcon(CTestProcess& process, const std::wstring& exe, const std::wstring& args,
                   const ChildOptions& options, COLORREF colour);

// Posts WM_CLOSE to the top-level window of the class that the process owns, waits for the
// process to end and for the icon of the colour to leave the screen; false when it did not end.
bool CloseTrayProgram(CTestProcess& process, const wchar_t* pszClass, COLORREF colour);

// Starts the program so many times, each until its icon shows the colour and then closed through
// its window of the class; prints the fastest and slowest start and returns the median in
// milliseconds, or -1 (said) when a start or close failed.
double MedianStartToIcon(int starts, const std::wstring& exe, const std::wstring& args,
                         const ChildOptions& options, const wchar_t* pszClass, COLORREF colour);

// The median of the times; 0 for none.
double MedianOf(std::vector<double> times);
