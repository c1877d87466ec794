#pragma once
// Removing monitored-printer entries: those whose printer is gone, and whole key trees.
#include <windows.h>

// Removes printer-keyed entries without a name or whose printer is gone or incomplete, and
// port-keyed entries without a name. 0; -1 when a list key cannot be opened.
int PurgePrinterEntries();

// Marks the entry ("Setting" 255) and deletes it with its subkeys. 0; -1 when it cannot be opened.
int RemovePrinterEntry(const WCHAR* pszPath);

// Deletes a key below HKEY_CURRENT_USER with its subkeys and values. 0; -1 when the key or a
// subkey cannot be opened or deleted, or a subkey's path does not fit.
int DeleteRegTree(const WCHAR* pszPath);
