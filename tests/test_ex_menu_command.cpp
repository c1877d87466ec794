// Choosing an extension entry: a utility call on the worker, the driver update through the
// shell, or a program started with the printer handed over in a parameter file.
#include "menu/DriverUpdateCommand.h"
#include "menu/ExMenuCommand.h"
#include "utility/UtyCall.h"

#include "support/EntryProgramCalls.h"
#include "support/TestDriverKey.h"
#include "support/TestFiles.h"
#include "support/TestNames.h"
#include "support/TestText.h"
#include "support/UtyDllCalls.h"

#include <gtest/gtest.h>

namespace {

// The process start the frame uses: the command line as it is, nothing waited for.
BOOL CreateProcessFrom(WCHAR* pszCommandLine) {
    // Only the process start is checked here: both handles are closed at once, so nothing is
    // waited for and repeated choices leak no handles.
    STARTUPINFOW si = {};
    si.cb = sizeof(si);
    PROCESS_INFORMATION pi = {};
    if (!CreateProcessW(nullptr, pszCommandLine, nullptr, nullptr, FALSE, 0, nullptr, nullptr, &si,
                        &pi))
        return FALSE;
    CloseHandle(pi.hThread);
    CloseHandle(pi.hProcess);
    return TRUE;
}

// Each test starts from a driver installed on port USB007, a profile whose M1 section names the
// utility, and copies of the entry program as TOOL.EXE and upd\SETUP.EXE.
class ExMenuCommand : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(m_driver.Install(L"USB007"));
        m_profile = m_dir.File(L"PRODUCT.INI");
        // The section name matches the model "M1" that Choose passes in the context.
        ASSERT_TRUE(WriteBytes(m_profile, "[M1]\r\nUTILITY=UTY\r\n"));
        m_tool = m_dir.File(L"TOOL.EXE");
        m_setupExe = m_dir.File(L"upd\\SETUP.EXE");
        // The upd folder must exist before SETUP.EXE is copied into it, or CopyFileW fails.
        ASSERT_TRUE(CreateDirectoryW(m_dir.File(L"upd").c_str(), nullptr));
        ASSERT_TRUE(CopyFileW(EntryProgramPath().c_str(), m_tool.c_str(), FALSE));
        ASSERT_TRUE(CopyFileW(EntryProgramPath().c_str(), m_setupExe.c_str(), FALSE));
        // Seeding the port with OLDPORT lets a test tell whether the command refreshed it from the
        // spooler (USB007) or left it alone.
        wcscpy(m_port, L"OLDPORT");
    }
    void Configure(const SetupValues& menu) {
        // DriverUpdateName points at upd\SETUP.EXE, whose folder the driver-update template
        // expands into.
        ASSERT_TRUE(m_driver.SetValues({{L"Profile", m_profile}, {L"DriverUpdateName", m_setupExe}},
                                       {}, menu));
    }
    void Choose(int id) {
        // Each start through the frame's process hook is recorded before it is attempted, so a
        // start that fails still shows up in m_commandLines; shell starts bypass the hook and
        // leave it empty.
        ExMenuCommandContext context = {m_driver.PrinterName().c_str(),
                                        L"M1",
                                        m_driver.DriverName().c_str(),
                                        m_port,
                                        TRAY_MAX_PATH,
                                        &m_uty,
                                        [this](WCHAR* pszCommandLine) {
                                            m_commandLines.push_back(pszCommandLine);
                                            return CreateProcessFrom(pszCommandLine);
                                        }};
        OnUniAux(id, context);
    }

    CTestDir m_dir;
    CDriverKeySetup m_driver;
    std::wstring m_profile, m_tool, m_setupExe;
    WCHAR m_port[TRAY_MAX_PATH];
    CUtyCall m_uty;
    std::vector<std::wstring> m_commandLines;
};

} // namespace

// Only the first %s takes the folder and %% becomes %; every other % sequence stays as written,
// e.g. "%s%s" gives the folder followed by a literal "%s".
TEST(DriverUpdateTemplate, ExpandsTheFirstStringAndDoubledPercentOnly) {
    const wchar_t* folder = L"C:\\Drv\\upd\\";
    struct Case {
        const wchar_t* text;
        const wchar_t* expanded;
    } cases[] = {
        {L"%sSETUP.EXE /M /Q", L"C:\\Drv\\upd\\SETUP.EXE /M /Q"},
        {L"%sSETUP.EXE /P 100%%", L"C:\\Drv\\upd\\SETUP.EXE /P 100%"},
        {L"%s%s", L"C:\\Drv\\upd\\%s"},
        {L"%d%sA.EXE", L"%dC:\\Drv\\upd\\A.EXE"},
        {L"%n%sA.EXE", L"%nC:\\Drv\\upd\\A.EXE"},
        {L"%", L"%"},
        {L"%sA.EXE /x %", L"C:\\Drv\\upd\\A.EXE /x %"},
        {L"%%s", L"%s"},
        {L"%ls %S %x %p %*d", L"%ls %S %x %p %*d"},
        {L"SETUP.EXE", L"SETUP.EXE"},
        {L"", L""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.expanded, ExpandDriverUpdateTemplate(c.text, folder)) << Narrow(c.text);
    // A null template gives an empty result, and a null folder turns %s into nothing.
    EXPECT_EQ(L"", ExpandDriverUpdateTemplate(nullptr, folder));
    EXPECT_EQ(L"A.EXE", ExpandDriverUpdateTemplate(L"%sA.EXE", nullptr));
}

// The program is everything before the first '/' with trailing blanks dropped; the arguments start
// at that slash, so "C:/x/SETUP.EXE /M" gives the program "C:".
TEST(DriverUpdateTemplate, TheCommandIsCutAtItsFirstSlash) {
    struct Case {
        const wchar_t* command;
        const wchar_t* program;
        const wchar_t* arguments;
    } cases[] = {
        {L"C:\\Drv\\upd\\SETUP.EXE /M /Q", L"C:\\Drv\\upd\\SETUP.EXE", L"/M /Q"},
        {L"C:\\Drv\\upd\\SETUP.EXE \t /M", L"C:\\Drv\\upd\\SETUP.EXE", L"/M"},
        {L"C:\\Drv\\upd\\SETUP.EXE", L"C:\\Drv\\upd\\SETUP.EXE", L""},
        {L"/M", L"", L"/M"},
        {L"C:/x/SETUP.EXE /M", L"C:", L"/x/SETUP.EXE /M"},
        {L"", L"", L""},
    };
    for (const Case& c : cases) {
        std::wstring program, arguments;
        SplitDriverUpdateCommand(c.command, &program, &arguments);
        EXPECT_EQ(c.program, program) << Narrow(c.command);
        EXPECT_EQ(c.arguments, arguments) << Narrow(c.command);
    }
}

TEST(ProgramEntry, TheParameterFileCarriesTheArgumentsAndTheFourNames) {
    const PrinterNames names = {L"P1", L"M1", L"D1", L"USB001"};
    // Each name sits on its own line after its switch and in quotes, joined by \n with no trailing
    // newline.
    EXPECT_EQ(L"MENU\n/P \"P1\"\n/M \"M1\"\n/D \"D1\"\n/O \"USB001\"",
              MakeEntryParamText(L"MENU", names));
}

TEST_F(ExMenuCommand, AProgramEntryGetsItsParameterFile) {
    CEntryProgramRecording recording;
    // The program part ends at the first blank; the rest, "MENU  x" with both blanks, goes into
    // the parameter file, and the program is given only /FU and that file's quoted path.
    Configure({{L"930", m_tool + L" MENU  x"}});
    Choose(930);
    ASSERT_EQ(1u, m_commandLines.size());
    ASSERT_TRUE(recording.WaitForStarts(1));
    const EntryProgramStart start = recording.Starts()[0];
    EXPECT_EQ(m_tool, start.exe);
    EXPECT_EQ(m_tool + L" /FU \"" + start.paramFile + L"\"", start.cmdLine);
    const std::wstring expected = L"MENU  x\n/P \"" + m_driver.PrinterName() +
                                  L"\"\n/M \"M1\"\n"
                                  L"/D \"" +
                                  m_driver.DriverName() + L"\"\n/O \"USB007\"";
    // The file is written as UTF-16 text.
    EXPECT_EQ(Utf16Bytes(expected), start.fileBytes);
    EXPECT_STREQ(L"USB007", m_port) << "the port is refreshed from the spooler";
    EXPECT_TRUE(PathExists(start.paramFile)) << "the file is left for the program";
    // The file is left behind for the started program, so the test removes it itself.
    DeleteFileW(start.paramFile.c_str());
}

TEST_F(ExMenuCommand, AProgramWithoutArgumentsStartsUnchanged) {
    CEntryProgramRecording recording;
    Configure({{L"931", m_tool}});
    Choose(931);
    ASSERT_TRUE(recording.WaitForStarts(1));
    EXPECT_EQ(m_tool, recording.Starts()[0].cmdLine);
    // With no arguments, neither /FU nor a parameter file is added.
    EXPECT_EQ(L"", recording.Starts()[0].paramFile);
}

TEST_F(ExMenuCommand, NothingStartedLeavesNoParameterFile) {
    // The program part ends at the first blank: "<dir>\Program" does not exist.
    Configure({{L"932", m_dir.File(L"Program Files\\TOOL.EXE MENU")}});
    Choose(932);
    ASSERT_EQ(1u, m_commandLines.size());
    const std::wstring& commandLine = m_commandLines[0];
    EXPECT_EQ(0u, commandLine.find(m_dir.File(L"Program /FU \"")));
    const size_t open = commandLine.find(L'"');
    // The path lies between the first quote and the closing quote that ends the command line.
    const std::wstring file = commandLine.substr(open + 1, commandLine.size() - open - 2);
    EXPECT_FALSE(PathExists(file)) << Narrow(file);
}

// Only 930 is configured; choosing the other ids starts nothing and leaves the port unrefreshed.
TEST_F(ExMenuCommand, EntriesWithoutParameterDoNothing) {
    Configure({{L"930", m_tool}});
    for (int id : {920, 919, 999, 1000})
        Choose(id);
    EXPECT_TRUE(m_commandLines.empty());
    EXPECT_STREQ(L"OLDPORT", m_port);
}

TEST_F(ExMenuCommand, TheDriverUpdateOpensThroughTheShell) {
    CEntryProgramRecording recording;
    Configure({{L"940", L"%sSETUP.EXE /M /Q"}});
    Choose(940);
    ASSERT_TRUE(recording.WaitForStarts(1));
    const EntryProgramStart start = recording.Starts()[0];
    // The shell runs the file the template names, so only the end of its command line is compared.
    EXPECT_EQ(m_setupExe, start.exe);
    const std::wstring tail = L" /M /Q";
    ASSERT_GE(start.cmdLine.size(), tail.size());
    EXPECT_EQ(tail, start.cmdLine.substr(start.cmdLine.size() - tail.size()))
        << Narrow(start.cmdLine);
    // A driver-update start never passes through the process hook.
    EXPECT_TRUE(m_commandLines.empty());
}

TEST_F(ExMenuCommand, AStoredLowerCaseNameIsAProgramNotADriverUpdate) {
    CEntryProgramRecording recording;
    // "setup.exe" in lower case is not the driver-update entry for the command: a program.
    Configure({{L"941", m_dir.File(L"upd\\setup.exe")}});
    Choose(941);
    ASSERT_EQ(1u, m_commandLines.size());
    ASSERT_TRUE(recording.WaitForStarts(1));
}

TEST_F(ExMenuCommand, AUtilityCallWinsOverTheDriverUpdate) {
    CUtyDllRecording calls;
    CEntryProgramRecording starts;
    // The parameter holds both the "UTILITY" text and the driver-update file name.
    Configure({{L"950", UtyDllPath() + L" /U2 SETUP.EXE"}});
    Choose(950);
    ASSERT_TRUE(calls.WaitForCalls(1, true));
    std::vector<UtyDllCall> made = calls.Calls();
    ASSERT_EQ(1u, made.size());
    EXPECT_EQ("UtCleanHeadW", made[0].function);
    EXPECT_EQ(m_driver.PrinterName(), made[0].args[0]);
    // The utility call runs on a thread other than the one making the choice.
    EXPECT_NE(GetCurrentThreadId(), made[0].threadId);
    // The pause gives any stray program or driver-update start time to appear before the checks
    // that none happened.
    Sleep(200);
    EXPECT_TRUE(starts.Starts().empty());
    EXPECT_TRUE(m_commandLines.empty());
}
