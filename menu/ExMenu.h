#pragma once
// Building the extension entries of the tray popup from the driver's configuration and the
// resource and bitmap libraries.
#include "menu/ExMenuItem.h"

#include <windows.h>

// What the entries are built from; the libraries are needed only while AddExMenu runs.
struct ExMenuSource {
    const WCHAR* pszPrinterName;
    const WCHAR* pszDriverName;
    HMODULE hResDll; // strings 920-998
    HMODULE hBmpDll; // bitmaps 920-998 (the resource library when there is no other)
};

// Appends a separator and then the configured entries, as owner-drawn items, in ascending id
// order; fills the records of the table (indexed by id - 920). FALSE when "Separators" does
// not fit its buffer (only the leading separator was added).
BOOL AddExMenu(HMENU hPopup, const ExMenuSource& source, CExMenuItem* pItems, int nItems);

// "Separators": comma-separated positions (counting shown entries from 1) before which a
// separator goes. Fills up to 79 slots (unused ones stay 0); an overflowing number leaves its
// slot 0. FALSE when the text has 260 characters or more.
BOOL ParseSeparators(const WCHAR* pszValue, int (&anPositions)[EXMENU_COUNT]);
