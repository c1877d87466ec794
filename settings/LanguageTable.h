#pragma once
// The language table of the product data file: section "Language" with lines
// name=primary,sub (hexadecimal numbers) that name the section to use for each user language.
#include <windows.h>
#include <string>
#include <vector>

// One parsed line of the table.
struct LanguageEntry {
    std::wstring strSection; // text before the first "="
    std::wstring strPrimary; // after the "=", up to the first ","
    std::wstring strSub;     // after that ",", up to the next ","
};

// The 16-bit value of the hexadecimal digits in the text; every other character is skipped.
WORD HexValue(const std::wstring& strText);

LanguageEntry ParseLanguageEntry(const std::wstring& strLine);

// Index of the entry for the language: an exact match, else the first with the same primary
// language, else the first English one, else the first. The table must not be empty.
size_t MatchLanguageEntry(const std::vector<LanguageEntry>& entries, LANGID langId);

// Section name of the entry for the language into pszOut (capacity in bytes, in/out).
// 0 on success (an empty name when the table is missing or empty); -1 bad arguments or a failed
// copy; -3 out of memory; -4 capacity too small, with the bytes needed written back.
int PickLanguageEntry(WCHAR* pszOut, DWORD* pcbOut, const WCHAR* pszDataFile, LANGID langId);

// Section name for the user's language whose "ResDll" names an existing file beside the data
// file; falls back to U.S. English and then to the first such section in table order.
// 0 or the length of the "ResDll" name on success; negative as PickLanguageEntry.
int SelectLanguageSection(WCHAR* pszOut, DWORD* pcbOut, const WCHAR* pszDataFile);

// The key of the chosen language section into pszOut (capacity in bytes). 0 on success; -1 when
// no section could be chosen or the key is absent or empty.
int ReadLanguageSetting(const WCHAR* pszKey, WCHAR* pszOut, DWORD cbOut, const WCHAR* pszDataFile);
