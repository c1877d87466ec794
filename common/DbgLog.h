#pragma once
// Process-wide debug log: one line per call, appended to a file, switched by the registry.
#include <windows.h>

int DbgLogOpen(const WCHAR* pszPath, const WCHAR* pszValueName);
int DbgLog(const WCHAR* pszText);
int DbgLogStr(const WCHAR* pszLabel, const WCHAR* pszText);
int DbgLogInt(const WCHAR* pszLabel, int nValue);
int DbgLogClose();

// Formats the line prefix "%04X;%5u:%02u.%03u; " for a process id and a tick count.
void DbgFormatPrefix(WCHAR* pszOut, size_t cchOut, DWORD dwPid, DWORD dwTick);
