#pragma once
// The driver's key below HKEY_LOCAL_MACHINE ("Software\NIVRO\ORV3\Driver\<driver name>") and its
// menu key (the same with "\Menu"), formed into a fixed buffer.
#include <windows.h>

// FALSE (and an empty buffer) when the path does not fit.
BOOL FormatDriverKey(WCHAR* pszOut, size_t cchOut, const WCHAR* pszDriverName);
BOOL FormatMenuKey(WCHAR* pszOut, size_t cchOut, const WCHAR* pszDriverName);
