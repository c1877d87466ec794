#include "driverdata/ValueText.h"

namespace {

wchar_t UpperAscii(wchar_t ch) {
    return (ch >= L'a' && ch <= L'z') ? static_cast<wchar_t>(ch - L'a' + L'A') : ch;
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
    str.erase(end);
    str.erase(0, begin);
}

std::wstring UnquoteValue(const std::wstring& str) {
    if (str == L"\"")
        return std::wstring();
    if (str.size() >= 2 && str.front() == L'"' && str.back() == L'"')
        return str.substr(1, str.size() - 2);
    return str;
}

std::wstring ToUpperAscii(std::wstring str) {
    for (wchar_t& ch : str)
        ch = UpperAscii(ch);
    return str;
}

bool EqualsNoCase(const std::wstring& a, const std::wstring& b) {
    return a.size() == b.size() && EqualsNoCaseAt(a, 0, b);
}

bool EqualsNoCaseAt(const std::wstring& strText, size_t nPos, const std::wstring& strOther) {
    if (nPos > strText.size() || strText.size() - nPos < strOther.size())
        return false;
    for (size_t i = 0; i < strOther.size(); ++i)
        if (UpperAscii(strText[nPos + i]) != UpperAscii(strOther[i]))
            return false;
    return true;
}

std::wstring JoinPath(const std::wstring& strDir, const std::wstring& strName) {
    return strDir + L'\\' + strName;
}
