// The test support for processes, the log switch and message boxes must work, or the tests
// that rely on them prove nothing.
#include "support/TestDebugLog.h"
#include "support/TestMessageBox.h"
#include "support/TestNames.h"
#include "support/TestObjectCounts.h"
#include "support/TestProcess.h"
#include "support/TestRegistry.h"
#include "support/TestUnixCpu.h"
#include "support/TestSpooler.h"

#include <gtest/gtest.h>
#include <atomic>
#include <thread>
#include <vector>

namespace {

// Shows a real message box on a thread of its own and keeps its answer.
class CBoxThread {
public:
    // The lambda copies text, caption and type, so the thread never reads the constructor's
    // arguments. m_thread is declared last, so the atomics it writes are built before it starts.
    // The thread records its id so the destructor can find the box's windows.
    CBoxThread(const std::wstring& text, const std::wstring& caption, UINT type)
        : m_thread([this, text, caption, type] {
              m_tid = GetCurrentThreadId();
              m_answer = MessageBoxW(nullptr, text.c_str(), caption.c_str(), type);
              m_done = true;
          }) {}
    // A failed test must not leave a box that blocks the program forever: close what is left.
    ~CBoxThread() {
        if (!m_thread.joinable())
            return;
        // This tries for up to 100 rounds of 100 ms, about ten seconds, posting close commands to
        // the windows of the box's thread. A thread still blocked after that is detached, because
        // destroying a joinable std::thread calls std::terminate.
        for (int i = 0; i < 100 && !m_done; ++i) {
            EnumThreadWindows(m_tid, CloseBox, 0);
            Sleep(100);
        }
        if (m_done)
            m_thread.join();
        else
            m_thread.detach();
    }
    // This blocks until the box closes. The thread is then no longer joinable, so the destructor
    // returns at once.
    int Answer() {
        m_thread.join();
        return m_answer;
    }

private:
    // This posts Cancel, No and OK in turn, covering the button sets these tests show. Returning
    // TRUE keeps the enumeration going over the thread's other windows.
    static BOOL CALLBACK CloseBox(HWND hWnd, LPARAM) {
        for (WPARAM id : {IDCANCEL, IDNO, IDOK})
            PostMessageW(hWnd, WM_COMMAND, id, 0);
        return TRUE;
    }

    // These are atomic because the box thread writes them while the test thread reads them.
    std::atomic<int> m_answer{0};
    std::atomic<bool> m_done{false};
    std::atomic<DWORD> m_tid{0};
    std::thread m_thread;
};

} // namespace

// For each button set, FindMessageBox waits up to 10000 ms for a box with this caption in this
// process. Pressing a button the box lacks returns false and leaves it open. MessageBoxW must then
// return the button pressed.
TEST(TestMessageBox, FindsReadsAndAnswersARealMessageBox) {
    const std::wstring caption = UniqueName(L"Box");
    struct Case {
        UINT type;
        int press;
    } cases[] = {{MB_OKCANCEL | MB_ICONERROR, IDCANCEL}, {MB_YESNO, IDYES}};
    for (const Case& c : cases) {
        CBoxThread box(L"The printer cannot be found.", caption, c.type);
        HWND hBox = FindMessageBox(caption, 10000, GetCurrentProcessId());
        ASSERT_NE(nullptr, hBox);
        EXPECT_EQ(L"The printer cannot be found.", MessageBoxText(hBox));
        EXPECT_FALSE(PressMessageBoxButton(hBox, IDRETRY)) << "no such button";
        EXPECT_TRUE(PressMessageBoxButton(hBox, c.press));
        EXPECT_EQ(c.press, box.Answer());
    }
    EXPECT_EQ(nullptr, FindMessageBox(caption, 200)) << "all boxes are closed";
}

TEST(TestMessageBox, FindsOnlyTheBoxesOfTheGivenProcess) {
    const std::wstring caption = UniqueName(L"Box");
    CBoxThread box(L"text", caption, MB_OK);
    HWND hBox = FindMessageBox(caption, 10000);
    ASSERT_NE(nullptr, hBox);
    // The box is still open here, yet a search filtered on another process id finds nothing within
    // 100 ms.
    EXPECT_EQ(nullptr, FindMessageBox(caption, 100, GetCurrentProcessId() + 4));
    EXPECT_TRUE(PressMessageBoxButton(hBox, IDOK));
    EXPECT_EQ(IDOK, box.Answer());
}

// The outer switch writes 7, and the nested one overrides it with 1. Removing the inner value and
// leaving its scope brings back 7, so destruction restores the earlier value even after Remove.
TEST(CLogSwitch, SerializesTestsAndRestoresTheValue) {
    CLogSwitch outer(7);
    DWORD value = 0;
    ASSERT_TRUE(RegReadDword(HKEY_CURRENT_USER, CLogSwitch::kKey, CLogSwitch::kValue, value));
    EXPECT_EQ(7u, value);
    {
        CLogSwitch inner(1);
        ASSERT_TRUE(RegReadDword(HKEY_CURRENT_USER, CLogSwitch::kKey, CLogSwitch::kValue, value));
        EXPECT_EQ(1u, value);
        DWORD waited = 0;
        std::thread other([&waited] {
            // Another thread opens the mutex by this name; while the inner switch is alive its 50
            // ms wait must time out.
            HANDLE h = CreateMutexW(nullptr, FALSE, L"TrayTest.LogSwitch");
            waited = WaitForSingleObject(h, 50);
            if (waited == WAIT_OBJECT_0)
                ReleaseMutex(h);
            CloseHandle(h);
        });
        other.join();
        EXPECT_EQ(static_cast<DWORD>(WAIT_TIMEOUT), waited) << "held against other threads";
        EXPECT_TRUE(inner.Remove());
        EXPECT_FALSE(RegValueExists(HKEY_CURRENT_USER, CLogSwitch::kKey, CLogSwitch::kValue));
    }
    ASSERT_TRUE(RegReadDword(HKEY_CURRENT_USER, CLogSwitch::kKey, CLogSwitch::kValue, value));
    EXPECT_EQ(7u, value) << "restored";
}

TEST(TestProcess, KillsAChildThatOutlivesTheTimeLimit) {
    TestPrinterSetup setup;
    ASSERT_TRUE(setup.Install("[Install]\r\n"));
    ChildOptions options;
    // The 300 ms limit is shorter than the 2000 ms pause, so the child must be cut off: it
    // started, did not finish, reports exit code 1 and has a pid.
    options.timeoutMs = 300;
    // A machine-wide auto-start pauses 2000 ms once its driver's helper is loaded.
    ChildResult result =
        RunTrayIcon(L"/EF HKLM /M \"m\" /D \"" + setup.driver.Name() + L"\"", options);
    EXPECT_TRUE(result.started);
    EXPECT_FALSE(result.finished);
    EXPECT_EQ(1u, result.exitCode);
    EXPECT_NE(0u, result.pid);
    // OpenProcess can fail once the process is gone, so the check only runs when a handle comes
    // back. A zero-timeout wait returning WAIT_OBJECT_0 shows the child has ended.
    HANDLE h = OpenProcess(SYNCHRONIZE, FALSE, result.pid);
    if (h != nullptr) {
        EXPECT_EQ(static_cast<DWORD>(WAIT_OBJECT_0), WaitForSingleObject(h, 0));
        CloseHandle(h);
    }

    // A path with no program behind it is reported as never started.
    ChildResult missing = RunChild(ModuleDir() + L"NoSuchProgram.exe", L"");
    EXPECT_FALSE(missing.started);
}

// The resource benchmark's counts: each must follow what the process makes and frees.
TEST(TestObjectCounts, FollowHandlesGdiObjectsAndPrivateMemory) {
    // All three counts must be positive before anything is created, or the differences below would
    // prove nothing.
    ObjectCounts before = CountObjectsOf(GetCurrentProcess());
    ASSERT_GT(before.handles, 0);
    ASSERT_GT(before.gdiObjects, 0);
    ASSERT_GT(before.privateBytes, 0u);
    std::vector<HANDLE> events;
    std::vector<HBRUSH> brushes;
    for (int i = 0; i < 10; ++i) {
        events.push_back(CreateEventW(nullptr, FALSE, FALSE, nullptr));
        brushes.push_back(CreateSolidBrush(RGB(i, 2 * i, 3 * i)));
    }
    // 8 << 20 is 8 MiB committed. Private bytes must grow by at least that, while handles and GDI
    // objects must grow by exactly 10 and return to their starting counts once freed.
    const SIZE_T cbBlock = 8 << 20;
    void* pBlock = VirtualAlloc(nullptr, cbBlock, MEM_COMMIT, PAGE_READWRITE);
    ASSERT_NE(pBlock, nullptr);
    ObjectCounts during = CountObjectsOf(GetCurrentProcess());
    for (int i = 0; i < 10; ++i) {
        CloseHandle(events[i]);
        DeleteObject(brushes[i]);
    }
    VirtualFree(pBlock, 0, MEM_RELEASE);
    ObjectCounts after = CountObjectsOf(GetCurrentProcess());
    EXPECT_EQ(during.handles - before.handles, 10);
    EXPECT_EQ(during.gdiObjects - before.gdiObjects, 10);
    EXPECT_GE(during.privateBytes - before.privateBytes, cbBlock);
    EXPECT_EQ(after.handles, before.handles);
    EXPECT_EQ(after.gdiObjects, before.gdiObjects);
}

// The idle benchmark's CPU count: the kernel's figure for this very process grows with work.
TEST(TestUnixCpu, CountsTheCpuTimeOfTheMatchingProcess) {
    const long long before = UnixCpuMs(L"test_support_process.exe", L"test_support_process.exe");
    ASSERT_GE(before, 0) << "this process is found by its command line";
    const DWORD start = GetTickCount();
    // volatile keeps the busy loop from being removed, so about 400 ms of CPU is spent. At least
    // 250 ms of it must be counted. A second argument text this process lacks must give -1.
    volatile unsigned spins = 0;
    while (GetTickCount() - start < 400)
        spins = spins + 1;
    const long long after = UnixCpuMs(L"test_support_process.exe", L"test_support_process.exe");
    EXPECT_GE(after - before, 250) << "400 ms of work";
    EXPECT_EQ(-1, UnixCpuMs(L"test_support_process.exe", L"no such argument 4711"));
}
