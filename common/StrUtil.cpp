/*
 * Bounded copy, append and format into buffers whose capacity counts the terminator, plus ASCII
 * case folding; each writer ends with a terminated string or returns FALSE, never with truncated
 * text.
 */
#include "common/StrUtil.h"

#include <cstdarg>
#include <cwchar>

BOOL SafeCopy(WCHAR* dst, size_t cchDst, const WCHAR* src) {
    if (dst == nullptr || cchDst == 0)
        return FALSE;
    dst[0] = L'\0';
    if (src == nullptr)
        return TRUE;
    // The scan stops at cchDst, so src is never read past it: with cchDst 4, "abcd" gives len 4
    // and fails, leaving dst empty.
    size_t len = wcsnlen(src, cchDst);
    if (len >= cchDst)
        return FALSE;
    wmemcpy(dst, src, len + 1);
    return TRUE;
}

BOOL SafeAppend(WCHAR* dst, size_t cchDst, const WCHAR* src) {
    if (dst == nullptr || cchDst == 0)
        return FALSE;
    size_t used = wcsnlen(dst, cchDst);
    if (used >= cchDst)
        return FALSE;
    if (src == nullptr)
        return TRUE;
    // With cchDst 8 and dst "abc", "wxyz" gives 3 + 4 = 7 and fits; "wxyzv" gives 8 and fails, and
    // dst keeps "abc".
    size_t len = wcsnlen(src, cchDst - used);
    if (used + len >= cchDst)
        return FALSE;
    wmemcpy(dst + used, src, len + 1);
    return TRUE;
}

BOOL SafeFormat(WCHAR* dst, size_t cchDst, const WCHAR* fmt, ...) {
    if (dst == nullptr || cchDst == 0)
        return FALSE;
    dst[0] = L'\0';
    if (fmt == nullptr)
        return FALSE;
    va_list args;
    va_start(args, fmt);
    int n = _vsnwprintf(dst, cchDst, fmt, args);
    va_end(args);
    // _vsnwprintf returns a negative count on truncation and writes no terminator when the text
    // exactly fills dst, which is why a count equal to cchDst also fails.
    if (n < 0 || static_cast<size_t>(n) >= cchDst) {
        dst[0] = L'\0';
        return FALSE;
    }
    return TRUE;
}

bool EqualsNoCaseAscii(const WCHAR* a, const WCHAR* b) {
    if (a == nullptr || b == nullptr)
        return a == b;
    for (;; ++a, ++b) {
        WCHAR ca = *a, cb = *b;
        if (ca >= L'a' && ca <= L'z')
            ca = static_cast<WCHAR>(ca - L'a' + L'A');
        if (cb >= L'a' && cb <= L'z')
            cb = static_cast<WCHAR>(cb - L'a' + L'A');
        if (ca != cb)
            return false;
        if (ca == L'\0')
            return true;
    }
}

void UpperCaseAscii(WCHAR* psz) {
    for (; psz != nullptr && *psz != L'\0'; ++psz) {
        if (*psz >= L'a' && *psz <= L'z')
            *psz = static_cast<WCHAR>(*psz - L'a' + L'A');
    }
}
