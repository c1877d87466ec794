// The utility-call worker: calls run on a thread of their own with the printer's name, one at a
// time per printer, and the window's teardown can wait for a running one.
#include "utility/UtyCall.h"

#include "support/TestDriverKey.h"
#include "support/TestFiles.h"
#include "support/TestNames.h"
#include "support/TestText.h"
#include "support/UtyDllCalls.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

namespace {

// Builds the same name the worker gives its semaphore: each backslash becomes a forward slash, so
// \\Server\Prn becomes //Server/Prn.
std::wstring SemaphoreName(std::wstring printer) {
    for (wchar_t& ch : printer) {
        if (ch == L'\\')
            ch = L'/';
    }
    return printer;
}

// Waits until no call runs for the printer (the worker has given the semaphore back).
bool WaitIdle(const std::wstring& printer) {
    // Opens the worker's named semaphore; null means no worker ever created it for this printer.
    HANDLE h =
        OpenSemaphoreW(SYNCHRONIZE | SEMAPHORE_MODIFY_STATE, FALSE, SemaphoreName(printer).c_str());
    if (h == nullptr)
        return false;
    // Taking the single count shows that the worker gave it back within 10 s; it is released at
    // once so the next call can take it.
    bool idle = WaitForSingleObject(h, 10000) == WAIT_OBJECT_0;
    if (idle)
        ReleaseSemaphore(h, 1, nullptr);
    CloseHandle(h);
    return idle;
}

// Starts one call on a fresh worker and waits until it has finished; the calls it recorded.
std::vector<UtyDllCall> RunOne(const std::wstring& printer, const std::wstring& param) {
    CUtyDllRecording recording;
    CUtyCall uty;
    uty.StartUtyCall(printer.c_str(), param.c_str());
    // WaitIdle succeeds only after UtyCallMain has released the semaphore, which it does after the
    // export returns, so the recording is complete here.
    EXPECT_TRUE(WaitIdle(printer)) << Narrow(param);
    return recording.Calls();
}

} // namespace

TEST(UtyCall, CallsTheNumberedExportWithThePrinterNameOnAWorkerThread) {
    // The number after /U is parsed by wcstol: leading blanks and a sign are accepted ("/U +2"),
    // trailing text is ignored ("/U2x"), no digits give 0, and an overflow clamps to a limit, for
    // which there is no row.
    struct Case {
        const wchar_t* suffix;
        const char* function; // null: nothing is called
    } cases[] = {
        {L" /U1", "UtPrintNozzleTestPatternW"},
        {L" /U2", "UtCleanHeadW"},
        {L" /U3", "UtAlignGapW"},
        {L" /U11", "UtAutoCleanHeadW"},
        {L" /U +2", "UtCleanHeadW"},
        {L" /U2x", "UtCleanHeadW"},
        {L" /U4", nullptr},  // looked up, not called
        {L" /U12", nullptr}, // looked up, not called
        {L" /U13", nullptr},
        {L" /U", nullptr}, // no number: 0, no row
        {L" /Ux", nullptr},
        {L" /U14", nullptr}, // no row
        {L" /U-2", nullptr},
        {L" /U99999999999", nullptr}, // overflows
    };
    // All cases use one printer, so each run must free the semaphore for the next run to start.
    const std::wstring printer = UniqueName(L"UtyPrinter");
    for (const Case& c : cases) {
        std::vector<UtyDllCall> calls = RunOne(printer, UtyDllPath() + c.suffix);
        if (c.function == nullptr) {
            EXPECT_TRUE(calls.empty()) << Narrow(c.suffix);
            continue;
        }
        ASSERT_EQ(1u, calls.size()) << Narrow(c.suffix);
        EXPECT_EQ(c.function, calls[0].function);
        // Only the printer name is passed, and the three other arguments are empty strings.
        EXPECT_EQ(printer, calls[0].args[0]);
        EXPECT_EQ(L"", calls[0].args[1]);
        EXPECT_EQ(L"", calls[0].args[2]);
        EXPECT_EQ(L"", calls[0].args[3]);
        EXPECT_NE(0u, calls[0].threadId);
        EXPECT_NE(GetCurrentThreadId(), calls[0].threadId) << "the caller's thread ran it";
        EXPECT_TRUE(calls[0].done);
    }
}

TEST(UtyCall, UnusableParametersAndLibrariesRunNothingAndFreeTheSemaphore) {
    CTestDir dir;
    const std::wstring printer = UniqueName(L"UtyPrinter");
    const std::wstring longPath(260, L'a');
    const std::wstring cases[] = {
        dir.File(L"MISSING.DLL") + L" /U2", // no such library
        UtyDllNo2Path() + L" /U2",          // library without the export
        UtyDllPath() + L"/U2",              // no blank before the option
        UtyDllPath() + L" -U2",             // no " /U"
        UtyDllPath(),                       // no option at all
        L"",                                // empty parameter
        longPath + L" /U2",                 // path does not fit its field
    };
    for (const std::wstring& param : cases) {
        EXPECT_TRUE(RunOne(printer, param).empty()) << Narrow(param);
        // The next call for the printer runs: nothing was left taken.
        std::vector<UtyDllCall> calls = RunOne(printer, UtyDllNo2Path() + L" /U1");
        ASSERT_EQ(1u, calls.size()) << "after " << Narrow(param);
        EXPECT_EQ("UtPrintNozzleTestPatternW", calls[0].function);
    }
}

TEST(UtyCall, ALibraryPathWithBlanksIsKeptWhole) {
    CTestDir dir;
    const std::wstring folder = dir.File(L"Program Files");
    ASSERT_TRUE(CreateDirectoryW(folder.c_str(), nullptr));
    // The folder name contains a blank, yet the path must stay whole, because the worker cuts the
    // parameter at " /U" and not at the first blank.
    const std::wstring library = folder + L"\\UTY.DLL";
    ASSERT_TRUE(CopyFileW(UtyDllPath().c_str(), library.c_str(), FALSE));
    {
        const std::wstring printer = UniqueName(L"UtyPrinter");
        std::vector<UtyDllCall> calls = RunOne(printer, library + L" /U11");
        ASSERT_EQ(1u, calls.size());
        EXPECT_EQ("UtAutoCleanHeadW", calls[0].function);
    }
    // A loaded library can't be deleted, so a successful delete shows that the worker freed it.
    DeleteFileW(library.c_str()); // the worker freed the library
    EXPECT_FALSE(PathExists(library));
}

TEST(UtyCall, ASecondCallWhileOneRunsIsDropped) {
    CUtyDllRecording recording(true);
    // Backslashes in the name, as in a network printer's, check that the semaphore is still found
    // under the slashed name.
    const std::wstring printer = UniqueName(L"\\\\Server\\UtyPrinter");
    CUtyCall uty, otherInstance;
    uty.StartUtyCall(printer.c_str(), (UtyDllPath() + L" /U2").c_str());
    // The first call is held inside the export until recording.Release, so the calls below arrive
    // while it still holds the semaphore.
    ASSERT_TRUE(recording.WaitForCalls(1, false));
    // The semaphore is named after the printer, with forward slashes.
    HANDLE hNamed = OpenSemaphoreW(SYNCHRONIZE, FALSE, SemaphoreName(printer).c_str());
    EXPECT_NE(nullptr, hNamed);
    if (hNamed != nullptr)
        CloseHandle(hNamed);
    // Only the first 19 characters are compared, because the rest is the unique suffix.
    EXPECT_EQ(0, wcsncmp(L"//Server/UtyPrinter", SemaphoreName(printer).c_str(), 19));

    // Both calls are turned away, the same object's and another instance's, because the lock is
    // shared by the semaphore's name and not by the object.
    uty.StartUtyCall(printer.c_str(), (UtyDllPath() + L" /U1").c_str());
    otherInstance.StartUtyCall(printer.c_str(), (UtyDllPath() + L" /U3").c_str());
    recording.Release();
    ASSERT_TRUE(recording.WaitForCalls(1, true));
    ASSERT_TRUE(WaitIdle(printer));
    std::vector<UtyDllCall> calls = recording.Calls();
    ASSERT_EQ(1u, calls.size());
    EXPECT_EQ("UtCleanHeadW", calls[0].function);

    // Once the first has returned, the next choice runs.
    uty.StartUtyCall(printer.c_str(), (UtyDllPath() + L" /U1").c_str());
    ASSERT_TRUE(recording.WaitForCalls(2, true));
    EXPECT_EQ("UtPrintNozzleTestPatternW", recording.Calls()[1].function);
}

TEST(UtyCall, CheckWaitsUntilTheRunningCallHasReturned) {
    CUtyDllRecording recording(true);
    const std::wstring printer = UniqueName(L"UtyPrinter");
    CUtyCall uty;
    uty.StartUtyCall(printer.c_str(), (UtyDllPath() + L" /U3").c_str());
    ASSERT_TRUE(recording.WaitForCalls(1, false));

    // released is set before Release, so if CheckUtyCall returned before the call was let go, it
    // would still read false.
    std::atomic<bool> released{false};
    std::thread releaser([&] {
        Sleep(300);
        released = true;
        recording.Release();
    });
    uty.CheckUtyCall();
    EXPECT_TRUE(released) << "the wait ended before the call was let go";
    std::vector<UtyDllCall> calls = recording.Calls();
    ASSERT_EQ(1u, calls.size());
    EXPECT_TRUE(calls[0].done);
    releaser.join();
    // The semaphore stays taken: a command after the teardown's wait runs nothing.
    uty.StartUtyCall(printer.c_str(), (UtyDllPath() + L" /U1").c_str());
    Sleep(100);
    EXPECT_EQ(1u, recording.Calls().size());
}

// With no call started, no semaphore exists, so CheckUtyCall has nothing to wait on.
TEST(UtyCall, CheckWithoutAnyCallReturnsAtOnce) {
    CUtyCall uty;
    uty.CheckUtyCall();
    EXPECT_EQ(nullptr, uty.m_hSemaphore.Get());
}

// SetUp installs a driver key whose Profile value names an INI file in which section M1 has
// UTILITY=UTY.DLL /U and section M2 has no UTILITY key.
class UtyCallMenu : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(m_driver.Install());
        m_profile = m_dir.File(L"PRODUCT.INI");
        ASSERT_TRUE(WriteBytes(m_profile, "[M1]\r\nUTILITY=UTY.DLL /U\r\n[M2]\r\nOther=1\r\n"));
        ASSERT_TRUE(m_driver.SetValues({{L"Profile", m_profile}}));
    }
    BOOL Is(const wchar_t* driver, const wchar_t* model, const wchar_t* param) {
        return m_uty.IsUtyCallMenu(driver, m_driver.PrinterName().c_str(), model, param);
    }
    CTestDir m_dir;
    std::wstring m_profile;
    CDriverKeySetup m_driver;
    CUtyCall m_uty;
};

// The profile's UTILITY text may appear anywhere in the parameter, so a full path in front of
// UTY.DLL /U still matches.
TEST_F(UtyCallMenu, AParameterHoldingTheProfilesUtilityTextIsACall) {
    const wchar_t* driver = m_driver.DriverName().c_str();
    EXPECT_TRUE(Is(driver, L"M1", L"C:\\Util\\UTY.DLL /U2"));
    EXPECT_FALSE(Is(driver, L"M1", L"C:\\Util\\uty.dll /U2")) << "case-sensitive";
    EXPECT_FALSE(Is(driver, L"M1", L"C:\\Drv\\Tool.exe MENU"));
    EXPECT_FALSE(Is(driver, L"M2", L"C:\\Util\\UTY.DLL /U2")) << "no UTILITY key";
    EXPECT_FALSE(Is(driver, L"M3", L"C:\\Util\\UTY.DLL /U2")) << "no section";
    EXPECT_FALSE(Is(driver, L"", L"C:\\Util\\UTY.DLL /U2"));
    EXPECT_FALSE(Is(driver, L"M1", L""));
    EXPECT_FALSE(Is(L"", L"M1", L"C:\\Util\\UTY.DLL /U2"));
    EXPECT_FALSE(Is(nullptr, L"M1", L"C:\\Util\\UTY.DLL /U2"));
    EXPECT_FALSE(Is(L"Other Driver", L"M1", L"C:\\Util\\UTY.DLL /U2")) << "no Profile";
}

// A profile stored under the wrong value name and one that names a missing file both give FALSE.
TEST_F(UtyCallMenu, WithoutAProfileNothingIsACall) {
    ASSERT_TRUE(m_driver.SetValues({{L"Other", m_profile}}));
    EXPECT_FALSE(Is(m_driver.DriverName().c_str(), L"M1", L"C:\\Util\\UTY.DLL /U2"));
    ASSERT_TRUE(m_driver.SetValues({{L"Profile", m_dir.File(L"NONE.INI")}}));
    EXPECT_FALSE(Is(m_driver.DriverName().c_str(), L"M1", L"C:\\Util\\UTY.DLL /U2"));
}
