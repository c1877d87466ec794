// Finding a driver's folder, data file and setup data file through the spooler, and the value
// services that the setup data reader applies.
#include "driverdata/DriverFiles.h"
#include "driverdata/DrvInfo.h"
#include "driverdata/OsVersion.h"
#include "support/TestFiles.h"
#include "support/TestNames.h"
#include "support/TestSpooler.h"
#include "support/TestText.h"

#include <gtest/gtest.h>

namespace {

// A driver whose data file names its setup data file both ways, and a printer on it.
class DriverDiscovery : public ::testing::Test {
protected:
    void SetUp() override {
        // The data file names ABC.DAT through DataFileNaming and, in a section named after the
        // driver, gives key 52 with ABC9X.DAT as its first field. Which of the two is used depends
        // on the platform, as the per-platform test shows. An ASSERT in SetUp stops the test if
        // installation fails.
        m_desc.name = UniqueName(L"Discovery Driver");
        m_desc.setupDataName = L"ABC.DAT";
        m_desc.setupDataText = "[Install]\r\n";
        m_desc.dataFileText =
            DataFileNaming(L"ABC.DAT") + "[" + Narrow(m_desc.name) + "]\r\n52=ABC9X.DAT,1,2\r\n";
        ASSERT_TRUE(m_driver.Install(m_desc));
        ASSERT_TRUE(m_printer.Install(UniqueName(L"Discovery Printer"), m_desc.name));
    }
    const std::wstring& Printer() const { return m_printer.Name(); }
    // Joins a bare name to the driver folder with a single backslash, the form the lookups return.
    std::wstring InDir(const wchar_t* name) const { return m_driver.Dir() + L"\\" + name; }
    // Overwrites the installed data file in place, so later lookups in the same test read the new
    // text.
    void RewriteDataFile(const std::string& text) {
        ASSERT_TRUE(WriteBytes(m_driver.DataFilePath(), text));
    }

    TestDriverDesc m_desc;
    CTestDriver m_driver;
    CTestPrinter m_printer;
    CDrvInfo m_info;
};

TEST_F(DriverDiscovery, PrinterLeadsToTheDriversFiles) {
    std::wstring out;
    EXPECT_EQ(1, m_info.GetDriverDir(Printer(), &out));
    EXPECT_EQ(m_driver.Dir(), out);
    // The driver folder comes back without a trailing backslash.
    EXPECT_NE(L'\\', out.back());
    EXPECT_EQ(1, m_info.GetDataFile(Printer(), &out));
    EXPECT_EQ(m_driver.DataFilePath(), out);
    EXPECT_EQ(1, m_info.GetDriverName(Printer(), &out));
    EXPECT_EQ(m_desc.name, out);
    EXPECT_EQ(1, m_info.GetSetupDataPath(Printer(), &out));
    EXPECT_EQ(InDir(L"ABC.DAT"), out);
    EXPECT_EQ(1, m_info.GetSetupDataPathByDriver(m_desc.name, &out));
    EXPECT_EQ(InDir(L"ABC.DAT"), out);

    std::wstring dataFile = L"old", dir = L"old";
    // On success both outputs are overwritten.
    EXPECT_EQ(1, m_info.GetDriverFiles(m_desc.name, &dataFile, &dir));
    EXPECT_EQ(m_driver.DataFilePath(), dataFile);
    EXPECT_EQ(m_driver.Dir(), dir);
}

TEST_F(DriverDiscovery, UnknownOrEmptyNamesFindNothing) {
    using Op = int (CDrvInfo::*)(const std::wstring&, std::wstring*);
    // Member pointers let the five lookups, which share one signature, go through the same checks
    // for an empty name, an unknown name and a null output.
    const Op ops[] = {&CDrvInfo::GetDriverDir, &CDrvInfo::GetDataFile, &CDrvInfo::GetDriverName,
                      &CDrvInfo::GetSetupDataPath, &CDrvInfo::GetSetupDataPathByDriver};
    for (Op op : ops) {
        for (const std::wstring name : {L"", L"No Such Printer 4711"}) {
            std::wstring out = L"old";
            EXPECT_EQ(0, (m_info.*op)(name, &out)) << Narrow(name);
            // On failure each lookup clears its output to the empty string instead of leaving
            // "old".
            EXPECT_EQ(L"", out) << "the output is cleared";
        }
        EXPECT_EQ(0, (m_info.*op)(Printer(), nullptr));
    }
    std::wstring upper = m_desc.name;
    for (wchar_t& c : upper)
        c = static_cast<wchar_t>(towupper(c));
    std::wstring dataFile = L"old", dir = L"kept";
    // Driver names compare exactly, so an upper-cased name fails. On failure the data-file output
    // is cleared, but the folder output keeps "kept".
    EXPECT_EQ(0, m_info.GetDriverFiles(upper, &dataFile, &dir)) << "names compare exactly";
    EXPECT_EQ(L"", dataFile);
    EXPECT_EQ(L"kept", dir) << "the folder is written only when the driver is found";
    EXPECT_EQ(0, m_info.GetDriverFiles(L"", &dataFile, &dir));
    EXPECT_EQ(0, m_info.GetDriverFiles(m_desc.name, nullptr, &dir));
    EXPECT_EQ(0, m_info.GetDriverFiles(m_desc.name, &dataFile, nullptr));
    EXPECT_EQ(0, m_info.GetSetupDataPathByDriver(upper, &dataFile));
}

// The cases run in order against one installed driver, and a rewrite stays in force. The first two
// cases have an empty dataFile, so they read the file from SetUp: NT 5 gives ABC.DAT, and 9x gives
// ABC9X.DAT from key 52.
TEST_F(DriverDiscovery, TheDataFileEntryNamesTheSetupDataFilePerPlatform) {
    const std::string seventy(70, 'S');
    struct Case {
        DWORD platform, major;
        std::string dataFile; // "" keeps the installed one
        std::wstring expected;
    } cases[] = {
        {VER_PLATFORM_WIN32_NT, 5, "", InDir(L"ABC.DAT")},
        {VER_PLATFORM_WIN32_WINDOWS, 4, "", InDir(L"ABC9X.DAT")},
        {VER_PLATFORM_WIN32_NT, 6, DataFileNaming(L"") + "[" + Narrow(m_desc.name) + "]\n52=X\n",
         L""},
        {VER_PLATFORM_WIN32_WINDOWS, 4, DataFileNaming(L"ABC.DAT"), L""},
        {VER_PLATFORM_WIN32_NT, 6, DataFileNaming(std::wstring(seventy.begin(), seventy.end())),
         InDir(std::wstring(63, L'S').c_str())},
        {VER_PLATFORM_WIN32_WINDOWS, 4, "[" + Narrow(m_desc.name) + "]\r\n52=ONE.DAT\r\n",
         InDir(L"ONE.DAT")},
        // The entry is always joined as a relative name, even with a drive or a backslash.
        {VER_PLATFORM_WIN32_NT, 5, DataFileNaming(L"C:\\X\\S.DAT"), InDir(L"C:\\X\\S.DAT")},
        {VER_PLATFORM_WIN32_NT, 5, DataFileNaming(L"\\S.DAT"), InDir(L"\\S.DAT")},
    };
    // Traced outcomes: NT 6 with an empty name finds nothing even though key 52 gives X. 9x with
    // no driver section finds nothing. A 70-character name yields a path ending in its first 63
    // characters. A data file holding only the driver section gives 9x ONE.DAT.
    for (const Case& c : cases) {
        // An empty dataFile keeps whatever the previous case wrote, so the order of the cases
        // matters.
        if (!c.dataFile.empty())
            RewriteDataFile(c.dataFile);
        // Sets the platform and version the lookups see, for this case only.
        CScopedOsVersion os(c.platform, c.major, 0);
        std::wstring out = L"old";
        // An empty expected path means the lookup returns 0 and clears out.
        EXPECT_EQ(c.expected.empty() ? 0 : 1, m_info.GetSetupDataPath(Printer(), &out))
            << c.dataFile;
        EXPECT_EQ(c.expected, out) << c.dataFile;
        EXPECT_EQ(c.expected.empty() ? 0 : 1, m_info.GetSetupDataPathByDriver(m_desc.name, &out))
            << c.dataFile;
        EXPECT_EQ(c.expected, out) << c.dataFile;
    }
}

// The spooler hands out full paths; the rules for other forms are checked on the record.
TEST(DriverRecordPaths, BareDataFilesJoinTheDriverFolder) {
    // DriverDirOf cuts at the last backslash. A name without one comes back whole, and an empty
    // name stays empty.
    EXPECT_EQ(L"C:\\X\\Y", DriverDirOf(L"C:\\X\\Y\\DRV.DLL"));
    EXPECT_EQ(L"DRV.DLL", DriverDirOf(L"DRV.DLL"));
    EXPECT_EQ(L"", DriverDirOf(L""));
    struct Case {
        const wchar_t *dataFile, *dir, *expected;
    } cases[] = {
        {L"D.INI", L"C:\\X", L"C:\\X\\D.INI"},
        {L"C:\\Z\\D.INI", L"C:\\X", L"C:\\Z\\D.INI"},
        {L"D.INI", L"", L"D.INI"},
        {L"", L"C:\\X", L""},
    };
    // DataFileIn joins a bare name to the folder and keeps a full path unchanged. It returns the
    // bare name when the folder is empty and "" for an empty data file.
    for (const Case& c : cases)
        EXPECT_EQ(c.expected, DataFileIn(c.dataFile, c.dir)) << Narrow(c.dataFile);
}

TEST(PlatformTags, EachTagMatchesItsPlatforms) {
    // Platform IDs 1 and 2 are VER_PLATFORM_WIN32_WINDOWS and VER_PLATFORM_WIN32_NT; expected[p]
    // lines up with platforms[p].
    struct Platform {
        DWORD id, major, minor;
        const char* name;
    } platforms[] = {{1, 4, 10, "9x"}, {2, 4, 0, "NT4"}, {2, 5, 0, "2000"},
                     {2, 5, 1, "XP"},  {2, 6, 0, "6.0"}, {2, 6, 1, "6.1"}};
    struct Case {
        const wchar_t* tag;
        int expected[6]; // per platform above
    } cases[] = {
        {L"", {1, 1, 1, 1, 1, 1}},        {L"ALL", {1, 1, 1, 1, 1, 1}},
        {L"all", {1, 1, 1, 1, 1, 1}},     {L"WIN9X", {1, 0, 0, 0, 0, 0}},
        {L"WINNT", {0, 1, 1, 1, 1, 1}},   {L"WinNT40", {0, 1, 0, 0, 0, 0}},
        {L"WIN2000", {0, 0, 1, 1, 1, 1}}, {L"win2klater", {0, 0, 0, 1, 1, 1}},
// The tags name the bitness of the build, whatever the platform: the x86_64 build is BUILD64,
// the i686 build BUILD32.
#ifdef _WIN64
        {L"BUILD64", {1, 1, 1, 1, 1, 1}}, {L"build32", {0, 0, 0, 0, 0, 0}},
#else
        {L"BUILD64", {0, 0, 0, 0, 0, 0}}, {L"build32", {1, 1, 1, 1, 1, 1}},
#endif
        {L"WIN95", {0, 0, 0, 0, 0, 0}},   {L" WINNT", {0, 0, 0, 0, 0, 0}},
    };
    // Tags compare without regard to case, and an empty tag matches every platform. WIN2000 covers
    // 5.0 and later, win2klater covers 5.1 and later, and WinNT40 covers only 4.0. Unknown tags
    // such as WIN95, and a tag with a leading blank, match nothing.
    for (int p = 0; p < 6; ++p) {
        CScopedOsVersion os(platforms[p].id, platforms[p].major, platforms[p].minor);
        for (const Case& c : cases)
            EXPECT_EQ(c.expected[p], MatchOsTag(c.tag))
                << Narrow(c.tag) << " on " << platforms[p].name;
    }
    // Outside the loop no version is faked, so this checks the running system, which must report
    // 5.1 or later.
    EXPECT_EQ(1, MatchOsTag(L"WIN2KLATER")) << "Wine itself reports NT 6.1";
}

TEST(DirectoryMacros, ExpandToTheDriverOrSystemFolder) {
    WCHAR szSystem[MAX_PATH] = L"";
    ASSERT_NE(0u, GetSystemDirectoryW(szSystem, MAX_PATH));
    // D is an arbitrary folder name; expansion does not check that it exists.
    const std::wstring D = L"C:\\Drv\\3", S = szSystem;
    struct Case {
        const wchar_t* value;
        std::wstring expected;
    } cases[] = {
        {L"DRIVERDIR", D},
        {L"driverdir", D},
        {L"SYSTEMDIR", S},
        {L"SystemDir", S},
        {L"DRIVERDIR+\\ABC.DLL", D + L"\\ABC.DLL"},
        {L"DRIVERDIR+\"\\ABC.DLL\"", D + L"\\ABC.DLL"},
        {L"SYSTEMDIR+\\spool\\x", S + L"\\spool\\x"},
        {L"DRIVERDIR\\ABC.DLL", L""},
        {L"DRIVERDIR +\\ABC.DLL", L""},
        {L"DRIVERDIR+ \\ABC.DLL \t", D + L"\\ABC.DLL"},
        {L"DRIVERDIR+", L""},
        {L"DRIVERDIR+\"\"", L""},
        {L"DRIVERDIR+   ", L""},
        {L"driverdir+\\ABC.DLL", L"driverdir+\\ABC.DLL"},
        {L"\"C:\\Tools\\x.exe\"", L"C:\\Tools\\x.exe"},
        {L"x\\DRIVERDIR+y.dll", D + L"y.dll"},
        {L"SYSTEMDIR+DRIVERDIR+a", D + L"a"},
        {L"\"DRIVERDIR\"", L""},
        {L"\"", L""},
        {L"plain", L"plain"},
        {L"", L""},
    };
    // A bare macro matches in any case, but with "+" only upper case expands, so "driverdir+..."
    // comes back unchanged. The part after "+" may be quoted and loses surrounding blanks and
    // tabs. An empty or blank-only suffix, a blank before "+", or text after a bare macro without
    // "+" gives "". Text before the macro is dropped and no backslash is added, so
    // "x\\DRIVERDIR+y.dll" becomes D + "y.dll". "SYSTEMDIR+DRIVERDIR+a" gives D + "a". A quoted
    // plain path loses its quotes.
    for (const Case& c : cases)
        EXPECT_EQ(c.expected, ExpandDirMacro(c.value, D)) << Narrow(c.value);
    // With an empty driver folder, even inputs that need no driver folder, such as a quoted path
    // and SYSTEMDIR, give "".
    EXPECT_EQ(L"", ExpandDirMacro(L"\"C:\\Tools\\x.exe\"", L"")) << "no driver folder";
    EXPECT_EQ(L"", ExpandDirMacro(L"SYSTEMDIR", L""));
}

} // namespace
