#pragma once
// Small text rules shared by the setup data reader and the driver file discovery.
#include <string>
#include <string_view>

// The white space that lines, keys and fields are trimmed of: space, tab, CR, LF, VT, FF.
bool IsTrimSpace(wchar_t ch);

// Removes that white space from both ends, in place.
void TrimSpace(std::wstring& str);

// Removes a double quote from both ends when the text is at least two characters long and
// starts and ends with one. A lone double quote is an empty quoted text and gives "".
void UnquoteInPlace(std::wstring& str);
std::wstring UnquoteValue(const std::wstring& str);

// Case-insensitive comparison of letters A-Z only.
bool EqualsNoCase(std::wstring_view a, std::wstring_view b);
// Whether strWhat occurs in strText, letters A-Z compared in any case.
bool ContainsNoCase(std::wstring_view strText, std::wstring_view strWhat);

// Joins a folder and a name with one backslash ("%s\%s").
std::wstring JoinPath(const std::wstring& strDir, const std::wstring& strName);
