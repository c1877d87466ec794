#pragma once
// Small text rules shared by the setup data reader and the driver file discovery.
#include <string>

// The white space that lines, keys and fields are trimmed of: space, tab, CR, LF, VT, FF.
bool IsTrimSpace(wchar_t ch);

// Removes that white space from both ends, in place.
void TrimSpace(std::wstring& str);

// Removes a double quote from both ends when the text is at least two characters long and
// starts and ends with one. A lone double quote is an empty quoted text and gives "".
std::wstring UnquoteValue(const std::wstring& str);

// Letters a-z turned into A-Z; nothing else changes.
std::wstring ToUpperAscii(std::wstring str);

// Case-insensitive comparison of letters A-Z only.
bool EqualsNoCase(const std::wstring& a, const std::wstring& b);

// Whether the text at nPos of strText equals strOther in that sense.
bool EqualsNoCaseAt(const std::wstring& strText, size_t nPos, const std::wstring& strOther);

// Joins a folder and a name with one backslash ("%s\%s").
std::wstring JoinPath(const std::wstring& strDir, const std::wstring& strName);
