// The setup data file reader: bytes, lines, comments, sections, keys and fields.
#include "driverdata/SetupDataFile.h"
#include "support/TestFiles.h"

#include <gtest/gtest.h>
#include <vector>

namespace {

using Lines = std::vector<std::wstring>;

// Each test gets its own temporary folder in m_dir and one reader object. The case loops call
// LoadBytes again on that same object, so every Load must start from the new bytes.
class SetupDataFile : public ::testing::Test {
protected:
    // Writes the bytes to a file and loads it into m_file.
    void LoadBytes(const std::string& bytes) {
        // An ASSERT_ inside a void helper only returns from the helper, so the calling test keeps
        // running after a failed write or load.
        std::wstring path = m_dir.File(L"SETUP.DAT");
        ASSERT_TRUE(WriteBytes(path, bytes));
        ASSERT_EQ(1, m_file.Load(path));
    }
    Lines AllLines() {
        Lines lines;
        // Starting from a non-empty value shows that ReadLine clears its output when it reports
        // the end, instead of leaving the last line in place.
        std::wstring line = L"stale";
        while (m_file.ReadLine(line))
            lines.push_back(line);
        EXPECT_EQ(L"", line) << "the end of the file leaves an empty output";
        return lines;
    }
    CTestDir m_dir;
    CSetupDataFile m_file;
};

// Load returns 0 for an empty file, a missing path, an empty path and a folder. After those
// failures no data pointer is held, and every reading method returns 0 on the unloaded object.
TEST_F(SetupDataFile, LoadNeedsAReadableFileWithBytes) {
    CSetupDataFile file;
    std::wstring empty = m_dir.File(L"EMPTY.DAT");
    ASSERT_TRUE(WriteBytes(empty, ""));
    EXPECT_EQ(0, file.Load(empty));
    EXPECT_EQ(0, file.Load(m_dir.File(L"MISSING.DAT")));
    EXPECT_EQ(0, file.Load(L""));
    EXPECT_EQ(0, file.Load(m_dir.Path())) << "a folder";
    EXPECT_EQ(nullptr, file.m_Reader.m_pData);
    BYTE b = 7;
    EXPECT_EQ(0, file.m_Reader.ReadByte(&b));
    EXPECT_EQ(0, file.FindSection(L"Install"));
    std::wstring line, value;
    EXPECT_EQ(0, file.ReadLine(line));
    EXPECT_EQ(0, file.FindKey(L"A", value));

    LoadBytes("ab");
    EXPECT_EQ(2u, m_file.m_Reader.m_nSize);
    // Index 2 lies one past the two loaded bytes, so this read relies on the loader allocating
    // that extra zero byte.
    EXPECT_EQ(0, m_file.m_Reader.m_pData[2]) << "a zero byte follows the image";
    EXPECT_EQ(1, m_file.m_Reader.ReadByte(&b));
    EXPECT_EQ('a', b);
    EXPECT_EQ(1, m_file.m_Reader.ReadByte(&b));
    // Past the last byte ReadByte returns 0 and m_nPos stays at the size, 2, instead of moving
    // beyond it.
    EXPECT_EQ(0, m_file.m_Reader.ReadByte(&b));
    EXPECT_EQ(2u, m_file.m_Reader.m_nPos);
    // Unload clears both the pointer and the size, which returns the object to the empty state
    // checked at the top.
    m_file.Unload();
    EXPECT_EQ(nullptr, m_file.m_Reader.m_pData);
    EXPECT_EQ(0u, m_file.m_Reader.m_nSize);
}

// LF and CR LF end lines, and a trailing CR is dropped. Spaces, tabs, vertical tabs and form feeds
// are trimmed and blank lines skipped. "//" starts a comment anywhere, even inside quotes, so the
// URL is cut after "http:", while a single "/" is kept. Bytes above 0x7F are expected to widen
// with their sign. A zero byte ends a line as a line feed does, and runs of zeros give no empty
// lines. It also ends a comment, so "y" after "x // c" survives.
TEST_F(SetupDataFile, LinesAreTrimmedAndCommentsCut) {
    struct Case {
        std::string bytes;
        Lines expected;
    } cases[] = {
        {"a\r\nb\nc", {L"a", L"b", L"c"}},
        {"  x = 1 \t\r\n\r\n\n \v\f \ny\r", {L"x = 1", L"y"}},
        {"k=\"http://host/x\"\r\nnext", {L"k=\"http:", L"next"}},
        {"// whole line\r\n[Install]// after\r\n", {L"[Install]"}},
        {"/\n a/ \na//\n//", {L"/", L"a/", L"a"}},
        {std::string("\x80 \x85\xff", 4), {std::wstring(L"\xFF80 \xFF85\xFFFF")}},
        {std::string("a\0b\nc", 5), {L"a", L"b", L"c"}},
        {std::string("\0\0\0a\0\0", 6), {L"a"}},
        {std::string("x // c\0y\n", 9), {L"x", L"y"}},
        {std::string("//c\0[S]\n", 8), {L"[S]"}},
        {"\r\n\r\n", {}},
    };
    // Because the same object is reloaded, a matching list also shows that nothing from the
    // previous case's bytes carries over.
    for (const Case& c : cases) {
        LoadBytes(c.bytes);
        EXPECT_EQ(c.expected, AllLines()) << "bytes: " << c.bytes;
    }
}

TEST_F(SetupDataFile, RawLinesKeepTheirLineFeed) {
    // The 17 bytes are "ab" CR LF, "x//c" CR LF, "y//c", a zero byte, then "z". A raw line keeps
    // the line feed it stops at ("ab\r\n"). A comment is cut but its line feed kept ("x\n"). A
    // line ended by a zero byte gets no terminator ("y").
    LoadBytes(std::string("ab\r\nx//c\r\ny//c\0z", 17));
    const Lines expected = {L"ab\r\n", L"x\n", L"y", L"z"};
    Lines raw;
    std::wstring line;
    // The loop also continues while ReadRawLine returns 0 but the reader is not yet at its end. A
    // line whose read reports 0 before the end therefore still lands in the list, which must hold
    // exactly four lines.
    while (m_file.ReadRawLine(line) || !m_file.m_Reader.AtEnd())
        raw.push_back(line);
    EXPECT_EQ(expected, raw);
    EXPECT_EQ(0, m_file.ReadRawLine(line));
    EXPECT_EQ(L"", line);
}

// A 100000-character value comes back whole. The second FindKey continues after the first match
// and finds K=2.
TEST_F(SetupDataFile, LongLinesAndLargeFilesAreReadWhole) {
    std::string longValue(100000, 'v');
    LoadBytes("[Install]\r\nK=" + longValue + "\r\nK=2");
    ASSERT_EQ(1, m_file.FindSection(L"Install"));
    std::wstring value;
    ASSERT_EQ(1, m_file.FindKey(L"K", value));
    EXPECT_EQ(std::wstring(100000, L'v'), value);
    ASSERT_EQ(1, m_file.FindKey(L"K", value));
    EXPECT_EQ(L"2", value);

    // 10 MB of lines that only look like keys, then the section at the very end.
    std::string big;
    // Lines are appended until the string reaches 10 MiB; reserving first avoids reallocating as
    // it grows.
    big.reserve(10 * 1024 * 1024 + 64);
    while (big.size() < 10 * 1024 * 1024)
        big += "REGENTER=P1,\"Name\",\"Value\" // comment \x90\x91\r\n";
    // The header only follows all the key-like lines, and the file ends without a line feed.
    // FindSection must therefore scan the whole image, and FindKey must return an unterminated
    // last line.
    LoadBytes(big + "[Install]\nREGENTER=last");
    ASSERT_EQ(1, m_file.FindSection(L"Install"));
    ASSERT_EQ(1, m_file.FindKey(L"REGENTER", value));
    EXPECT_EQ(L"last", value);
    EXPECT_EQ(0, m_file.FindKey(L"REGENTER", value));
    EXPECT_EQ(0, m_file.FindSection(L"Other"));
}

// The trimmed header is compared whole, ignoring ASCII case. Spaces inside the brackets or text
// after them fail, while spaces around the line are trimmed away. The first of two equal sections
// wins, so K is 1, not 2. A header on the last line is found even with no keys after it.
TEST_F(SetupDataFile, SectionsMatchTheWholeHeaderInAnyLetterCase) {
    struct Case {
        std::string bytes;
        int found;
        std::wstring firstKey;
    } cases[] = {
        {"[install]\r\nK=1", 1, L"1"},
        {"[ Install ]\r\nK=1", 0, L""},
        {"[Install] x\r\nK=1", 0, L""},
        {"  [INSTALL]  \r\nK=1", 1, L"1"},
        {"[Other]\nK=0\n[Install]\nK=1\n[Install]\nK=2", 1, L"1"},
        {"K=1\n", 0, L""},
        {"[Install]", 1, L""},
    };
    for (const Case& c : cases) {
        LoadBytes(c.bytes);
        EXPECT_EQ(c.found, m_file.FindSection(L"Install")) << c.bytes;
        // "stale" shows that FindKey empties its output when it finds nothing, also after
        // FindSection failed.
        std::wstring value = L"stale";
        m_file.FindKey(L"K", value);
        EXPECT_EQ(c.firstKey, value) << c.bytes;
    }
}

TEST_F(SetupDataFile, FindKeyWalksTheSectionsMatchingLines) {
    // Lines without "=", with an empty key or with an empty value are skipped. Only the first "="
    // splits, so "A = 2 = 3 " gives "2 = 3". Keys match in any case, as "a=4" shows. The next
    // header ends the search, so A=5 is never returned.
    LoadBytes("[Install]\nA=1\nnoequals\n=x\nA=\nB=9\nA = 2 = 3 \n a=4\n[Next]\nA=5\n");
    ASSERT_EQ(1, m_file.FindSection(L"install"));
    std::wstring value;
    Lines found;
    while (m_file.FindKey(L"A", value))
        found.push_back(value);
    EXPECT_EQ((Lines{L"1", L"2 = 3", L"4"}), found);
    EXPECT_EQ(L"", value);
    // FindSection starts again from the top of the file, so B=9, which lies before the keys
    // already read, is found again.
    ASSERT_EQ(1, m_file.FindSection(L"INSTALL")) << "the search starts again at the top";
    ASSERT_EQ(1, m_file.FindKey(L"b", value));
    EXPECT_EQ(L"9", value);
}

// SplitKeyValue returns 1 only when both trimmed sides are non-empty, and on failure it replaces
// "old" with empty strings. Only the first "=" splits, so "k==v" gives "=v", while "==" has an
// empty key.
TEST_F(SetupDataFile, SplitKeyValueNeedsBothSides) {
    struct Case {
        const wchar_t* line;
        int ok;
        const wchar_t* key;
        const wchar_t* value;
    } cases[] = {
        {L"a=b", 1, L"a", L"b"}, {L" a \t= b = c ", 1, L"a", L"b = c"},
        {L"a=", 0, L"", L""},    {L"= b", 0, L"", L""},
        {L"a b", 0, L"", L""},   {L" = ", 0, L"", L""},
        {L"==", 0, L"", L""},    {L"k==v", 1, L"k", L"=v"},
    };
    for (const Case& c : cases) {
        std::wstring key = L"old", value = L"old";
        EXPECT_EQ(c.ok, CSetupDataFile::SplitKeyValue(c.line, key, value)) << c.line;
        EXPECT_EQ(c.key, key) << c.line;
        EXPECT_EQ(c.value, value) << c.line;
    }
}

// Fields count from 0 between commas. A quote opens a quoted field only as the field's first
// character. Inside it, commas don't split, a doubled quote reads as one, and the quotes stay in
// the result. In "P1, \"a,b\",x" a space precedes the quote, so the inner comma splits and field 3
// is "x". A negative or too-large index gives an empty string.
TEST(SetupDataFields, QuotesProtectCommasOnlyRightAfterTheComma) {
    struct Case {
        const wchar_t* value;
        int index;
        const wchar_t* expected;
    } cases[] = {
        {L"P1,\"a,b\",x", 0, L"P1"},
        {L"P1,\"a,b\",x", 1, L"\"a,b\""},
        {L"P1,\"a,b\",x", 2, L"x"},
        {L"P1,\"a,b\",x", 3, L""},
        {L"P1, \"a,b\",x", 1, L" \"a"},
        {L"P1, \"a,b\",x", 2, L"b\""},
        {L"P1, \"a,b\",x", 3, L"x"},
        {L"\"a\"\"b\",c", 0, L"\"a\"b\""},
        {L"\"a\"\"b\",c", 1, L"c"},
        {L"\"a\"x,y", 0, L"\"a\"x"},
        {L"\"\"", 0, L"\""},
        {L"\"\"\"\"", 0, L"\"\""},
        {L"a,,b", 1, L""},
        {L"a,,b", 2, L"b"},
        {L"a,", 1, L""},
        {L"a,", 2, L""},
        {L"", 0, L""},
        {L"x", -1, L""},
        // An unclosed quote reads as empty and runs to the end of the value.
        {L"\"abc,d", 0, L""},
        {L"\"abc,d", 1, L""},
        {L"a,\"b,c", 1, L""},
        {L"a,\"b,c", 2, L""},
        {L"a,\"", 1, L""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.expected, CSetupDataFile::GetField(c.value, c.index))
            << c.value << " field " << c.index;
}

// Exactly one pair is stripped when the value starts and ends with a quote, so "\"\"x\"\"" gives
// "\"x\"" and a lone quote gives empty. Nothing is trimmed first, so a leading space keeps the
// quotes.
TEST(SetupDataFields, UnquoteRemovesOnePairOfEnclosingQuotes) {
    struct Case {
        const wchar_t* value;
        const wchar_t* expected;
    } cases[] = {
        {L"\"x\"", L"x"}, {L"\"\"", L""},           {L"\"", L""},
        {L"\"x", L"\"x"}, {L"x\"", L"x\""},         {L"ab", L"ab"},
        {L"", L""},       {L"\"\"x\"\"", L"\"x\""}, {L" \"x\"", L" \"x\""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.expected, CSetupDataFile::Unquote(c.value)) << c.value;
}

} // namespace
