/*
 * Converts between wide strings and the byte strings tests write: lossy ASCII narrowing,
 * double-quoting, and raw UTF-16 bytes including the terminator.
 */
#include "support/TestText.h"

std::string Narrow(const std::wstring& text) {
    std::string out;
    out.reserve(text.size());
    for (wchar_t ch : text)
        out.push_back(ch < 0x80 ? static_cast<char>(ch) : '?');
    return out;
}

std::wstring Quoted(const std::wstring& text) {
    return L"\"" + text + L"\"";
}

std::string Utf16Bytes(const std::wstring& text) {
    // With a 2-byte wchar_t, L"ab" yields 6 bytes.
    return std::string(reinterpret_cast<const char*>(text.c_str()),
                       (text.size() + 1) * sizeof(wchar_t));
}
