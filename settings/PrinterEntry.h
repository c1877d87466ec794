#pragma once
// The monitored-printer registry: one numbered entry per printer under HKEY_CURRENT_USER, in a
// list keyed by printer name or, for a printer known only by its port, in one keyed by port.
// byPort is 1 for the port-keyed list. This program's processes find, create and purge entries
// one at a time (CPrinterEntryLock); other programs of the product share the lists without it,
// so new numbers are still claimed by create-or-open with the disposition test.
#include <windows.h>

// The list key below HKEY_CURRENT_USER.
const WCHAR* PrinterEntryListPath(int byPort);

// Reads an entry's "Name" (REG_SZ, at most 520 bytes, terminated here when stored without its
// terminator). False when it cannot be read.
bool ReadPrinterEntryName(HKEY hEntry, WCHAR (&szName)[261]);

// Subkey name at the index of a list key (at most 259 characters): the RegEnumKeyExW result.
LONG EnumPrinterEntry(HKEY hList, DWORD dwIndex, WCHAR (&szSubKey)[260]);

// 0 found (pszOut = the entry's key path); 1 not found or the path did not fit; 4 the list key
// cannot be opened.
int FindPrinterEntry(const WCHAR* pszName, int byPort, WCHAR* pszOut, size_t cchOut);

// A new entry with the lowest free number holding "Name", "Setting" 0 and "Timer" 10.
// 0 created; 1 the "Setting" read-back failed or the numbers ran out; 2 writing "Name" failed;
// 3 creating an entry key failed; 4 creating the list key failed; 5 pszOut too small (the entry
// exists with its "Name"); 6 an entry path did not fit.
int CreatePrinterEntry(const WCHAR* pszName, int byPort, WCHAR* pszOut, size_t cchOut);

// The default-value library's export that fills in a new entry; 0 on success.
typedef int(WINAPI* PFN_PrSetRegDefaultValue)(const WCHAR* pszPrinter, const WCHAR* pszDriver,
                                              const WCHAR* pszPort, const WCHAR* pszModelID,
                                              DWORD dwReserved1, DWORD dwReserved2,
                                              DWORD dwReserved3);

// Purges stale entries, creates the printer's entry (the port's when byPort is 1) and has the
// default-value library fill it in. 1 creation failed; 4 the library cannot be loaded; 5 it
// lacks PrSetRegDefaultValue; else that function's result. The key path is in pszOut whenever
// the entry was created.
int AddPrinterEntry(const WCHAR* pszPrinter, const WCHAR* pszPort, const WCHAR* pszModelID,
                    int byPort, WCHAR* pszOut, size_t cchOut);

// The entry for the printer (for the port when the printer name is empty), created when it is
// missing. 0 found; else the result of AddPrinterEntry. *pCreated (optional) is set to 1 when a
// new entry was filled in successfully, to 0 when adding failed; it is left alone when found.
int GetPrinterEntryKey(const WCHAR* pszPrinter, const WCHAR* pszPort, const WCHAR* pszModelID,
                       int* pByPort, WCHAR* pszOut, size_t cchOut, int* pCreated = nullptr);
