// The debug log: its line prefix, its switch, its writers and where the process puts it.
#include "app/CmdLineInfo.h"
#include "common/DbgLog.h"
#include "support/TestDebugLog.h"
#include "support/TestLocalLog.h"
#include "support/TestFiles.h"
#include "support/TestNames.h"
#include "support/TestProcess.h"
#include "support/TestRegistry.h"

#include <gtest/gtest.h>
#include <string>
#include <thread>
#include <vector>

// The prefix is the process ID in upper-case hex of at least four digits, then the tick count in
// milliseconds as minutes:seconds.milliseconds with the minutes right-aligned in five columns,
// each part followed by "; ". For example, 3723456 ms is 3723 s and 456 ms, which is 62 min 3 s.
// 0xFFFFFFFF is 4294967295 ms, which is 71582 min 47 s 295 ms and fills all five columns.
TEST(DbgFormatPrefix, FormatsProcessIdAndTickCount) {
    struct Case {
        DWORD pid, tick;
        const WCHAR* expected;
    } cases[] = {
        {0x1A4, 3723456, L"01A4;   62:03.456; "},
        {0, 0, L"0000;    0:00.000; "},
        {0x12345, 0xFFFFFFFF, L"12345;71582:47.295; "},
        {0xFFFF, 59999, L"FFFF;    0:59.999; "},
    };
    for (const Case& c : cases) {
        WCHAR out[64];
        DbgFormatPrefix(out, 64, c.pid, c.tick);
        EXPECT_STREQ(c.expected, out);
    }
    // The prefix needs about twenty characters, so an 8-character buffer is set to the empty
    // string instead of holding a cut-off prefix.
    WCHAR small[8] = L"x";
    DbgFormatPrefix(small, 8, 0x1A4, 3723456);
    EXPECT_STREQ(L"", small) << "a buffer too small stays empty";
}

TEST(DbgLog, TheSwitchIsANonzeroValueOfAtMostFourBytes) {
    CTestDir dir;
    CLocalLog log(dir);
    const BYTE eight[8] = {1, 0, 0, 0, 0, 0, 0, 0};
    const BYTE two[2] = {1, 0};
    // Logging turns on only for a nonzero value of at most four bytes, of any registry type. No
    // value, a DWORD of 0, and an 8-byte binary value with a nonzero first byte all leave it off,
    // and writes then return 0 without creating the file.
    EXPECT_EQ(0, log.Open()) << "no value";
    EXPECT_EQ(0, DbgLog(L"x"));
    ASSERT_TRUE(log.SetDword(0));
    EXPECT_EQ(0, log.Open());
    ASSERT_TRUE(log.SetRaw(REG_BINARY, eight, 8));
    EXPECT_EQ(0, log.Open()) << "8 bytes";
    EXPECT_EQ(0, DbgLogInt(L"x", 1));
    EXPECT_FALSE(PathExists(log.Path())) << "no file while logging is off";
    ASSERT_TRUE(log.SetRaw(REG_BINARY, two, 2));
    EXPECT_EQ(1, log.Open()) << "any type, up to 4 bytes";
    ASSERT_TRUE(log.SetDword(5));
    EXPECT_EQ(1, log.Open());
    // DbgLogClose returns 1 here because logging was on.
    EXPECT_EQ(1, DbgLogClose());
}

// With the test's own switch on, only the path can turn logging off.
TEST(DbgLog, AnEmptyOrTooLongPathTurnsLoggingOff) {
    CTestDir dir;
    CLocalLog log(dir);
    ASSERT_TRUE(log.SetDword(1));
    // The file name is padded so that the whole path has the longest length the log accepts;
    // tooLong is one character longer.
    const std::wstring fits = dir.File(std::wstring(259 - dir.Path().size(), L'f'));
    const std::wstring tooLong = fits + L"g";
    struct Case {
        const char* what;
        std::wstring path;
        int expected;
    } cases[] = {{"empty", L"", 0}, {"too long", tooLong, 0}, {"259 characters", fits, 1}};
    for (const Case& c : cases) {
        // Reopened before each case so that the path from one case does not carry into the next.
        ASSERT_EQ(1, log.Open());
        EXPECT_EQ(c.expected, log.OpenAt(c.path)) << c.what;
        // A write succeeds exactly when the path was accepted; an empty or overlong path leaves
        // logging off.
        EXPECT_EQ(c.expected, DbgLog(L"x")) << c.what;
    }
    EXPECT_EQ(1, DbgLogClose());
}

TEST(DbgLog, WritesTheThreePayloadFormsAsWholeLines) {
    CTestDir dir;
    CLocalLog log(dir);
    ASSERT_TRUE(log.SetDword(1));
    ASSERT_EQ(1, log.Open());
    EXPECT_EQ(1, DbgLog(L"WM_CLOSE"));
    EXPECT_EQ(1, DbgLogStr(L"Label", L"text"));
    EXPECT_EQ(1, DbgLogInt(L"Number", -42));
    // A null argument is rejected with 0 and writes nothing, so only three lines reach the file.
    EXPECT_EQ(0, DbgLog(nullptr));
    EXPECT_EQ(0, DbgLogStr(nullptr, L"x"));
    EXPECT_EQ(0, DbgLogStr(L"x", nullptr));
    EXPECT_EQ(0, DbgLogInt(nullptr, 1));
    // Filtering by this process ID keeps only the lines this test wrote.
    std::vector<std::string> lines = ReadLogLines(log.Path(), GetCurrentProcessId());
    ASSERT_EQ(3u, lines.size());
    EXPECT_EQ("WM_CLOSE", LogPayload(lines[0]));
    EXPECT_EQ("Label : text", LogPayload(lines[1]));
    EXPECT_EQ("Number : -42", LogPayload(lines[2]));

    // Two threads at once: every line stays whole.
    auto writer = [](const WCHAR* text) {
        // Two threads write 100 lines each, so the file holds 3 + 200 = 203 lines. Each payload
        // must be one whole run of 40 'a' or 40 'b', which fails if two writes interleave within a
        // line.
        for (int k = 0; k < 100; ++k)
            DbgLogStr(L"thread", text);
    };
    std::thread first(writer, L"aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa");
    std::thread second(writer, L"bbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbb");
    first.join();
    second.join();
    lines = ReadLogLines(log.Path());
    ASSERT_EQ(203u, lines.size());
    for (size_t k = 3; k < lines.size(); ++k) {
        std::string payload = LogPayload(lines[k]);
        EXPECT_TRUE(payload == "thread : " + std::string(40, 'a') ||
                    payload == "thread : " + std::string(40, 'b'))
            << lines[k];
    }
}

// The only lines the command-line record writes are "/HWND" and "/SPL", for those options.
TEST(DbgLog, TheRecordLogsTheWindowNumberAndSpoolerOptions) {
    CTestDir dir;
    CLocalLog log(dir);
    ASSERT_TRUE(log.SetDword(1));
    ASSERT_EQ(1, log.Open());
    CCmdLineInfo info;
    // Of the five options only hwnd and SPL write a line, and the logged name is in upper case:
    // "hwnd" is logged as "/HWND".
    info.SetOption(L"P", L"printer");
    info.SetOption(L"hwnd", L"12");
    info.SetOption(L"M", L"model");
    info.SetOption(L"SPL", L"");
    info.SetOption(L"R", L"");
    std::vector<std::string> lines = ReadLogLines(log.Path(), GetCurrentProcessId());
    ASSERT_EQ(2u, lines.size());
    EXPECT_EQ("/HWND", LogPayload(lines[0]));
    EXPECT_EQ("/SPL", LogPayload(lines[1]));
    // The hwnd value "12" becomes the number 12, and SPL with an empty value still sets its flag
    // to 1.
    EXPECT_EQ(12, info.m_nHWND);
    EXPECT_EQ(1, info.m_fSPL);
}

TEST(DbgLog, TheProcessFallsBackToTheDriveRootWhenTheTemporaryPathIsTooLong) {
    // The child's temporary folder is 253 characters long before any file name, too long for the
    // log path, so the process writes to the drive-root file instead. Deleting that file first and
    // filtering by the child's PID make sure the lines come from this run.
    const std::wstring fallback = L"C:\\N_S40IC.LOG";
    CLogSwitch logSwitch(1);
    DeleteFileW(fallback.c_str());
    CTestFile cleanup(fallback);
    const std::wstring longTemp = L"C:\\" + std::wstring(250, L'a');
    ChildResult result = RunTrayIcon(L"/R", WithTempFolder(longTemp));
    ASSERT_TRUE(result.finished);
    std::vector<std::string> lines = ReadLogLines(fallback, result.pid);
    ASSERT_FALSE(lines.empty());
    // The first and last lines are the start and end markers, so the log was both opened and
    // closed during the run.
    EXPECT_EQ("***** LOG START ******", LogPayload(lines.front()));
    EXPECT_EQ("***** LOG END ******", LogPayload(lines.back()));
}
