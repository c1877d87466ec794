// The language table of the product data file and the choice of the resource library's section.
#include "settings/LanguageTable.h"
#include "settings/UserLanguage.h"
#include "support/TestFiles.h"
#include "support/TestNames.h"
#include "support/TestText.h"

#include <gtest/gtest.h>

namespace {

// A product data file with a language table and language sections in a folder of its own.
class LanguageFile : public ::testing::Test {
protected:
    // Overwrites the data file with exactly these bytes, so each case of a loop replaces the
    // previous table instead of adding to it; a failed write is recorded as a failure but the path
    // is still returned.
    std::wstring Write(const std::string& text) {
        EXPECT_TRUE(WriteBytes(m_path, text));
        return m_path;
    }
    // Puts a two-byte library file of this name in the data file's folder, where the selection
    // looks for it; ASSERT_TRUE here ends only this helper, not the calling test.
    void AddResDll(const std::wstring& name) { ASSERT_TRUE(WriteBytes(m_dir.File(name), "MZ")); }
    std::wstring Pick(LANGID langId, int* pResult = nullptr) {
        // Prefilled so that a call which never writes the output can be told apart from one that
        // empties it.
        WCHAR szOut[260] = L"unchanged";
        // The capacity is given in bytes, not characters: 260 WCHARs make 520.
        DWORD cb = sizeof(szOut);
        int result = PickLanguageEntry(szOut, &cb, m_path.c_str(), langId);
        if (pResult != nullptr)
            *pResult = result;
        return szOut;
    }
    // Unlike Pick, the result pointer is required, since it is written without a check; the
    // language compared is the user's, as set by a CScopedUserLangId around the call.
    std::wstring Select(int* pResult) {
        WCHAR szOut[260] = L"unchanged";
        DWORD cb = sizeof(szOut);
        *pResult = SelectLanguageSection(szOut, &cb, m_path.c_str());
        return szOut;
    }
    CTestDir m_dir;
    // Declared after m_dir so that it is initialised from a folder that already exists; swapping
    // the two members would call File on an unconstructed object.
    std::wstring m_path = m_dir.File(L"NVDATA.INI");
};

// Sections A (English), B (Japanese), C (German), each naming a resource library.
const char kThreeLanguages[] = "[Language]\r\nA=9,1\r\nB=11,1\r\nC=7,1\r\n"
                               "[A]\r\nResDll=RES_EN.DLL\r\n[B]\r\nResDll=RES_JP.DLL\r\n"
                               "[C]\r\nResDll=RESOURCE_DE.DLL\r\n";

} // namespace

// Characters that are not hex digits are skipped and the digits are accumulated into a WORD, so
// only the last four count: "0x11" and "x11" both give 0x11, "1-2" gives 0x12, "12345" gives
// 0x2345, and an empty or digitless text gives 0.
TEST(LanguageEntries, HexValueUsesOnlyHexDigits) {
    struct Case {
        const WCHAR* text;
        WORD expected;
    } cases[] = {{L"11", 0x11}, {L"0x11", 0x11},    {L"x11", 0x11}, {L"0C", 0xC},
                 {L"c", 0xC},   {L"", 0},           {L"zz", 0},     {L" 9 ", 9},
                 {L"fF", 0xFF}, {L"12345", 0x2345}, {L"1-2", 0x12}, {L"0x3F", 0x3F}};
    for (const Case& c : cases)
        EXPECT_EQ(c.expected, HexValue(c.text)) << Narrow(c.text);
}

// Only the first '=' splits the section from the values, and the values split at the next two
// commas, with anything after them ignored; a line with no '=' is all section, even when it holds
// commas.
TEST(LanguageEntries, LinesSplitAtTheFirstEqualsAndCommas) {
    struct Case {
        const WCHAR* line;
        const WCHAR *section, *primary, *sub;
    } cases[] = {
        {L"JPN=11,1", L"JPN", L"11", L"1"},
        {L"ENU=0x9,0x1,UTF8,more", L"ENU", L"0x9", L"0x1"},
        {L"DEU=7", L"DEU", L"7", L""},
        {L"NoEquals", L"NoEquals", L"", L""},
        {L"NoEquals,1,2", L"NoEquals,1,2", L"", L""},
        {L"=9,1", L"", L"9", L"1"},
        {L"X=,2", L"X", L"", L"2"},
        {L"Y=a=b,c=d", L"Y", L"a=b", L"c=d"},
    };
    for (const Case& c : cases) {
        LanguageEntry entry = ParseLanguageEntry(c.line);
        EXPECT_EQ(c.section, entry.strSection) << Narrow(c.line);
        EXPECT_EQ(c.primary, entry.strPrimary) << Narrow(c.line);
        EXPECT_EQ(c.sub, entry.strSub) << Narrow(c.line);
    }
}

// A LANGID holds the primary language in its low 10 bits and the sublanguage above them: 0x407 is
// primary 7, sub 1, so the exact line C=7,1 wins; 0x40C (primary 0xC) matches no line and falls to
// the first primary-9 line, A. Table values are read as hex, so "11" and "0x11" both match 0x411;
// a line without '=' matches nothing but still counts as the first line.
TEST_F(LanguageFile, PicksExactThenPrimaryThenEnglishThenFirst) {
    struct Case {
        const char* table;
        LANGID langId;
        const WCHAR* expected;
    } cases[] = {
        {"A=9,1\r\nB=11,1\r\nC=7,1", 0x411, L"B"},
        {"A=9,1\r\nB=11,1\r\nC=7,1", 0x407, L"C"},
        {"A=9,1\r\nB=11,1\r\nC=7,1", 0x40C, L"A"},
        {"A=9,1\r\nB=11,1\r\nC=7,1", 0x409, L"A"},
        {"A=9,1\r\nB=0x11,1\r\nC=7,1", 0x411, L"B"},
        {"D=7,2\r\nC=7,1", 0x407, L"C"}, // an exact match outranks an earlier primary match
        {"D=7,2\r\nC=7,3", 0x407, L"D"}, // else the first primary match
        {"E=9,1\r\nF=C,2", 0x40C, L"F"}, // a primary match outranks an earlier English one
        {"G=7,1\r\nE=9,2\r\nH=9,1", 0x411, L"E"}, // the first English line
        {"G=7,1\r\nJ=11,1", 0x40C, L"G"},         // neither: the first line
        {"E=9,1\r\nA=9,1", 0x809, L"E"},          // British English: first primary match
        {"Garbage\r\nJPN=11\r\nX=9,1", 0x411, L"JPN"},
        {"Garbage\r\nNoComma=7", 0x40C, L"Garbage"},
    };
    for (const Case& c : cases) {
        Write(std::string("[Language]\r\n") + c.table + "\r\n");
        // -99 is never a result, so the check below shows the call really set it.
        int result = -99;
        EXPECT_EQ(c.expected, Pick(c.langId, &result)) << c.table << " for " << c.langId;
        EXPECT_EQ(0, result) << c.table;
    }
}

// A missing file, a missing [Language] section and an empty one are not errors: the output is
// emptied and the result is still 0.
TEST_F(LanguageFile, MissingTableOrFileSelectsNothing) {
    int result = -99;
    EXPECT_EQ(L"", Pick(0x409, &result)) << "no file";
    EXPECT_EQ(0, result);
    Write("[Other]\r\nA=9,1\r\n");
    EXPECT_EQ(L"", Pick(0x409, &result)) << "no Language section";
    EXPECT_EQ(0, result);
    Write("[Language]\r\n[A]\r\nResDll=X.DLL\r\n");
    EXPECT_EQ(L"", Pick(0x409, &result)) << "empty Language section";
    EXPECT_EQ(0, result);
}

// The table is more than 6000 bytes long and its only Japanese line comes last, so finding it
// shows that the whole section was read; the filler lines (7F,3F) match neither 0x411, 0x40C nor
// English.
TEST_F(LanguageFile, ReadsALanguageSectionOfSeveralKilobytes) {
    std::string table = "[Language]\r\n";
    for (int i = 0; i < 400; ++i)
        table += "Filler" + std::to_string(i) + "=7F,3F\r\n";
    table += "Last=11,1\r\n";
    ASSERT_GT(table.size(), 6000u);
    Write(table);
    EXPECT_EQ(L"Last", Pick(0x411));
    EXPECT_EQ(L"Filler0", Pick(0x40C)) << "no English line: the first";
}

TEST_F(LanguageFile, CapacityTooSmallReportsTheBytesNeeded) {
    Write("[Language]\r\nJapanese=11,1\r\n");
    WCHAR szOut[16];
    // 8 bytes hold only four WCHARs, fewer than the buffer really has, so the call must fail with
    // -4.
    DWORD cb = 8;
    EXPECT_EQ(-4, PickLanguageEntry(szOut, &cb, m_path.c_str(), 0x411));
    // The size needed includes the terminator: nine WCHARs, 18 bytes, which the next call then
    // gets as its capacity.
    EXPECT_EQ(sizeof(L"Japanese"), cb);
    EXPECT_EQ(0, PickLanguageEntry(szOut, &cb, m_path.c_str(), 0x411)) << "exactly enough";
    EXPECT_STREQ(L"Japanese", szOut);
    EXPECT_EQ(-1, PickLanguageEntry(nullptr, &cb, m_path.c_str(), 0x411));
    EXPECT_EQ(-1, PickLanguageEntry(szOut, nullptr, m_path.c_str(), 0x411));

    DWORD cbSelect = 8;
    CScopedUserLangId language(0x411);
    EXPECT_EQ(-4, SelectLanguageSection(szOut, &cbSelect, m_path.c_str()));
    EXPECT_EQ(sizeof(L"Japanese"), cbSelect);
}

// The result is the length in characters of the chosen library's name: RES_JP.DLL has 10,
// RESOURCE_DE.DLL 15; French (0x40C) falls back to the English section A.
TEST_F(LanguageFile, SelectsTheUsersLanguageWhenItsLibraryExists) {
    Write(kThreeLanguages);
    for (const WCHAR* dll : {L"RES_EN.DLL", L"RES_JP.DLL", L"RESOURCE_DE.DLL"})
        AddResDll(dll);
    struct Case {
        LANGID langId;
        const WCHAR* section;
        int count; // length of the library's name
    } cases[] = {{0x411, L"B", 10}, {0x407, L"C", 15}, {0x40C, L"A", 10}, {0x409, L"A", 10}};
    for (const Case& c : cases) {
        CScopedUserLangId language(c.langId);
        int result = -99;
        EXPECT_EQ(c.section, Select(&result)) << std::hex << c.langId;
        EXPECT_EQ(c.count, result) << std::hex << c.langId;
        WCHAR szDll[260];
        EXPECT_EQ(0, ReadLanguageSetting(L"ResDll", szDll, sizeof(szDll), m_path.c_str()));
    }
}

// With the user Japanese, the sections are tried as the user's language, then U.S. English, then
// the first section in table order, and a section counts only when its ResDll file exists.
TEST_F(LanguageFile, FallsBackToEnglishThenToTheFirstSectionWithALibrary) {
    Write("[Language]\r\nA=9,1\r\nB=11,1\r\nC=7,1\r\nD=7,2\r\n"
          "[A]\r\nResDll=RES_EN.DLL\r\n[B]\r\nResDll=RES_JP.DLL\r\n"
          "[C]\r\nResDll=RES_DE.DLL\r\n[D]\r\nResDll=RES_AT.DLL\r\n");
    CScopedUserLangId japanese(0x411);
    int result = -99;
    EXPECT_EQ(L"", Select(&result)) << "no library exists";
    EXPECT_EQ(0, result);
    WCHAR szDll[260];
    // With no section chosen there is nothing to read a setting from, so the read fails and leaves
    // an empty output.
    EXPECT_EQ(-1, ReadLanguageSetting(L"ResDll", szDll, sizeof(szDll), m_path.c_str()));
    EXPECT_STREQ(L"", szDll);

    AddResDll(L"RES_AT.DLL");
    EXPECT_EQ(L"D", Select(&result)) << "the first section in the table whose library exists";
    // A section reached by table order gives the result 0, while the English choice below reports
    // 10, the length of RES_EN.DLL.
    EXPECT_EQ(0, result);
    AddResDll(L"RES_DE.DLL");
    EXPECT_EQ(L"C", Select(&result));
    AddResDll(L"RES_EN.DLL");
    EXPECT_EQ(L"A", Select(&result)) << "U.S. English before the table order";
    EXPECT_EQ(10, result);
    AddResDll(L"RES_JP.DLL");
    EXPECT_EQ(L"B", Select(&result));
    EXPECT_EQ(0, ReadLanguageSetting(L"ResDll", szDll, sizeof(szDll), m_path.c_str()));
    EXPECT_STREQ(L"RES_JP.DLL", szDll);
}

// Settings are read from the selected section; an empty value and a missing key both fail and
// leave the output empty, and so do an empty path and a null key.
TEST_F(LanguageFile, ReadsOtherKeysOfTheChosenSection) {
    Write("[Language]\r\nA=9,1\r\n[A]\r\nResDll=RES_EN.DLL\r\nHelp=HELP_EN.CHM\r\nEmpty=\r\n");
    AddResDll(L"RES_EN.DLL");
    CScopedUserLangId english(0x409);
    WCHAR szOut[260];
    EXPECT_EQ(0, ReadLanguageSetting(L"Help", szOut, sizeof(szOut), m_path.c_str()));
    EXPECT_STREQ(L"HELP_EN.CHM", szOut);
    EXPECT_EQ(-1, ReadLanguageSetting(L"Empty", szOut, sizeof(szOut), m_path.c_str()));
    EXPECT_EQ(-1, ReadLanguageSetting(L"Missing", szOut, sizeof(szOut), m_path.c_str()));
    EXPECT_STREQ(L"", szOut);
    EXPECT_EQ(-1, ReadLanguageSetting(L"Help", szOut, sizeof(szOut), L""));
    EXPECT_EQ(-1, ReadLanguageSetting(nullptr, szOut, sizeof(szOut), m_path.c_str()));
    DWORD cb = sizeof(szOut);
    // Unlike PickLanguageEntry, which returns 0 for a missing file, the selection fails with -1 on
    // an empty or null path and on a null output.
    EXPECT_EQ(-1, SelectLanguageSection(szOut, &cb, L""));
    EXPECT_EQ(-1, SelectLanguageSection(szOut, &cb, nullptr));
    EXPECT_EQ(-1, SelectLanguageSection(nullptr, &cb, m_path.c_str()));
}

// A data file named without a folder is read from the Windows folder by the profile calls; its
// resource libraries are looked for in the same folder, not in the current one.
TEST(LanguageFileWithoutFolder, LooksForLibrariesWhereTheProfileCallsReadTheFile) {
    WCHAR szWindows[MAX_PATH];
    ASSERT_NE(0u, GetWindowsDirectoryW(szWindows, MAX_PATH));
    const std::wstring windows = std::wstring(szWindows) + L"\\";
    // Unique names keep the files from clashing with other files in the shared Windows folder.
    const std::wstring name = UniqueName(L"NVDATA") + L".INI";
    const std::wstring english = UniqueName(L"RES_EN") + L".DLL";
    const std::wstring japanese = UniqueName(L"RES_JP") + L".DLL";
    CTestFile ini(windows + name);
    ASSERT_TRUE(
        WriteBytes(ini.Path(), "[Language]\r\nA=9,1\r\nB=11,1\r\n[A]\r\nResDll=" + Narrow(english) +
                                   "\r\n[B]\r\nResDll=" + Narrow(japanese) + "\r\n"));
    CTestFile japaneseDll(windows + japanese);
    ASSERT_TRUE(WriteBytes(japaneseDll.Path(), "MZ"));
    CTestDir dir;
    ASSERT_TRUE(WriteBytes(dir.File(english), "MZ"));
    WCHAR szOld[MAX_PATH];
    GetCurrentDirectoryW(MAX_PATH, szOld);
    // The English library lies only in the current folder; looking for libraries there would find
    // English but not Japanese and choose A instead of B.
    ASSERT_TRUE(SetCurrentDirectoryW(dir.Path().c_str()));
    CScopedUserLangId user(0x411);
    WCHAR szOut[260];
    DWORD cb = sizeof(szOut);
    int result = SelectLanguageSection(szOut, &cb, name.c_str());
    // Restored right after the call, before any check, so that no failure leaves the process in
    // the test's folder.
    SetCurrentDirectoryW(szOld);
    EXPECT_EQ(static_cast<int>(japanese.size()), result);
    EXPECT_STREQ(L"B", szOut) << "the Japanese library lies beside the data file";
}
