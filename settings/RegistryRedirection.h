#pragma once
// Registry access through the printer driver's registry helper library: one process-wide
// switch, turned on at start-up once the library is loaded and off at exit. Main thread only.
#include <windows.h>

// What the name given to StartRegistryRedirection is.
enum {
    REDIRECT_BY_PRINTER = 1,  // a printer name
    REDIRECT_BY_DRIVER = 2,   // a printer driver name
    REDIRECT_BY_DATAFILE = 3, // the path of the driver's data file
    REDIRECT_BY_LIBRARY = 4,  // the path of the helper library
};

// 1 when redirection is active (now or already before), 0 when the platform is older than
// Windows NT 5 (nothing is loaded), -1 when the name is missing, the type unknown, or the
// library cannot be located or loaded.
int StartRegistryRedirection(int nType, const WCHAR* pszName);

// Unloads the library and turns redirection off; nothing when it is not active.
void EndRegistryRedirection();

BOOL IsRegistryRedirected();

// The registry calls routed through the library, with the arguments of RegCreateKeyExW,
// RegOpenKeyExW and RegCloseKey. ERROR_INVALID_ACCESS (12) when the library or its function
// is missing.
LONG HelperRegCreateKeyEx(HKEY hKey, const WCHAR* pszSubKey, DWORD dwReserved, LPWSTR pszClass,
                          DWORD dwOptions, REGSAM samDesired,
                          LPSECURITY_ATTRIBUTES pSecurityAttributes, PHKEY phkResult,
                          LPDWORD pdwDisposition);
LONG HelperRegOpenKeyEx(HKEY hKey, const WCHAR* pszSubKey, DWORD dwOptions, REGSAM samDesired,
                        PHKEY phkResult);
LONG HelperRegCloseKey(HKEY hKey);
