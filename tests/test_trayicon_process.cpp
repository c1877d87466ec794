// TrayIcon.exe as a process: its debug log, its command line and parameter files.
#include "support/TestDebugLog.h"
#include "support/TestFiles.h"
#include "support/TestNames.h"
#include "support/TestProcess.h"
#include "support/TestSpooler.h"
#include "support/TestText.h"

#include <gtest/gtest.h>
#include <cstdio>
#include <regex>
#include <string>
#include <vector>

namespace {

// The seven values TrayIcon.exe logs about its command line; the three ints are logged as decimal
// numbers, so a flag of 1 appears as "1".
struct Record {
    std::string printer, driver, port, model;
    int iconFrom, remove, iconInstall;
};

// Builds the exact payloads of a logged record in their fixed order: printer, driver, port, model,
// then the three numbers; the tests compare them line for line against the log.
std::vector<std::string> RecordLines(const Record& r) {
    return {"cmdInfo.m_szPrinterName : " + r.printer,
            "cmdInfo.m_szDriverName : " + r.driver,
            "cmdInfo.m_szPortName : " + r.port,
            "cmdInfo.m_szModelID : " + r.model,
            "cmdInfo.m_IconFrom : " + std::to_string(r.iconFrom),
            "cmdInfo.m_fRemove : " + std::to_string(r.remove),
            "cmdInfo.m_fIconInstall : " + std::to_string(r.iconInstall)};
}

// Every line a start-up that ends after identifying the printer writes.
std::vector<std::string> StartUpLines(const std::wstring& cmdLine, const Record* record) {
    // The expected log opens with these three payloads, and the command line is narrowed to the
    // log's byte text.
    std::vector<std::string> lines = {"***** LOG START ******", "CTrayIconApp::InitInstance",
                                      "CmdLine : " + Narrow(cmdLine)};
    // A null record stands for a start-up that ends before the record is logged, so only the
    // opening lines and LOG END are expected.
    if (record != nullptr)
        for (const std::string& line : RecordLines(*record))
            lines.push_back(line);
    lines.push_back("***** LOG END ******");
    return lines;
}

// Each test gets two fresh folders: m_temp serves as the child's temporary folder, which holds the
// log and the parameter files, and m_cwd is its current directory, kept apart so a test can show
// that a file is looked up in the temporary folder.
class TrayIconProcess : public ::testing::Test {
protected:
    // Runs TrayIcon.exe with this test's own temporary folder.
    ChildResult Run(const std::wstring& args) {
        // The child gets m_temp as its temporary folder, the same folder that LogPath and
        // WriteParamFile use.
        ChildOptions options = WithTempFolder(m_temp.Path());
        options.currentDir = m_cwd.Path();
        ChildResult result = RunTrayIcon(args, options);
        // These checks don't stop the test, so a failed run still returns its result and the later
        // expectations report what was logged.
        EXPECT_TRUE(result.started);
        EXPECT_TRUE(result.finished) << "within the time limit";
        // Every run in these tests, including those with an unknown printer or a missing file, is
        // expected to exit with code 0.
        EXPECT_EQ(0u, result.exitCode);
        return result;
    }
    std::wstring LogPath() const { return LogPathIn(m_temp.Path()); }
    // The payloads of the start-up up to the main frame's: an identified printer goes on into
    // the frame (whose lines the frame's own tests check), the rest of the log is left out.
    std::vector<std::string> Payloads(DWORD pid) const {
        std::vector<std::string> payloads;
        bool inFrame = false;
        // Only this process id's lines are read, so earlier runs appended to the same log don't
        // mix in.
        for (const std::string& line : ReadLogLines(LogPath(), pid)) {
            std::string payload = LogPayload(line);
            // inFrame switches on at CMainFrame::StartUp, stays on through the frame's lines and
            // switches off again at LOG END, so LOG END itself is kept. Example: LOG START,
            // InitInstance, CmdLine, record, CMainFrame::StartUp, frame lines, LOG END gives
            // everything up to the record, then LOG END.
            inFrame =
                (inFrame || payload == "CMainFrame::StartUp") && payload != "***** LOG END ******";
            if (!inFrame)
                payloads.push_back(payload);
        }
        return payloads;
    }
    std::wstring WriteParamFile(const std::wstring& text) const {
        std::wstring name = UniqueName(L"N_S") + L".TMP";
        return WriteUtf16(m_temp.File(name), text, true) ? name : std::wstring();
    }

    CTestDir m_temp, m_cwd;
};

} // namespace

// The switch is tried in three states: set to 0, removed, and replaced by an eight-byte REG_BINARY
// value; none of them may produce a log file.
TEST_F(TrayIconProcess, WritesNoLogWhileTheSwitchIsOff) {
    CLogSwitch logSwitch(0);
    // Binary data whose first byte is 1 must still not switch logging on.
    const BYTE eightBytes[8] = {1, 0, 0, 0, 0, 0, 0, 0};
    for (int state = 0; state < 3; ++state) {
        if (state == 1) {
            ASSERT_TRUE(logSwitch.Remove());
        } else if (state == 2) {
            ASSERT_TRUE(logSwitch.SetRaw(REG_BINARY, eightBytes, 8));
        }
        // The printer need not exist here; the test only checks that no log is written.
        Run(L"/P \"Prn\" /M \"MID\"");
        EXPECT_FALSE(PathExists(LogPath())) << "state " << state;
    }
}

TEST_F(TrayIconProcess, LogsEveryLineInTheExactFormat) {
    TestPrinterSetup setup;
    // USB004 is expected in the record even though the command line names no port, so the port
    // must come from the installed printer.
    ASSERT_TRUE(setup.Install("[Install]\r\n", "", L"USB004"));
    CLogSwitch logSwitch(1);
    // /I is expected to appear as m_fIconInstall 1 in the record.
    const std::wstring cmdLine = L"/P " + Quoted(setup.printer.Name()) + L" /M \"MID-1\" /I";
    ChildResult result = Run(cmdLine);

    char pid[16];
    // The prefix starts with the process id as at least four upper-case hex digits and a
    // semicolon; pid 300, for example, gives "012C;".
    snprintf(pid, sizeof(pid), "%04lX;", static_cast<unsigned long>(result.pid));
    // After the id come the minutes right-aligned in five places, seconds 00 to 59, a dot, three
    // digits of milliseconds and "; ", for example "012C;    3:07.045; ".
    const std::regex prefix(std::string("^") + pid + "[ 0-9]{4}[0-9]:[0-5][0-9]\\.[0-9]{3}; ");
    // Read without a pid, so every line in the file is checked, and in a fresh folder those are
    // only this run's lines.
    std::vector<std::string> lines = ReadLogLines(LogPath());
    for (const std::string& line : lines)
        EXPECT_TRUE(std::regex_search(line, prefix)) << line;
    Record record = {
        Narrow(setup.printer.Name()), Narrow(setup.driver.Name()), "USB004", "MID-1", 0, 0, 1};
    EXPECT_EQ(StartUpLines(cmdLine, &record), Payloads(result.pid));

    std::string bytes;
    ASSERT_TRUE(ReadBytes(LogPath(), bytes));
    // lineEnds counts only the line feeds that follow a carriage return; the k > 0 test keeps a
    // feed at the very first byte from reading before the buffer.
    size_t lineFeeds = 0, lineEnds = 0;
    for (size_t k = 0; k < bytes.size(); ++k)
        if (bytes[k] == '\n') {
            ++lineFeeds;
            lineEnds += k > 0 && bytes[k - 1] == '\r';
        }
    // One line feed per line read means no line lacks its terminator, including the last.
    EXPECT_EQ(lines.size(), lineFeeds);
    EXPECT_EQ(lineFeeds, lineEnds) << "every line ends in CR LF";

    // /R runs against the existing log, so the first run's lines must still be there under its
    // pid.
    ChildResult second = Run(L"/R");
    EXPECT_EQ(lines.size(), ReadLogLines(LogPath(), result.pid).size())
        << "appended, not truncated";
    EXPECT_EQ(StartUpLines(L"/R", nullptr), Payloads(second.pid))
        << "no driver, so no registry helper: start-up ends before the record";
}

TEST_F(TrayIconProcess, IdentifiesARealPrinterAndEndsWithExitCodeZero) {
    TestPrinterSetup setup;
    ASSERT_TRUE(setup.Install("[Install]\r\n", "", L"USB005"));
    CLogSwitch logSwitch(1);
    const std::wstring printer = setup.printer.Name();
    const std::string driver = Narrow(setup.driver.Name());
    const std::wstring withDriver = L" /D " + Quoted(setup.driver.Name());

    const std::wstring cmdLine = L"/P " + Quoted(printer) + L" /M \"MID\"";
    ChildResult known = Run(cmdLine);
    Record record = {Narrow(printer), driver, "USB005", "MID", 0, 0, 0};
    EXPECT_EQ(StartUpLines(cmdLine, &record), Payloads(known.pid));

    // The printer doesn't exist, so its driver comes from /D and the port stays empty because
    // there is no printer to read it from.
    const std::wstring missing = UniqueName(L"No Such Printer");
    const std::wstring unknownLine = L"/P " + Quoted(missing) + L" /M \"MID\"" + withDriver;
    ChildResult unknown = Run(unknownLine);
    Record unknownRecord = {Narrow(missing), driver, "", "MID", 0, 0, 0};
    EXPECT_EQ(StartUpLines(unknownLine, &unknownRecord), Payloads(unknown.pid))
        << "ends after the pause, exit code 0";

    // With no /P the printer name is logged empty, and the empty /O gives an empty port; the
    // driver still comes from /D.
    const std::wstring namelessLine = L"/M \"MID\" /O \"\"" + withDriver;
    ChildResult nameless = Run(namelessLine);
    Record empty = {"", driver, "", "MID", 0, 0, 0};
    EXPECT_EQ(StartUpLines(namelessLine, &empty), Payloads(nameless.pid));

    ChildResult noModel = Run(L"/P " + Quoted(printer));
    EXPECT_EQ(StartUpLines(L"/P " + Quoted(printer), nullptr), Payloads(noModel.pid))
        << "no model ID: start-up ends before the record is logged";

    const std::wstring noHelperLine = L"/P " + Quoted(missing) + L" /M \"MID\"";
    ChildResult noHelper = Run(noHelperLine);
    EXPECT_EQ(StartUpLines(noHelperLine, nullptr), Payloads(noHelper.pid))
        << "no driver, so no registry helper: start-up ends at once";
}

// Milliseconds of a log line's time stamp ("%5u:%02u.%03u" after the process id).
long LineTimeMs(const std::string& line) {
    unsigned minutes = 0, seconds = 0, ms = 0;
    // The time stamp follows the first semicolon, the one after the process id; %u skips the
    // blanks that right-align the minutes.
    size_t semicolon = line.find(';');
    // Returns -1 when there is no semicolon or fewer than three numbers parse.
    if (semicolon == std::string::npos ||
        sscanf(line.c_str() + semicolon + 1, "%u:%u.%u", &minutes, &seconds, &ms) != 3)
        return -1;
    // Example: "    3:07.045" gives (3*60+7)*1000+45 = 187045.
    return static_cast<long>((minutes * 60 + seconds) * 1000 + ms);
}

// The pause sits after the record is logged and before the printer is identified: started by
// the machine-wide auto-start, 2000 ms pass between the last record line and the end.
TEST_F(TrayIconProcess, PausesAfterLoggingTheRecord) {
    TestPrinterSetup setup;
    ASSERT_TRUE(setup.Install("[Install]\r\n", "", L"USB007"));
    CLogSwitch logSwitch(1);
    const std::wstring missing = UniqueName(L"No Such Printer");
    // /EF HKLM is the machine-wide auto-start; the printer is missing, so the process ends after
    // the pause.
    const std::wstring cmdLine =
        L"/P " + Quoted(missing) + L" /M \"MID\" /EF HKLM /D " + Quoted(setup.driver.Name());
    ChildResult result = Run(cmdLine);
    std::vector<std::string> lines = ReadLogLines(LogPath(), result.pid);
    // A start-up without a record has four lines, and the seven record lines make eleven: LOG
    // START, InitInstance, CmdLine, the record, then LOG END, which puts m_fIconInstall second to
    // last.
    ASSERT_EQ(StartUpLines(cmdLine, nullptr).size() + 7, lines.size());
    const size_t lastRecord = lines.size() - 2;
    EXPECT_EQ("cmdInfo.m_fIconInstall : 0", LogPayload(lines[lastRecord]));
    // before runs from the CmdLine line to the last record line, and pause from there to LOG END;
    // the bounds of 1900 and 3500 leave slack around the expected 2000 ms.
    const long before = LineTimeMs(lines[lastRecord]) - LineTimeMs(lines[2]);
    const long pause = LineTimeMs(lines.back()) - LineTimeMs(lines[lastRecord]);
    EXPECT_LT(before, 1500) << "no pause before the record";
    EXPECT_GE(pause, 1900) << "the pause follows the record";
    EXPECT_LT(pause, 3500);
}

TEST_F(TrayIconProcess, ReadsAParameterFileFromTheTemporaryFolderAndDeletesIt) {
    CLogSwitch logSwitch(1);
    TestPrinterSetup setup;
    ASSERT_TRUE(setup.Install("[Install]\r\n"));
    const std::wstring driver = setup.driver.Name();
    // Each option in the file carries its value's length after the letter: /P9 takes the nine
    // characters Prn "B" 1 between the outer quotes, so the inner quotes stay in the name, and /M6
    // takes MID-/2 whole even though it holds a slash.
    const std::wstring text = L"/P9 \"Prn \"B\" 1\"\n/O5 \"LPT1:\"\n/M6 \"MID-/2\"\n/E\n/D" +
                              std::to_wstring(driver.size()) + L" " + Quoted(driver);
    const std::wstring name = WriteParamFile(text);
    ASSERT_FALSE(name.empty());
    // The file exists only in the temporary folder, not in the current directory, so the child
    // must look the bare name up there.
    ASSERT_FALSE(PathExists(m_cwd.File(name)));

    const std::wstring cmdLine = L"/FU " + Quoted(name);
    ChildResult result = Run(cmdLine);
    Record record = {"Prn \"B\" 1", Narrow(driver), "LPT1:", "MID-/2", 0, 0, 0};
    EXPECT_EQ(StartUpLines(cmdLine, &record), Payloads(result.pid));
    EXPECT_FALSE(PathExists(m_temp.File(name))) << "read without EF: deleted";

    const std::wstring kept = WriteParamFile(text);
    // Adding /EF HKCU is expected to change only m_IconFrom, which becomes 1.
    const std::wstring autoStart = L"/EF HKCU /FU " + Quoted(kept);
    ChildResult fromAutoStart = Run(autoStart);
    record.iconFrom = 1;
    EXPECT_EQ(StartUpLines(autoStart, &record), Payloads(fromAutoStart.pid));
    EXPECT_FALSE(PathExists(m_temp.File(kept)))
        << "read and kept, then deleted by the auto-start clean-up: the printer is not there";
}

TEST_F(TrayIconProcess, AnUnreadableParameterFileLeavesTheCommandLineOptions) {
    TestPrinterSetup setup;
    ASSERT_TRUE(setup.Install("[Install]\r\n", "", L"USB006"));
    CLogSwitch logSwitch(1);
    const std::wstring name = WriteParamFile(L"/M \"from file\"");
    ASSERT_FALSE(name.empty());
    // Opened with share mode 0, so the child can't open the file while this handle is held; the
    // handle is closed only after the run.
    HANDLE hLock = CreateFileW(m_temp.File(name).c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING,
                               FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(INVALID_HANDLE_VALUE, hLock);
    const std::wstring cmdLine =
        L"/P " + Quoted(setup.printer.Name()) + L" /M \"cmd\" /FU " + Quoted(name);
    ChildResult result = Run(cmdLine);
    CloseHandle(hLock);
    EXPECT_EQ(StartUpLines(cmdLine, nullptr), Payloads(result.pid))
        << "the record is not completed from the printer, so no driver and no registry helper";
    // A file that couldn't be read is left in place.
    EXPECT_TRUE(PathExists(m_temp.File(name)));

    // A named file that doesn't exist is expected to end the start-up the same way.
    const std::wstring missing = L"/P \"x\" /FU \"N_SMISSING.TMP\"";
    ChildResult noFile = Run(missing);
    EXPECT_EQ(StartUpLines(missing, nullptr), Payloads(noFile.pid));
}
