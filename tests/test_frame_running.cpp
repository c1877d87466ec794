// TrayIcon.exe running for an installed printer, as a user and the product's other programs see
// it: its hidden window, its icon on the screen, the status-window program it starts, its
// message boxes, its timers and the clean-up when its printer goes away.
#include "frame/MainFrame.h"
#include "support/RecordFile.h"
#include "support/TestDebugLog.h"
#include "support/TestFiles.h"
#include "support/TestMessageBox.h"
#include "support/TestNames.h"
#include "support/TestProcess.h"
#include "support/TestProduct.h"
#include "support/TestRegistry.h"
#include "support/TestScreen.h"
#include "support/TestText.h"
#include "support/TestTrayWindow.h"

#include <gtest/gtest.h>
#include <shellapi.h>
#include <algorithm>
#include <string>
#include <vector>

namespace {

const DWORD kStartMs = 15000;
// Both message-box tests search for boxes with this caption.
const wchar_t kCaption[] = L"NIVRO Orvane 3";

class RunningTray : public ::testing::Test {
protected:
    void Install(const ProductOptions& options = ProductOptions()) {
        ASSERT_TRUE(m_product.Install(options));
    }
    ChildOptions Options() const {
        ChildOptions options = WithTempFolder(m_temp.Path());
        options.env.push_back({L"STATUSWIN_CALL_LOG", m_statusLog});
        options.currentDir = m_temp.Path();
        return options;
    }
    std::wstring PrinterArgs() const { return L"/P " + Quoted(m_product.PrinterName()); }
    bool Start(CTestProcess& process, const std::wstring& args) {
        return process.Start(TrayIconPath(), args, Options());
    }
    // Starts an instance for the printer and waits until its icon shows the colour.
    // Says which step failed, so that a rare failure can be told apart later.
    HWND StartShowing(CTestProcess& process, COLORREF colour, const std::wstring& extra = L"") {
        // Each failure reports its step and returns nullptr, so the caller's ASSERT_NE ends the
        // test with the reason already logged.
        if (!Start(process, PrinterArgs() + extra)) {
            ADD_FAILURE() << "the process did not start";
            return nullptr;
        }
        HWND hWnd = WaitForTrayWindow(process.Pid(), kStartMs);
        if (hWnd == nullptr) {
            ADD_FAILURE() << "no tray window; the process "
                          << (process.Wait(0) == STILL_ACTIVE
                                  ? "runs"
                                  : "ended with " + std::to_string(process.Wait(0)));
            return nullptr;
        }
        if (!WaitForTrayIconColour(colour, true, kStartMs)) {
            ADD_FAILURE() << "the icon's colour did not show: " << CountTrayIconPixels(colour)
                          << " of its pixels";
            return nullptr;
        }
        return hWnd;
    }
    // Closes the instance as the menu or another instance would, and waits for its end.
    void Close(CTestProcess& process, HWND hWnd) {
        // Posted rather than sent, so the test does not block on the instance; the 10 s wait
        // covers its clean-up.
        PostMessageW(hWnd, WM_CLOSE, 0, 0);
        EXPECT_EQ(0u, process.Wait(10000)) << "ends with exit code 0 after WM_CLOSE";
    }
    // The records of the status-window stand-in: (command line, parameter-file bytes).
    std::vector<std::pair<std::wstring, std::wstring>> StatusCalls(size_t atLeast) const {
        std::vector<std::pair<std::wstring, std::wstring>> calls;
        // Polls up to 500 times at 20 ms, about 10 s, rereading the whole file each time until it
        // holds atLeast records; StatusCalls(0) returns after the first read.
        for (int tries = 0; tries < 500; ++tries) {
            calls.clear();
            std::string bytes;
            if (ReadBytes(m_statusLog, bytes)) {
                // The file is UTF-16, two bytes per character; an odd last byte of a half-written
                // file is dropped.
                std::wstring text(reinterpret_cast<const wchar_t*>(bytes.data()), bytes.size() / 2);
                size_t pos = 0;
                // Records follow one another as cmdline=<line>\nfile=<bytes>. For
                // cmdline=A\nfile=B\ncmdline=..., lineEnd is 9 and fileEnd is 16, so the command
                // line is substr(8, 1) = A, the file part is substr(15, 1) = B, and pos moves on
                // to 17.
                while (text.compare(pos, 8, L"cmdline=") == 0) {
                    size_t lineEnd = text.find(L"\nfile=", pos);
                    size_t fileEnd = text.find(L"\ncmdline=", lineEnd);
                    // For the last record the file part stops one character before the end of the
                    // text, so a line break that ends the file is left out.
                    fileEnd = fileEnd == std::wstring::npos ? text.size() - 1 : fileEnd;
                    calls.push_back({text.substr(pos + 8, lineEnd - pos - 8),
                                     text.substr(lineEnd + 6, fileEnd - lineEnd - 6)});
                    pos = fileEnd + 1;
                }
            }
            if (calls.size() >= atLeast)
                break;
            Sleep(20);
        }
        return calls;
    }
    // A parameter file as the auto-start entry names it, for this test's printer.
    std::wstring WriteParamFile() const {
        const std::wstring& p = m_product.PrinterName();
        const std::wstring path = m_temp.File(UniqueName(L"N_S") + L".TMP");
        // The number after /P is p.size(), the length of the bare name, not of its quoted form. An
        // empty path returned means the write failed.
        return WriteUtf16(path, L"/P" + std::to_wstring(p.size()) + L" " + Quoted(p), true)
                   ? path
                   : std::wstring();
    }
    // The product installed and an instance running with an auto-start value that names a new
    // parameter file.
    HWND InstallAndStartWithAutoStartValue(CTestProcess& process, std::wstring* pParamFile) {
        // Any failed step returns nullptr; the run value names the parameter file, the form an
        // auto-start entry uses.
        if (!m_product.Install())
            return nullptr;
        *pParamFile = WriteParamFile();
        return m_product.AddRunValue(*pParamFile) ? StartShowing(process, kResIconColours[0])
                                                  : nullptr;
    }
    // The tick of the process's first mask check written after the tick, waiting for it; 0 when
    // none came in time.
    DWORD WaitForMaskCheckAfter(DWORD pid, DWORD after) const {
        DWORD found = 0;
        // The signed difference keeps ticks in order across a GetTickCount wrap: with after at
        // 0xFFFFFF00 and a line at 0x10, the difference is 0x110, not negative, so that line
        // counts.
        WaitUntil(
            [&] {
                for (const std::string& line : ReadLogLines(LogPathIn(m_temp.Path()), pid))
                    if (LogPayload(line) == "CMainFrame::OnTimer : Mask check" &&
                        static_cast<LONG>(LogTick(line) - after) >= 0)
                        return (found = LogTick(line)) != 0;
                return false;
            },
            MASK_CHECK_MS + 2000);
        return found;
    }
    std::wstring StatusParams(bool preferences) const {
        const std::wstring& p = m_product.PrinterName();
        const std::wstring& o = m_product.Port();
        const std::wstring& m = m_product.ModelID();
        // The exact parameter file: /P, /O and /M lines, each with its value's length and the
        // quoted value, then /E for preferences only, then one NUL. For printer P1, port USB001
        // and model M, the lines start /P2, /O6 and /M1, each ending in a line break.
        return L"/P" + std::to_wstring(p.size()) + L" " + Quoted(p) + L"\n/O" +
               std::to_wstring(o.size()) + L" " + Quoted(o) + L"\n/M" + std::to_wstring(m.size()) +
               L" " + Quoted(m) + L"\n" + (preferences ? L"/E" : L"") + std::wstring(1, L'\0');
    }

    CTestDir m_temp;
    // Built from m_temp, so it relies on m_temp being declared, and therefore constructed, first.
    std::wstring m_statusLog = m_temp.File(L"status-calls.txt");
    CTestProduct m_product;
};

} // namespace

TEST_F(RunningTray, ShowsTheChosenIconInItsHiddenWindowUntilClosed) {
    Install();
    // A choice outside the three icons shows the first one.
    const struct {
        DWORD selected;
        COLORREF colour;
    } cases[] = {{0, kResIconColours[0]},
                 {1, kResIconColours[1]},
                 {2, kResIconColours[2]},
                 {3, kResIconColours[0]},
                 {0xFFFFFFFF, kResIconColours[0]}};
    // Each case starts and closes its own instance after setting the choice, so the colour
    // reflects the choice read at start-up.
    for (const auto& c : cases) {
        ASSERT_TRUE(m_product.SetEntryDword(L"TrayIconSelected", c.selected));
        CTestProcess process;
        HWND hWnd = StartShowing(process, c.colour);
        ASSERT_NE(nullptr, hWnd) << "TrayIconSelected " << c.selected;
        EXPECT_EQ(1u, TrayWindows(process.Pid()).size());
        EXPECT_FALSE(IsWindowVisible(hWnd)) << "the window is never shown";
        Close(process, hWnd);
        EXPECT_TRUE(WaitForTrayIconColour(c.colour, false, 5000)) << "the icon is removed";
        // Closing removes the icon but, unlike a deleted printer, leaves the printer's settings
        // entry in place.
        EXPECT_FALSE(m_product.FindSettingsEntry().empty()) << "the printer still exists";
    }
}

TEST_F(RunningTray, TakesItsIconsFromTheBitmapLibraryWhenTheModelNamesOne) {
    ProductOptions options;
    // With the bitmap library installed, the same choice 1 must show the bitmap library's colour
    // instead of the resource icon's colour.
    options.bitmapLibrary = true;
    Install(options);
    ASSERT_TRUE(m_product.SetEntryDword(L"TrayIconSelected", 1));
    CTestProcess process;
    HWND hWnd = StartShowing(process, kBmpIconColours[1]);
    ASSERT_NE(nullptr, hWnd);
    Close(process, hWnd);
}

TEST_F(RunningTray, RefreshRereadsTheIconChoice) {
    Install();
    CTestProcess process;
    HWND hWnd = StartShowing(process, kResIconColours[0]);
    ASSERT_NE(nullptr, hWnd);
    for (DWORD selected : {2u, 1u, 7u}) {
        ASSERT_TRUE(m_product.SetEntryDword(L"TrayIconSelected", selected));
        PostMessageW(hWnd, WM_ICONREFRESH, 0, 0);
        // Choices of 3 and above fall back to icon 0, so 7 shows kResIconColours[0].
        EXPECT_TRUE(WaitForTrayIconColour(kResIconColours[selected < 3 ? selected : 0], true, 5000))
            << "TrayIconSelected " << selected;
    }
    Close(process, hWnd);
}

TEST_F(RunningTray, ShowsTheIconAgainWhenTheNotificationAreaRestarts) {
    Install();
    CTestProcess process;
    HWND hWnd = StartShowing(process, kResIconColours[0]);
    ASSERT_NE(nullptr, hWnd);
    NOTIFYICONDATAW nid = {};
    nid.cbSize = NOTIFYICONDATAW_V2_SIZE;
    nid.hWnd = hWnd;
    // NIM_DELETE finds the icon by window and id, so id 0 must be the id the instance used, or the
    // assert below fails.
    nid.uID = 0;
    ASSERT_TRUE(Shell_NotifyIconW(NIM_DELETE, &nid));
    ASSERT_TRUE(WaitForTrayIconColour(kResIconColours[0], false, 5000));
    // TaskbarCreated is the registered message the shell broadcasts when the notification area
    // starts again; posting it to this one window is enough to make the instance add its icon
    // back.
    PostMessageW(hWnd, RegisterWindowMessageW(L"TaskbarCreated"), 0, 0);
    EXPECT_TRUE(WaitForTrayIconColour(kResIconColours[0], true, 5000));
    Close(process, hWnd);
    EXPECT_TRUE(WaitForTrayIconColour(kResIconColours[0], false, 5000));
}

TEST_F(RunningTray, StartsTheStatusWindowProgramWithItsParameterFile) {
    Install();
    CTestProcess process;
    HWND hWnd = StartShowing(process, kResIconColours[0]);
    ASSERT_NE(nullptr, hWnd);
    PostMessageW(hWnd, WM_COMMAND, ID_STATUS_WINDOW, 0);
    // The status command must produce exactly one call before the next command is posted, so the
    // order of the two records is known.
    ASSERT_EQ(1u, StatusCalls(1).size());
    PostMessageW(hWnd, WM_COMMAND, ID_PREFERENCES, 0);
    PostMessageW(hWnd, WM_COMMAND, 1000, 0); // no such command: nothing
    auto calls = StatusCalls(2);
    ASSERT_EQ(2u, calls.size());
    // Each command line begins with the quoted program from the install folder, then /FU, then the
    // opening quote of the parameter file's path.
    const std::wstring program = Quoted(m_product.InstallDir() + L"N_S20RN1.EXE") + L" /FU \"";
    for (size_t i = 0; i < 2; ++i) {
        EXPECT_EQ(program, calls[i].first.substr(0, program.size())) << i;
        // What follows that quote is the path, which must lie in the temporary folder given to the
        // child.
        const std::wstring file = calls[i].first.substr(program.size());
        EXPECT_EQ(m_temp.Path(), file.substr(0, m_temp.Path().size()))
            << "a parameter file in the user's temporary folder";
        // Record 0 is the status window and record 1 the preferences; only the preferences file
        // carries /E.
        EXPECT_EQ(StatusParams(i == 1), calls[i].second) << "every byte, the NUL included";
    }
    // 300 ms gives command 1000 time to start a program, if it would, before the count is checked
    // again.
    Sleep(300);
    EXPECT_EQ(2u, StatusCalls(2).size()) << "command 1000 starts nothing";
    Close(process, hWnd);
}

TEST_F(RunningTray, ReportsAMissingStatusWindowProgramInAMessageBox) {
    Install();
    CTestProcess process;
    HWND hWnd = StartShowing(process, kResIconColours[0]);
    ASSERT_NE(nullptr, hWnd);
    // The program is deleted after start-up, so the failure comes at the command and not at start.
    ASSERT_TRUE(DeleteFileW((m_product.InstallDir() + L"N_S20RN1.EXE").c_str()));
    const struct {
        UINT command;
        const wchar_t* text;
    } cases[] = {
        {ID_STATUS_WINDOW, L"\nUnable to open Printer Status window for this printer."},
        {ID_PREFERENCES, L"\nUnable to open Monitoring Preferences window for this printer."},
    };
    for (const auto& c : cases) {
        PostMessageW(hWnd, WM_COMMAND, c.command, 0);
        // Only a box of this process with the product's caption counts, and it must appear within
        // 10 s.
        HWND hBox = FindMessageBox(kCaption, 10000, process.Pid());
        ASSERT_NE(nullptr, hBox) << c.command;
        EXPECT_EQ(std::wstring(c.text), MessageBoxText(hBox));
        EXPECT_EQ(hWnd, GetWindow(hBox, GW_OWNER)) << "owned by the hidden window";
        // OK closes each box before the next command, so the second search cannot find the first
        // box.
        EXPECT_TRUE(PressMessageBoxButton(hBox, IDOK));
    }
    std::vector<std::wstring> leftOver;
    WIN32_FIND_DATAW fd;
    HANDLE hFind = FindFirstFileW((m_temp.Path() + L"N_S*.TMP").c_str(), &fd);
    EXPECT_EQ(INVALID_HANDLE_VALUE, hFind) << "no parameter file is written for nothing";
    if (hFind != INVALID_HANDLE_VALUE)
        FindClose(hFind);
    // With zero records wanted, StatusCalls reads once and must find none.
    EXPECT_TRUE(StatusCalls(0).empty());
    Close(process, hWnd);
}

TEST_F(RunningTray, AMissingResourceLibraryEndsStartUpAndSwitchesTheIconOff) {
    ProductOptions options;
    options.resourceLibrary = false;
    Install(options);
    const std::wstring paramFile = WriteParamFile();
    ASSERT_TRUE(m_product.AddRunValue(paramFile));
    CTestProcess process;
    // Started the way the auto-start value starts it: /EF HKCU, then /FU and the parameter file.
    ASSERT_TRUE(Start(process, L"/EF HKCU /FU " + Quoted(paramFile)));
    HWND hBox = FindMessageBox(kCaption, kStartMs, process.Pid());
    ASSERT_NE(nullptr, hBox);
    EXPECT_EQ(L"Could not find specified file.", MessageBoxText(hBox));
    EXPECT_TRUE(PressMessageBoxButton(hBox, IDOK));
    // Start-up ends only after OK, with exit code 0.
    EXPECT_EQ(0u, process.Wait(10000));
    EXPECT_FALSE(m_product.RunValueExists()) << "the auto-start value is removed";
    EXPECT_FALSE(PathExists(paramFile)) << "and the parameter file it names";
    // Preset to 1, so only a read of 0 can pass.
    DWORD enable = 1;
    EXPECT_TRUE(
        RegReadDword(HKEY_CURRENT_USER, m_product.FindSettingsEntry(), L"TrayIconEnable", enable));
    EXPECT_EQ(0u, enable) << "the tray icon is switched off for the printer";
}

TEST_F(RunningTray, ChecksThePrinterWithOneOrBothTimers) {
    CLogSwitch logSwitch(1);
    const struct {
        const char* endTime;
        bool printerCheck;
    } cases[] = {{"", false}, {"TrayIconEndTime=0\r\n", false}, {"TrayIconEndTime=400\r\n", true}};
    for (const auto& c : cases) {
        // Each case installs its own product, so its model lines apply from the first start.
        CTestProduct product;
        ProductOptions options;
        options.modelLines = c.endTime;
        ASSERT_TRUE(product.Install(options));
        CTestProcess process;
        ASSERT_TRUE(Start(process, L"/P " + Quoted(product.PrinterName())));
        HWND hWnd = WaitForTrayWindow(process.Pid(), kStartMs);
        ASSERT_NE(nullptr, hWnd);
        ASSERT_TRUE(WaitForTrayIconColour(kResIconColours[0], true, kStartMs));
        // 3.5 s leaves room for one 3 s mask check and up to eight 400 ms printer checks; only
        // five are required, which leaves slack.
        Sleep(3500);
        Close(process, hWnd);
        int mask = 0, printer = 0;
        for (const std::string& line : ReadLogLines(LogPathIn(m_temp.Path()), process.Pid())) {
            mask += LogPayload(line) == "CMainFrame::OnTimer : Mask check";
            printer += LogPayload(line) == "CMainFrame::OnTimer : Printer check";
        }
        EXPECT_GE(mask, 1) << c.endTime << "every 3 s";
        if (c.printerCheck) {
            EXPECT_GE(printer, 5) << "every 400 ms";
        } else {
            EXPECT_EQ(0, printer) << c.endTime;
        }
        DeleteFileW(LogPathIn(m_temp.Path()).c_str()); // the next case starts a new log
    }
}

TEST_F(RunningTray, ADeletedPrinterTakesItsAutoStartAndSettingsWithIt) {
    CLogSwitch logSwitch(1);
    std::wstring paramFile;
    CTestProcess process;
    HWND hWnd = InstallAndStartWithAutoStartValue(process, &paramFile);
    ASSERT_NE(nullptr, hWnd);
    ASSERT_FALSE(m_product.FindSettingsEntry().empty());
    // The ticks taken around the removal bound when the window must go.
    const DWORD deleted = GetTickCount();
    m_product.m_setup.printer.Remove();
    // 8 s covers up to 3 s until the next mask check, the close itself, and the slow hiding of the
    // last icon noted below.
    EXPECT_TRUE(WaitForNoTrayWindow(process.Pid(), 8000));
    const DWORD gone = GetTickCount();
    EXPECT_EQ(0u, process.Wait(5000));
    EXPECT_FALSE(m_product.RunValueExists());
    EXPECT_FALSE(PathExists(paramFile));
    EXPECT_TRUE(m_product.FindSettingsEntry().empty());
    EXPECT_TRUE(WaitForTrayIconColour(kResIconColours[0], false, 5000));

    // The first mask check after the deletion, at most one interval later, closed the window.
    DWORD check = 0;
    std::string after; // the log from that check on, shown when the close is late
    for (const std::string& line : ReadLogLines(LogPathIn(m_temp.Path()), process.Pid())) {
        // The first mask check logged at or after the deletion, compared by signed difference so
        // that a tick wrap does not put them in the wrong order.
        if (check == 0 && LogPayload(line) == "CMainFrame::OnTimer : Mask check" &&
            static_cast<LONG>(LogTick(line) - deleted) >= 0)
            check = LogTick(line);
        if (check != 0)
            after += line + "\n";
    }
    ASSERT_NE(0u, check);
    // One interval plus 500 ms, because a deletion just after a check waits nearly the whole
    // MASK_CHECK_MS.
    EXPECT_LE(check - deleted, MASK_CHECK_MS + 500) << "the mask check runs every 3 s";
    DWORD close = 0;
    // The first WM_CLOSE in the log. If none is found, close stays 0 and close - check wraps to a
    // huge unsigned value, which fails the check below.
    for (const std::string& line : ReadLogLines(LogPathIn(m_temp.Path()), process.Pid()))
        if (close == 0 && check != 0 && LogPayload(line) == "WM_CLOSE")
            close = LogTick(line);
    EXPECT_LE(close - check, 500u) << "that check closes the window:\n" << after;
    // Under Wine, removing the last notification-area icon hides the tray window, which waits
    // about 2 s for the X server without a window manager.
    EXPECT_LE(gone - check, 3000u) << after;
}

TEST_F(RunningTray, OrvSettingOneClosesTheInstanceAndKeepsItsSettings) {
    std::wstring paramFile;
    CTestProcess process;
    HWND hWnd = InstallAndStartWithAutoStartValue(process, &paramFile);
    ASSERT_NE(nullptr, hWnd);
    // ORVSetting 1 on the printer makes the next mask check close the instance but, unlike a
    // deletion, leaves the run value, the parameter file and the settings.
    ASSERT_TRUE(m_product.m_setup.printer.SetDataDword(L"ORVSetting", 1));
    // 6 s is two mask intervals.
    EXPECT_TRUE(WaitForNoTrayWindow(process.Pid(), 6000)) << "closed at the next mask check";
    EXPECT_EQ(0u, process.Wait(5000));
    EXPECT_TRUE(m_product.RunValueExists());
    EXPECT_TRUE(PathExists(paramFile));
    EXPECT_FALSE(m_product.FindSettingsEntry().empty());

    // Started while it is set, the instance ends at once and switches itself off.
    CTestProcess second;
    ASSERT_TRUE(Start(second, L"/EF HKCU /FU " + Quoted(paramFile)));
    EXPECT_EQ(0u, second.Wait(kStartMs));
    EXPECT_TRUE(TrayWindows(second.Pid()).empty());
    // Unlike the closing mask check, this start removes the run value and its parameter file and
    // clears TrayIconEnable.
    EXPECT_FALSE(m_product.RunValueExists());
    EXPECT_FALSE(PathExists(paramFile));
    DWORD enable = 1;
    EXPECT_TRUE(
        RegReadDword(HKEY_CURRENT_USER, m_product.FindSettingsEntry(), L"TrayIconEnable", enable));
    EXPECT_EQ(0u, enable);
}

TEST_F(RunningTray, ARightClickAfterThePrinterWasDeletedEndsTheInstanceWithoutAPopup) {
    CLogSwitch logSwitch(1);
    std::wstring paramFile;
    CTestProcess process;
    HWND hWnd = InstallAndStartWithAutoStartValue(process, &paramFile);
    ASSERT_NE(nullptr, hWnd);
    // Right after a mask check the next one is 3 s away: the click comes first.
    ASSERT_NE(0u, WaitForMaskCheckAfter(process.Pid(), GetTickCount()));
    const DWORD deleted = GetTickCount();
    m_product.m_setup.printer.Remove();
    // The notification area reports a right click as WM_TRAYNOTIFY with the mouse message in
    // lParam.
    PostMessageW(hWnd, WM_TRAYNOTIFY, 0, WM_RBUTTONDOWN);
    EXPECT_EQ(nullptr, WaitForPopup(process.Pid(), 1000)) << "no popup for a deleted printer";
    EXPECT_TRUE(WaitForNoTrayWindow(process.Pid(), 8000));
    EXPECT_EQ(0u, process.Wait(5000));
    EXPECT_FALSE(m_product.RunValueExists());
    EXPECT_FALSE(PathExists(paramFile));
    EXPECT_TRUE(m_product.FindSettingsEntry().empty());
    EXPECT_TRUE(WaitForTrayIconColour(kResIconColours[0], false, 5000));
    // The click's own printer check cleaned up and closed; no timer came first.
    std::vector<std::string> after;
    std::string shown; // the log from the deletion on, shown on failure
    for (const std::string& line : ReadLogLines(LogPathIn(m_temp.Path()), process.Pid())) {
        // Keeps only the lines from the deletion on, using a signed tick difference.
        if (static_cast<LONG>(LogTick(line) - deleted) >= 0) {
            after.push_back(LogPayload(line));
            shown += line + "\n";
        }
    }
    const auto check = std::find(after.begin(), after.end(), "CMainFrame::ChkDelPrn : start");
    const auto close = std::find(after.begin(), after.end(), "WM_CLOSE");
    ASSERT_NE(after.end(), check);
    ASSERT_NE(after.end(), close);
    EXPECT_LT(check, close) << shown;
    // std::find over [begin, close) returns close when no mask check came before WM_CLOSE, so the
    // close came from the click's own check.
    EXPECT_EQ(close, std::find(after.begin(), close, "CMainFrame::OnTimer : Mask check")) << shown;
}

TEST_F(RunningTray, WithOptionIARightClickAfterThePrinterWasDeletedStillShowsThePopup) {
    CLogSwitch logSwitch(1);
    Install();
    CTestProcess process;
    // With /I the click skips the printer check, so the popup still shows.
    HWND hWnd = StartShowing(process, kResIconColours[0], L" /I");
    ASSERT_NE(nullptr, hWnd);
    ASSERT_NE(0u, WaitForMaskCheckAfter(process.Pid(), GetTickCount()));
    m_product.m_setup.printer.Remove();
    PostMessageW(hWnd, WM_TRAYNOTIFY, 0, WM_RBUTTONDOWN);
    EXPECT_NE(nullptr, WaitForPopup(process.Pid(), 2000)) << "the printer is not checked";
    // WM_CANCELMODE closes the popup menu so the instance can go on to its timer.
    PostMessageW(hWnd, WM_CANCELMODE, 0, 0);
    // The mask check still finds the printer gone and ends the instance.
    EXPECT_TRUE(WaitForNoTrayWindow(process.Pid(), 8000));
    EXPECT_EQ(0u, process.Wait(5000));
    EXPECT_TRUE(m_product.FindSettingsEntry().empty());
}
