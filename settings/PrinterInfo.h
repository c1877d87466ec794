#pragma once
// The driver and port names of an installed printer, from its level-2 information.
#include <windows.h>

// 1 when the driver name was copied into pszOut; else 0 with pszOut empty.
int GetPrinterDriverName(const WCHAR* pszPrinterName, WCHAR* pszOut, size_t cchOut);

// 1 when the driver name or the port name (or both) was copied; else 0 with both empty.
int GetPrinterDriverAndPort(const WCHAR* pszPrinterName, WCHAR* pszDriver, size_t cchDriver,
                            WCHAR* pszPort, size_t cchPort);

// The port the printing system reports now, into pszPort: TRUE, also when the printer is not
// named or cannot be read (then the earlier port stays); FALSE when the new port does not fit.
BOOL RefreshPrinterPort(const WCHAR* pszPrinterName, WCHAR* pszPort, size_t cchPort);
