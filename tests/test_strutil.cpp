/*
 * Tests the string helpers on fixed-size WCHAR buffers. Copy, append and format either fit whole
 * with the terminator or return false. On overflow, copy and format leave an empty string while
 * append keeps the earlier text. The case-insensitive compare folds only ASCII letters.
 */
#include "common/StrUtil.h"

#include <gtest/gtest.h>
#include <string>

TEST(SafeCopy, CopiesWhatFitsAndEmptiesOnOverflow) {
    // Five elements hold four characters plus the terminator, so "abcd" fits and "abcde" fails; a
    // null source counts as success and empties the buffer.
    WCHAR buf[5];
    EXPECT_TRUE(SafeCopy(buf, L"abcd"));
    EXPECT_STREQ(L"abcd", buf);
    EXPECT_FALSE(SafeCopy(buf, L"abcde"));
    EXPECT_STREQ(L"", buf);
    EXPECT_TRUE(SafeCopy(buf, nullptr));
    EXPECT_STREQ(L"", buf);
}

TEST(SafeAppend, KeepsEarlierTextWhenTheAppendDoesNotFit) {
    WCHAR buf[6] = L"ab";
    EXPECT_TRUE(SafeAppend(buf, L"cde"));
    EXPECT_STREQ(L"abcde", buf);
    EXPECT_FALSE(SafeAppend(buf, L"f"));
    EXPECT_STREQ(L"abcde", buf);
}

TEST(SafeFormat, FailsRatherThanTruncates) {
    WCHAR buf[8];
    EXPECT_TRUE(SafeFormat(buf, 8, L"%ls\\%ls", L"ab", L"cd"));
    EXPECT_STREQ(L"ab\\cd", buf);
    EXPECT_FALSE(SafeFormat(buf, 8, L"%ls%ls", L"abcd", L"efgh"));
    EXPECT_STREQ(L"", buf);
}

TEST(EqualsNoCaseAscii, FoldsOnlyAsciiLetters) {
    EXPECT_TRUE(EqualsNoCaseAscii(L"Install", L"INSTALL"));
    // U+00E9 and U+00C9 differ only in case, but outside ASCII, so they must compare unequal.
    EXPECT_FALSE(EqualsNoCaseAscii(L"\x00E9", L"\x00C9"));
    EXPECT_FALSE(EqualsNoCaseAscii(L"ab", L"abc"));
}
