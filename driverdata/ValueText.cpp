/*
 * Small text helpers: trimming, removing one pair of quotes, comparing and searching with only
 * ASCII letters folded to upper case, and joining a folder with a name. Both comparisons go
 * through SameFrom, which leaves bounds checking to its callers.
 */
#include "driverdata/ValueText.h"

namespace {

// Characters outside a to z, accented letters included, are left unchanged, so those letters
// compare case-sensitively.
wchar_t UpperAscii(wchar_t ch) {
    return (ch >= L'a' && ch <= L'z') ? static_cast<wchar_t>(ch - L'a' + L'A') : ch;
}

bool SameFrom(std::wstring_view strText, size_t nPos, std::wstring_view strWhat) {
    for (size_t i = 0; i < strWhat.size(); ++i)
        if (UpperAscii(strText[nPos + i]) != UpperAscii(strWhat[i]))
            return false;
    return true;
}

} // namespace

bool IsTrimSpace(wchar_t ch) {
    return ch == L' ' || ch == L'\t' || ch == L'\r' || ch == L'\n' || ch == L'\v' || ch == L'\f';
}

void TrimSpace(std::wstring& str) {
    size_t end = str.size();
    while (end > 0 && IsTrimSpace(str[end - 1]))
        --end;
    size_t begin = 0;
    while (begin < end && IsTrimSpace(str[begin]))
        ++begin;
    // Erasing the tail first keeps begin valid. An all-space text ends with end 0 and begin 0 and
    // becomes empty.
    str.erase(end);
    str.erase(0, begin);
}

void UnquoteInPlace(std::wstring& str) {
    if (str == L"\"") {
        str.clear();
    } else if (str.size() >= 2 && str.front() == L'"' && str.back() == L'"') {
        str.pop_back();
        str.erase(0, 1);
    }
}

std::wstring UnquoteValue(const std::wstring& str) {
    std::wstring strOut = str;
    UnquoteInPlace(strOut);
    return strOut;
}

bool EqualsNoCase(std::wstring_view a, std::wstring_view b) {
    return a.size() == b.size() && SameFrom(a, 0, b);
}

bool ContainsNoCase(std::wstring_view strText, std::wstring_view strWhat) {
    if (strWhat.empty())
        return true;
    const wchar_t chFirst = UpperAscii(strWhat[0]);
    // The loop stops where strWhat still fits, so SameFrom never reads past the text, and a search
    // text longer than the text gives false.
    for (size_t i = 0; i + strWhat.size() <= strText.size(); ++i)
        if (UpperAscii(strText[i]) == chFirst && SameFrom(strText, i, strWhat))
            return true;
    return false;
}

std::wstring JoinPath(const std::wstring& strDir, const std::wstring& strName) {
    return strDir + L'\\' + strName;
}
