#pragma once
// The name of the instance map a printer's tray instance uses: the driver's "MapFileName"
// setting, or the family's common name.
#include <windows.h>

constexpr const WCHAR* MAP_DEFAULT_NAME = L"OrvV5MapFile_Ink";

// Length of the name written, 0 on failure (no buffer, or the default does not fit).
// A name from the driver that cannot name a kernel object (a backslash other than after a
// leading "Global" or "Local" namespace) gives the default instead.
int GetMapName(const WCHAR* pszKey, WCHAR* pszOut, int cchOut);
// 1 when the printer's driver names a block of its own, else 0.
int LookupMapName(const WCHAR* pszPrinterName, WCHAR* pszOut, int cchOut);
// Whether the name can name a kernel object: not empty, and no backslash except one after a
// leading "Global" or "Local".
bool IsUsableMapName(const WCHAR* pszName);
