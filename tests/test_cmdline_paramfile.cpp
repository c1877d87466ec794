// Parameter files named by FU, and the completion of the record from the printing system.
#include "app/CmdLineInfo.h"
#include "common/TempFile.h"
#include "support/TestFiles.h"
#include "support/TestNames.h"
#include "support/TestDriverKey.h"
#include "support/TestSpooler.h"
#include "support/TestText.h"

#include <gtest/gtest.h>
#include <cwchar>
#include <memory>
#include <string>
#include <vector>

namespace {

// A parameter file in the temporary folder, as the system writes one (text and one NUL).
std::wstring WriteParamFile(const std::wstring& text) {
    // Writes the text as UTF-16 followed by one NUL unit, so the byte count is (length + 1) *
    // sizeof(WCHAR); for "/E" that is 3 units or 6 bytes. On a failed write the empty string comes
    // back, and each caller rejects it with ASSERT_FALSE before using the path.
    CTempFile file;
    DWORD written = 0;
    std::wstring data = text;
    // The closing NUL matters because the parser stops at the first NUL, as the "text after the
    // NUL" case further down shows.
    data.push_back(L'\0');
    if (!file.Write(data.c_str(), static_cast<DWORD>(data.size() * sizeof(WCHAR)), &written))
        return std::wstring();
    return file.m_pszPath.get();
}

// Returns everything after the last backslash; when there is none, rfind gives npos and npos + 1
// wraps to 0, so the whole string is returned.
std::wstring FileName(const std::wstring& path) {
    return path.substr(path.rfind(L'\\') + 1);
}

// Reset runs first so that one record can be reused across several parses, as the unreadable-file
// test does. The result is ParseCmdLine's: 1 on success and 0 when a parameter file cannot be
// read.
int ParseText(CCmdLineInfo& info, const std::wstring& text) {
    info.Reset();
    info.m_szCmdLine = text;
    return info.ParseCmdLine();
}

} // namespace

TEST(ParamFile, TheStatusWindowLayoutRoundTripsNamesWithQuotesAndSlashes) {
    // Each value carries its length after the option letter, for example "/P11" for the
    // 11-character printer name. The names contain quotes and a slash to show that they come back
    // whole rather than being cut at an inner quote.
    const std::wstring printer = L"Prn \"7\" / x", port = L"USB\"1", model = L"M/1";
    WCHAR text[600];
    swprintf(text, 600, L"/P%d \"%ls\"\n/O%d \"%ls\"\n/M%d \"%ls\"\n%ls",
             static_cast<int>(printer.size()), printer.c_str(), static_cast<int>(port.size()),
             port.c_str(), static_cast<int>(model.size()), model.c_str(), L"/E");
    std::wstring path = WriteParamFile(text);
    ASSERT_FALSE(path.empty());
    CTestFile cleanup(path);
    // Constructing with a command line parses it at once, so the fields can be checked right away.
    CCmdLineInfo info((L"/FU " + Quoted(path)).c_str());
    EXPECT_EQ(printer, info.m_szPrinterName);
    EXPECT_EQ(port, info.m_szPortName);
    EXPECT_EQ(model, info.m_szModelID);
    EXPECT_EQ(1, info.m_fE);
    // m_szParamFile keeps the full path of the file that was read.
    EXPECT_EQ(path, info.m_szParamFile);
    EXPECT_FALSE(PathExists(path)) << "read without EF: deleted";
}

TEST(ParamFile, TheExtensionEntryLayoutOverridesTheCommandLine) {
    // The extension-entry layout has options without lengths, separated by blanks and line breaks,
    // with several options on one line.
    std::wstring path = WriteParamFile(
        L"/X \"arg\" /NVM \"n\"\n/P \"file prn\"\n/M \"MID\"\n/D \"Drv\"\n/O \"LPT2:\"");
    ASSERT_FALSE(path.empty());
    CTestFile cleanup(path);
    // The file's /P replaces the /P given on the command line, while /J, which only the command
    // line sets, survives. /EF HKCU makes m_IconFrom 1 and keeps the file.
    CCmdLineInfo info((L"/P \"cmd prn\" /J \"cmd\" /EF HKCU /FU " + Quoted(path)).c_str());
    EXPECT_EQ(L"file prn", info.m_szPrinterName);
    EXPECT_EQ(L"cmd", info.m_szJ) << "options the file does not set stay";
    EXPECT_EQ(L"arg", info.m_szX);
    EXPECT_EQ(L"Drv", info.m_szDriverName);
    EXPECT_EQ(L"LPT2:", info.m_szPortName);
    EXPECT_EQ(1, info.m_IconFrom);
    EXPECT_TRUE(PathExists(path)) << "started from an auto-start entry (EF): kept";
}

TEST(ParamFile, ABareNameIsLookedUpInTheTemporaryFolder) {
    // Here EF comes from the file itself, and the lower-case value "hklm" gives m_IconFrom 2.
    std::wstring path = WriteParamFile(L"/P \"from temp\" /EF \"hklm\"");
    ASSERT_FALSE(path.empty());
    CTestFile cleanup(path);
    std::wstring name = FileName(path);
    // If a file of that name were in the current folder, a hit there could not be told apart from
    // the temporary-folder lookup.
    ASSERT_FALSE(PathExists(name)) << "must not exist in the current folder";
    CCmdLineInfo info((L"/FU " + Quoted(name)).c_str());
    EXPECT_EQ(L"from temp", info.m_szPrinterName);
    EXPECT_EQ(2, info.m_IconFrom) << "EF inside the file also keeps it";
    // The lookup leaves the temporary folder it used in m_szTempPath.
    EXPECT_EQ(TempFolder(), info.m_szTempPath);
    EXPECT_TRUE(PathExists(path));
}

// Each case maps raw file bytes to an expected printer name. Every parse must still succeed, keep
// the command-line model and delete the file.
TEST(ParamFile, OddContentsAreReadSafely) {
    struct Case {
        const WCHAR* what;
        std::string bytes;
        std::wstring printer;
    } cases[] = {
        {L"empty file", "", L""},
        {L"one byte", "A", L""},
        {L"byte-order mark", std::string("\xFF\xFE/\0P\0 \0\"\0b\0o\0m\0\"\0", 18), L"bom"},
        {L"odd size: the half unit at the end is dropped",
         std::string("/\0P\0 \0\"\0a\0b\0\"\0Z", 15), L"ab"},
        {L"no NUL, unterminated quote at the end", std::string("/\0P\0 \0\"\0a\0b\0", 12), L"ab"},
        {L"text after the NUL is not read",
         std::string("/\0P\0 \0\"\0a\0\"\0\0\0/\0M\0 \0\"\0m\0\"\0", 26), L"a"},
    };
    for (const Case& c : cases) {
        // The placeholder only supplies a fresh temporary path. WriteBytes then replaces the
        // contents with the case's raw bytes, so no NUL is added after them.
        std::wstring path = WriteParamFile(L"placeholder");
        ASSERT_FALSE(path.empty());
        CTestFile cleanup(path);
        ASSERT_TRUE(WriteBytes(path, c.bytes));
        CCmdLineInfo info;
        // /M comes before /FU, and no case's readable text sets a model, so "cmd" must survive
        // every case, including the one whose /M lies past the NUL.
        EXPECT_EQ(1, ParseText(info, L"/M \"cmd\" /FU " + Quoted(path))) << c.what;
        EXPECT_EQ(c.printer, info.m_szPrinterName) << c.what;
        EXPECT_EQ(L"cmd", info.m_szModelID) << c.what;
        EXPECT_FALSE(PathExists(path)) << c.what;
    }
}

TEST(ParamFile, AnUnreadableFileEndsTheParsingAndLeavesTheRecordIncomplete) {
    TestPrinterSetup setup;
    // The printer is installed on USB009 so that the good read at the end can show the completion
    // that the failed reads skip.
    ASSERT_TRUE(setup.Install("[Install]\r\n", "", L"USB009"));
    const std::wstring printerOption = L"/P " + Quoted(setup.printer.Name());
    CCmdLineInfo info;
    // The name exists neither here nor in the temporary folder. ParseCmdLine returns 0, the /P
    // already parsed stays, and the driver is not filled in even though the printer exists.
    EXPECT_EQ(0, ParseText(info, printerOption + L" /FU \"N_SNOSUCHFILE.TMP\""));
    EXPECT_EQ(setup.printer.Name(), info.m_szPrinterName) << "command-line options stay";
    EXPECT_EQ(L"", info.m_szDriverName) << "not completed";
    EXPECT_EQ(TempFolder(), info.m_szTempPath);

    CTestDir dir;
    // A folder name fails the same way and is left where it is.
    EXPECT_EQ(0, ParseText(info, printerOption + L" /FU " + Quoted(dir.Path())))
        << "a folder is no parameter file";
    EXPECT_TRUE(PathExists(dir.Path()));
    EXPECT_EQ(0, ParseText(info, printerOption + L" /FU \"\"")) << "an empty name";

    std::wstring path = WriteParamFile(L"/M \"from file\"");
    ASSERT_FALSE(path.empty());
    CTestFile cleanup(path);
    // Share mode 0 denies every other open, so the parser can neither read nor delete the file
    // while this handle is held.
    HANDLE hLock = CreateFileW(path.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING,
                               FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(INVALID_HANDLE_VALUE, hLock);
    EXPECT_EQ(0, ParseText(info, printerOption + L" /FU " + Quoted(path)));
    EXPECT_EQ(L"", info.m_szModelID);
    CloseHandle(hLock);
    EXPECT_TRUE(PathExists(path)) << "a file locked against every opener cannot be deleted";

    // A file that another process is writing cannot be read here, but it can be deleted: the
    // unreadable file is.
    const std::wstring busy = FileName(WriteParamFile(L"/M \"busy\""));
    ASSERT_FALSE(busy.empty());
    CTestFile busyCleanup(TempFolder() + busy);
    // The share flags let others open and delete the file, yet the parser's read still fails while
    // this write handle is open. Because FILE_SHARE_DELETE allows the delete, Windows removes the
    // file once the last handle closes, which is why PathExists is checked only after CloseHandle.
    HANDLE hWriter = CreateFileW((TempFolder() + busy).c_str(), GENERIC_WRITE,
                                 FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                 OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(INVALID_HANDLE_VALUE, hWriter);
    // busy is passed as a bare name, so it is found through the temporary folder.
    EXPECT_EQ(0, ParseText(info, printerOption + L" /FU " + Quoted(busy)));
    EXPECT_EQ(L"", info.m_szModelID);
    CloseHandle(hWriter);
    EXPECT_FALSE(PathExists(TempFolder() + busy)) << "deleted after the failed read";

    // The same path is read again after the lock is released. The parse returns 1, and the record
    // is completed from the spooler, which fills in the driver name and port USB009.
    EXPECT_EQ(1, ParseText(info, printerOption + L" /FU " + Quoted(path)));
    EXPECT_EQ(L"from file", info.m_szModelID);
    EXPECT_EQ(setup.driver.Name(), info.m_szDriverName) << "completed after a good read";
    EXPECT_EQ(L"USB009", info.m_szPortName);
}

TEST(ParamFile, NestedFilesAreFollowedOnlySoDeep) {
    // Each file sets /J to its own 1-based number and names the next file. With a depth limit of
    // 3, for example, files 0 to 2 are read and deleted, J ends as "3", file 3 is only recorded in
    // m_szParamFile, and files 3 and 4 stay on disk.
    const int chain = CCmdLineInfo::kMaxParamFileDepth + 2;
    std::vector<std::wstring> paths;
    std::vector<std::unique_ptr<CTestFile>> cleanup;
    // All files are created first, because each file's text must name the path of the next one.
    for (int k = 0; k < chain; ++k) {
        paths.push_back(WriteParamFile(L"placeholder"));
        ASSERT_FALSE(paths.back().empty());
        cleanup.emplace_back(new CTestFile(paths.back()));
    }
    for (int k = 0; k < chain; ++k) {
        std::wstring text = L"/J \"" + std::to_wstring(k + 1) + L"\"";
        if (k + 1 < chain)
            text += L" /FU " + Quoted(paths[k + 1]);
        ASSERT_TRUE(WriteUtf16(paths[k], text, true));
    }
    CCmdLineInfo info;
    EXPECT_EQ(1, ParseText(info, L"/FU " + Quoted(paths[0])));
    EXPECT_EQ(std::to_wstring(CCmdLineInfo::kMaxParamFileDepth), info.m_szJ);
    EXPECT_EQ(paths[CCmdLineInfo::kMaxParamFileDepth], info.m_szParamFile)
        << "the name met too deep is kept, not read";
    for (int k = 0; k < chain; ++k)
        EXPECT_EQ(k >= CCmdLineInfo::kMaxParamFileDepth, PathExists(paths[k])) << "file " << k;
}

TEST(ParamFile, AFileThatNamesItselfEnds) {
    // Runs once without EF and once with EF inside the file. The self-reference must not recurse,
    // and the file survives only in the EF run, where iconFrom is not empty.
    for (const WCHAR* iconFrom : {L"", L" /EF \"HKCU\""}) {
        std::wstring path = WriteParamFile(L"placeholder");
        ASSERT_FALSE(path.empty());
        CTestFile cleanup(path);
        ASSERT_TRUE(WriteUtf16(path, L"/FU " + Quoted(path) + L" /P \"self\"" + iconFrom, true));
        CCmdLineInfo info;
        EXPECT_EQ(1, ParseText(info, L"/FU " + Quoted(path)));
        EXPECT_EQ(L"self", info.m_szPrinterName);
        EXPECT_EQ(iconFrom[0] != L'\0', PathExists(path)) << iconFrom;
    }
}

TEST(ParamFile, DeleteParamFileFindsTheFileHereOrInTheTemporaryFolder) {
    CCmdLineInfo info;
    std::wstring path = WriteParamFile(L"x");
    ASSERT_FALSE(path.empty());
    CTestFile cleanup(path);
    // Given a bare name, DeleteParamFile finds the file in the temporary folder, records that
    // folder in m_szTempPath and returns TRUE. A second call on the vanished file returns FALSE.
    EXPECT_TRUE(info.DeleteParamFile(FileName(path).c_str()));
    EXPECT_EQ(TempFolder(), info.m_szTempPath);
    EXPECT_FALSE(PathExists(path));
    EXPECT_FALSE(info.DeleteParamFile(FileName(path).c_str())) << "already gone";

    CTestDir dir;
    std::wstring elsewhere = dir.File(L"N_SPARAM.TMP");
    ASSERT_TRUE(WriteUtf16(elsewhere, L"x"));
    // A full path outside the temporary folder is deleted where it is.
    EXPECT_TRUE(info.DeleteParamFile(elsewhere.c_str()));
    EXPECT_FALSE(PathExists(elsewhere));
    // Empty, null and 300-character names all return FALSE.
    EXPECT_FALSE(info.DeleteParamFile(L""));
    EXPECT_FALSE(info.DeleteParamFile(nullptr));
    EXPECT_FALSE(info.DeleteParamFile(std::wstring(300, L'a').c_str())) << "path does not fit";
}

TEST(CompleteFromPrinter, TakesDriverAndPortFromTheSpooler) {
    TestPrinterSetup setup;
    ASSERT_TRUE(setup.Install("[Install]\r\n", "", L"USB007"));
    const std::wstring printer = setup.printer.Name();

    CCmdLineInfo info;
    // The printer name is set but the driver name is empty, so the spooler is asked. The port it
    // reports replaces the LPT9: already in the record.
    info.m_szPrinterName = printer;
    info.m_szPortName = L"LPT9:";
    EXPECT_EQ(1, info.CompleteFromPrinter());
    EXPECT_EQ(setup.driver.Name(), info.m_szDriverName);
    EXPECT_EQ(L"USB007", info.m_szPortName) << "the port is replaced too";

    // With both driver and port filled in, CompleteFromPrinter returns 1 and leaves them as given.
    info.m_szDriverName = L"Given";
    info.m_szPortName = L"Given:";
    EXPECT_EQ(1, info.CompleteFromPrinter()) << "both known: nothing asked";
    EXPECT_EQ(L"Given", info.m_szDriverName);

    CCmdLineInfo unknown;
    unknown.m_szPortName = L"LPT9:";
    // Without a printer name, or with one the spooler does not know, the result is 0 and the port
    // keeps its old value.
    EXPECT_EQ(0, unknown.CompleteFromPrinter()) << "no printer name";
    unknown.m_szPrinterName = UniqueName(L"No Such Printer");
    EXPECT_EQ(0, unknown.CompleteFromPrinter());
    EXPECT_EQ(L"LPT9:", unknown.m_szPortName) << "unchanged on failure";
    EXPECT_EQ(L"", unknown.m_szDriverName);

    // Parsing a /P option runs the same completion, so driver and port come from the spooler
    // without a separate call.
    CCmdLineInfo parsed((L"/P " + Quoted(printer) + L" /M \"m\"").c_str());
    EXPECT_EQ(setup.driver.Name(), parsed.m_szDriverName) << "parsing completes the record";
    EXPECT_EQ(L"USB007", parsed.m_szPortName);
}

TEST(CompleteModelID, KeepsAGivenIdAndNeedsADriverOtherwise) {
    CCmdLineInfo info;
    // An empty record gives 0. A driver name alone is not enough, because there is no printer name
    // to look up.
    EXPECT_EQ(0, info.CompleteModelID());
    info.m_szDriverName = L"Some Driver";
    EXPECT_EQ(0, info.CompleteModelID()) << "no printer to ask";
    info.m_szModelID = L"MID";
    // A model ID that is already present makes the call succeed at once, whatever else the record
    // holds.
    EXPECT_EQ(1, info.CompleteModelID());
}

TEST(CompleteModelID, ComesFromTheDriversSettings) {
    CDriverKeySetup setup;
    ASSERT_TRUE(setup.Install());
    // The driver settings hold ModelID, which parsing copies into the record when /M is absent.
    ASSERT_TRUE(setup.SetValues({{L"ModelID", L"NV-MODEL-7"}}));

    CCmdLineInfo parsed((L"/P " + Quoted(setup.PrinterName())).c_str());
    EXPECT_EQ(L"NV-MODEL-7", parsed.m_szModelID) << "parsing completes the model ID";

    CCmdLineInfo given((L"/P " + Quoted(setup.PrinterName()) + L" /M \"MINE\"").c_str());
    EXPECT_EQ(L"MINE", given.m_szModelID) << "a given model ID is kept";

    // Once the settings are rewritten with an InstallPath value, no model ID is found, and a later
    // CompleteModelID still returns 0.
    ASSERT_TRUE(setup.SetValues({{L"InstallPath", L"C:\\X"}}));
    CCmdLineInfo none((L"/P " + Quoted(setup.PrinterName())).c_str());
    EXPECT_EQ(L"", none.m_szModelID);
    EXPECT_EQ(0, none.CompleteModelID());
}
