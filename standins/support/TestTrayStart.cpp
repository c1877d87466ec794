/*
 * Measures how long a tray program takes from process start until its icon colour covers at least
 * half of the first tray icon square. It then closes the program through its window and reports
 * the median over several starts. Each start is closed, and its icon waited away, before the next
 * one begins.
 */
#include "support/TestTrayStart.h"

#include "support/TestClock.h"
#include "support/RecordFile.h"
#include "support/TestScreen.h"
#include "support/TestTrayWindow.h"

#include <algorithm>
#include <cstdio>

namespace {

// Half of a 16 x 16 icon.
const int kIconShown = 128;

HWND WaitForClassWindow(const wchar_t* pszClass, DWORD pid, DWORD timeoutMs) {
    HWND hFound = nullptr;
    WaitUntil(
        [&] {
            const std::vector<HWND> found = TopLevelWindows(pszClass, nullptr, pid);
            hFound = found.empty() ? nullptr : found.front();
            return hFound != nullptr;
        },
        timeoutMs);
    return hFound;
}

} // namespace

double StartToIcon(CTestProcess& process, const std::wstring& exe, const std::wstring& args,
                   const ChildOptions& options, COLORREF colour) {
    // The clock starts before process creation, so creation time counts toward the measurement.
    const double start = NowMs();
    if (!process.Start(exe, args, options))
        return -1;
    // A short sleep, not a spin: on a small machine a spinning caller slows the child down.
    while (CountTrayIconPixels(colour) < kIconShown) {
        // A start whose icon does not appear within 15 seconds counts as failed.
        if (NowMs() - start > 15000)
            return -1;
        Sleep(1);
    }
    return NowMs() - start;
}

bool CloseTrayProgram(CTestProcess& process, const wchar_t* pszClass, COLORREF colour) {
    // The window is searched by class and by the process's pid; if none appears within 5 seconds,
    // no WM_CLOSE is posted and the wait relies on the process ending by itself.
    HWND hWnd = WaitForClassWindow(pszClass, process.Pid(), 5000);
    if (hWnd != nullptr)
        PostMessageW(hWnd, WM_CLOSE, 0, 0);
    // Closing succeeds only when Wait reports exit code 0 within 10 seconds.
    const bool ended = process.Wait(10000) == 0;
    // The result is ignored; the wait gives the next start an empty icon square to measure
    // against.
    WaitForTrayIconColour(colour, false, 5000);
    return ended;
}

double MedianStartToIcon(int starts, const std::wstring& exe, const std::wstring& args,
                         const ChildOptions& options, const wchar_t* pszClass, COLORREF colour) {
    std::vector<double> times;
    for (int i = 0; i < starts; ++i) {
        CTestProcess process;
        const double ms = StartToIcon(process, exe, args, options, colour);
        // Any failed start or close aborts the whole measurement with -1.
        if (ms < 0 || !CloseTrayProgram(process, pszClass, colour)) {
            std::printf("start %d of %ls failed\n", i + 1, exe.c_str());
            return -1;
        }
        times.push_back(ms);
    }
    // Reached with no times only when starts is zero or negative.
    if (times.empty())
        return -1;
    std::printf("  %ls: min %.1f, max %.1f of %zu starts\n", exe.c_str(),
                *std::min_element(times.begin(), times.end()),
                *std::max_element(times.begin(), times.end()), times.size());
    return MedianOf(times);
}

double MedianOf(std::vector<double> times) {
    if (times.empty())
        return 0;
    std::sort(times.begin(), times.end());
    const size_t n = times.size();
    // The vector is taken by value, so sorting leaves the caller's order alone; {3, 1, 2} gives 2,
    // and {4, 1, 3, 2} gives (2 + 3) / 2 = 2.5.
    return n % 2 == 1 ? times[n / 2] : (times[n / 2 - 1] + times[n / 2]) / 2;
}
