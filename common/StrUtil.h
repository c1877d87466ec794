#pragma once
// Bounded string handling for the fixed 260-unit name and path buffers.
#include <windows.h>
#include <string>

// Length of the fixed name and path buffers, terminator included.
constexpr size_t TRAY_MAX_PATH = 260;

// Copies src into dst (capacity in code units, terminator included). Fails rather than
// truncates: on failure dst is left empty. A null src copies as empty text.
BOOL SafeCopy(WCHAR* dst, size_t cchDst, const WCHAR* src);

// Appends src to the text in dst; on failure dst keeps its earlier text.
BOOL SafeAppend(WCHAR* dst, size_t cchDst, const WCHAR* src);

// Formats into dst; on failure (including text that would not fit) dst is left empty.
BOOL SafeFormat(WCHAR* dst, size_t cchDst, const WCHAR* fmt, ...);

template <size_t N> BOOL SafeCopy(WCHAR (&dst)[N], const WCHAR* src) {
    return SafeCopy(dst, N, src);
}
template <size_t N> BOOL SafeAppend(WCHAR (&dst)[N], const WCHAR* src) {
    return SafeAppend(dst, N, src);
}

// ASCII-only case-insensitive comparison (letters A-Z), as used for option and key names.
bool EqualsNoCaseAscii(const WCHAR* a, const WCHAR* b);

// Upper-cases the letters a-z in place; every other character stays as it is.
void UpperCaseAscii(WCHAR* psz);
