#pragma once
// The parameter file that a printer's auto-start entry names.
#include <windows.h>

// Deletes the file named, in double quotes after "/F" (or "/FU"), by the value's command line
// under the key (created when missing). The value itself stays.
void DelOldIconRegFile(HKEY hRoot, const WCHAR* pszSubKey, const WCHAR* pszValueName);
