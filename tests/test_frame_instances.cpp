// One TrayIcon.exe per printer, through real processes and the real named block: a second
// instance hands over to the running one, option R closes it, a killed instance's record is
// taken over, and instances started at the same instant leave exactly one running.
#include "frame/MainFrame.h"
#include "support/TestDebugLog.h"
#include "support/TestFiles.h"
#include "support/TestInstanceMap.h"
#include "support/TestProcess.h"
#include "support/TestProduct.h"
#include "support/TestScreen.h"
#include "support/TestText.h"
#include "support/TestTrayWindow.h"

#include <gtest/gtest.h>
#include <algorithm>
#include <memory>
#include <string>

namespace {

// Each test starts TrayIcon.exe for the fixture's installed printer as real child processes and
// judges them by three outside signs: the tray windows a process id owns, the icon's colour on the
// screen, and the printer's records in the shared block as CMapReader reads them. An instance
// counts as up only once it has a window and its colour shows, and kStartMs bounds each such wait.
// Instances that hand over must end with exit code 0 and never own a tray window.
const DWORD kStartMs = 15000;

// Keeps the handle's low 32 bits so that a window can be compared with the number its map record
// stores for it; window handles fit in 32 bits.
DWORD SlotOf(HWND hWnd) {
    return static_cast<DWORD>(reinterpret_cast<ULONG_PTR>(hWnd));
}

class TrayInstances : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(m_product.Install()); }
    // Child processes get the test's temporary folder both through WithTempFolder and as their
    // current directory, which is where the tests later read the debug log.
    ChildOptions Options() const {
        ChildOptions options = WithTempFolder(m_temp.Path());
        options.currentDir = m_temp.Path();
        return options;
    }
    // The extra options come before the printer option: Args(L"/R ") gives /R /P followed by the
    // quoted printer name.
    std::wstring Args(const std::wstring& extra = L"") const {
        return extra + L"/P " + Quoted(m_product.PrinterName());
    }
    // Starts the first instance and waits for its icon.
    HWND StartRunning(CTestProcess& process, COLORREF colour) {
        // Returns nullptr when the start fails, or when no window or no colour comes within
        // kStartMs, so callers need just one ASSERT_NE.
        if (!process.Start(TrayIconPath(), Args(), Options()))
            return nullptr;
        HWND hWnd = WaitForTrayWindow(process.Pid(), kStartMs);
        return hWnd != nullptr && WaitForTrayIconColour(colour, true, kStartMs) ? hWnd : nullptr;
    }
    // Runs an instance that is expected to hand over and end.
    void RunHandingOver(const std::wstring& args) {
        CTestProcess second;
        ASSERT_TRUE(second.Start(TrayIconPath(), args, Options()));
        // Wait gives the exit code, so an instance that is still running after kStartMs fails here
        // instead of passing.
        EXPECT_EQ(0u, second.Wait(kStartMs)) << "the second instance ends";
        EXPECT_TRUE(TrayWindows(second.Pid()).empty());
    }

    CTestDir m_temp;
    CTestProduct m_product;
    CMapReader m_map;
};

} // namespace

TEST_F(TrayInstances, ASecondInstanceHandsOverAndOptionRClosesTheFirst) {
    CTestProcess first;
    HWND hWnd = StartRunning(first, kResIconColours[0]);
    ASSERT_NE(nullptr, hWnd);
    MapRecordView record;
    // Find returns how many records carry the name and copies the one it found into record.
    ASSERT_EQ(1, m_map.Find(m_product.PrinterName(), &record));
    EXPECT_EQ(m_product.PrinterName(), record.key);
    EXPECT_EQ(SlotOf(hWnd), record.slot3) << "the tray's slot holds the window";
    // While only the tray runs, slots 0 and 12 stay zero.
    EXPECT_EQ(0u, record.slot0);
    EXPECT_EQ(0u, record.slot12);

    // Another icon chosen, then a second start for the same printer (the name in other case).
    ASSERT_TRUE(m_product.SetEntryDword(L"TrayIconSelected", 2));
    // The same printer name in upper case; the later checks for one record and one window show
    // that the running instance still took this start as its own printer.
    std::wstring upper = m_product.PrinterName();
    std::transform(upper.begin(), upper.end(), upper.begin(), ::towupper);
    RunHandingOver(L"/P " + Quoted(upper));
    // The second instance ended without a window, so colour 2 on the screen shows that the running
    // instance reread TrayIconSelected.
    EXPECT_TRUE(WaitForTrayIconColour(kResIconColours[2], true, 5000))
        << "the running instance refreshed its icon";
    EXPECT_EQ(1, m_map.Find(m_product.PrinterName()));
    EXPECT_EQ(1u, TrayWindows(first.Pid()).size());

    // Args puts /R before the printer option; this instance must also end with 0 and no window.
    RunHandingOver(Args(L"/R "));
    EXPECT_EQ(0u, first.Wait(10000)) << "option R closed the running instance";
    EXPECT_TRUE(WaitForTrayIconColour(kResIconColours[2], false, 5000));
    EXPECT_EQ(0, m_map.Find(m_product.PrinterName())) << "its record is freed";
    EXPECT_FALSE(m_product.FindSettingsEntry().empty()) << "the printer's settings stay";

    // With nothing running, option R ends at once and leaves nothing behind.
    RunHandingOver(Args(L"/R "));
    EXPECT_EQ(0, m_map.Find(m_product.PrinterName()));
}

TEST_F(TrayInstances, AKilledInstancesRecordIsTakenOver) {
    CLogSwitch logSwitch(1);
    CTestProcess first;
    HWND hFirst = StartRunning(first, kResIconColours[0]);
    ASSERT_NE(nullptr, hFirst);
    // Holding the block open keeps it alive after its only instance is killed. A named block goes
    // away with its last handle, and the dead instance's record with it, which would leave nothing
    // to take over.
    ASSERT_TRUE(m_map.Open());
    first.Kill();
    // The record now names a window that no longer exists.
    ASSERT_FALSE(IsWindow(hFirst));

    CTestProcess second;
    ASSERT_TRUE(second.Start(TrayIconPath(), Args(), Options()));
    HWND hSecond = WaitForTrayWindow(second.Pid(), kStartMs);
    ASSERT_NE(nullptr, hSecond);
    ASSERT_TRUE(WaitForTrayIconColour(kResIconColours[0], true, kStartMs));
    // Half a second more shows that the second instance keeps running instead of handing over to
    // the dead one.
    Sleep(500);
    EXPECT_EQ(STILL_ACTIVE, second.Wait(0)) << "the second instance runs";
    MapRecordView record;
    EXPECT_EQ(1, m_map.Find(m_product.PrinterName(), &record));
    EXPECT_EQ(SlotOf(hSecond), record.slot3);
    bool takenOver = false;
    // Only the second instance's lines are searched for the entry that reports the takeover.
    for (const std::string& line : ReadLogLines(LogPathIn(m_temp.Path()), second.Pid()))
        takenOver = takenOver || LogPayload(line) == "exit : CheckMapPrinter(0)[2]";
    EXPECT_TRUE(takenOver) << "the record of a window that no longer exists is taken over";
    PostMessageW(hSecond, WM_CLOSE, 0, 0);
    EXPECT_EQ(0u, second.Wait(10000));
}

TEST_F(TrayInstances, EightInstancesStartedTogetherLeaveOneRunning) {
    ChildOptions options = Options();
    // Created suspended, all eight exist before any of them runs; resuming them in one quick loop
    // starts them as close together as the test can manage.
    options.suspended = true;
    std::unique_ptr<CTestProcess> processes[8];
    for (auto& process : processes) {
        process.reset(new CTestProcess);
        ASSERT_TRUE(process->Start(TrayIconPath(), Args(), options));
    }
    for (auto& process : processes)
        ASSERT_TRUE(process->Resume());
    ASSERT_TRUE(WaitForTrayIconColour(kResIconColours[0], true, kStartMs));
    // The later ones wait up to 1.6 s before they start when they see a tray window.
    int running = 8;
    // Polls every 50 ms until one instance is left or kStartMs passes; the unsigned tick
    // difference stays correct across a GetTickCount wrap.
    for (DWORD start = GetTickCount(); running > 1 && GetTickCount() - start < kStartMs;) {
        Sleep(50);
        running = 0;
        for (auto& process : processes)
            running += process->Wait(0) == STILL_ACTIVE;
    }
    // A late instance may still be in its wait, so the count is taken once more after half a
    // second.
    Sleep(500);
    running = 0;
    for (auto& process : processes) {
        if (process->Wait(0) == STILL_ACTIVE) {
            ++running;
            EXPECT_EQ(1u, TrayWindows(process->Pid()).size());
        }
    }
    EXPECT_EQ(1, running) << "exactly one instance runs; the others handed over and ended";
    EXPECT_EQ(1, m_map.Find(m_product.PrinterName())) << "and the printer has one record";
    // Every window of every process is closed, so no instance outlives the test even when the
    // count was wrong.
    for (auto& process : processes)
        for (HWND hWnd : TrayWindows(process->Pid()))
            PostMessageW(hWnd, WM_CLOSE, 0, 0);
    for (auto& process : processes)
        process->Wait(10000);
}
