#pragma once
// Files of the product installation for a printer: the install folder, the product data file,
// the status-window program and the resource, bitmap and default-value libraries. Every search
// starts from the driver name, the model ID and the printer name, and from settings of the
// driver's key that the driver's setup data supplies. Paths fit in TRAY_MAX_PATH.
#include <windows.h>

// 1 when the driver key's value is non-empty and was copied; else 0 with pszOut empty.
int ReadDriverSetting(WCHAR* pszOut, size_t cchOut, const WCHAR* pszValueName,
                      const WCHAR* pszDriver, const WCHAR* pszModelID, const WCHAR* pszPrinter);

// 1 with the existing install folder ending in one backslash; else 0 with pszOut empty.
int GetInstallPath(WCHAR* pszOut, size_t cchOut, const WCHAR* pszDriver, const WCHAR* pszModelID,
                   const WCHAR* pszPrinter);

// 1 with an existing file: the driver key's path named by pszValueName, else pszDefaultName in
// the install folder. 0 otherwise (pszOut empty).
int FindDriverFile(WCHAR* pszOut, size_t cchOut, const WCHAR* pszValueName,
                   const WCHAR* pszDefaultName, const WCHAR* pszDriver, const WCHAR* pszModelID,
                   const WCHAR* pszPrinter);

// 1 with the product data file: the driver key's "Profile" when that file exists, else the
// profile table's path for the model (not tested for existence). 0 otherwise.
int GetDataFilePath(WCHAR* pszOut, size_t cchOut, const WCHAR* pszDriver, const WCHAR* pszModelID,
                    const WCHAR* pszPrinter);

// 1 with the status-window program; 0 when it cannot be found.
int GetStatusProgramPath(WCHAR* pszOut, size_t cchOut, const WCHAR* pszDriver,
                         const WCHAR* pszModelID, const WCHAR* pszPrinter);

// 1 with the library's path in the install folder (the current folder when there is none).
int GetResDllPath(WCHAR* pszOut, size_t cchOut, const WCHAR* pszDriver, const WCHAR* pszModelID,
                  const WCHAR* pszPrinter);
int GetBmpDllPath(WCHAR* pszOut, size_t cchOut, const WCHAR* pszDriver, const WCHAR* pszModelID,
                  const WCHAR* pszPrinter);
int GetPrnDllPath(WCHAR* pszOut, size_t cchOut, const WCHAR* pszDriver, const WCHAR* pszModelID,
                  const WCHAR* pszPrinter);

// The driver key's "ModelID" for the printer into pszOut, or empty. Always 1.
int GetModelIdFromDriver(const WCHAR* pszPrinter, const WCHAR* pszDriver, WCHAR* pszOut,
                         size_t cchOut);
