// Resource use of a running TrayIcon.exe for an installed printer, printed in one run:
//   start-up from process creation to the icon on the screen (median of 20 starts; the
//   mandated pause before start-up is reported apart), idle CPU over 60 s with both timers
//   running and private bytes, and handle, GDI and USER object counts before and after
//   1,000 icon refreshes and 200 ticks of each timer.
// Needs the display and the spooler: run it alone, like the tests that take the spooler lock.
#include "frame/MainFrame.h"
#include "support/TestClock.h"
#include "support/TestFiles.h"
#include "support/TestProcess.h"
#include "support/TestProduct.h"
#include "support/TestScreen.h"
#include "support/TestText.h"
#include "support/TestTrayWindow.h"

#include <psapi.h>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

// The pause every start makes when no other tray window exists.
const double kPauseMs = 100.0;

struct Counts {
    DWORD handles = 0, gdi = 0, user = 0;
};

Counts CountsOf(HANDLE hProcess) {
    Counts c;
    GetProcessHandleCount(hProcess, &c.handles);
    c.gdi = GetGuiResources(hProcess, GR_GDIOBJECTS);
    c.user = GetGuiResources(hProcess, GR_USEROBJECTS);
    return c;
}

class CBench {
public:
    bool Install() {
        ProductOptions options;
        options.modelLines = "TrayIconEndTime=5000\r\n";
        return m_product.Install(options);
    }
    ChildOptions Options() const {
        ChildOptions options = WithTempFolder(m_temp.Path());
        options.currentDir = m_temp.Path();
        return options;
    }
    std::wstring Args() const { return L"/P " + Quoted(m_product.PrinterName()); }

    // Milliseconds from process creation to the icon on the screen; negative on failure.
    double StartToIcon(CTestProcess& process) {
        double start = NowMs();
        if (!process.Start(TrayIconPath(), Args(), Options()))
            return -1;
        while (CountTrayIconPixels(kResIconColours[0]) < 128) {
            if (NowMs() - start > 15000)
                return -1;
            Sleep(0);
        }
        return NowMs() - start;
    }
    bool Close(CTestProcess& process) {
        HWND hWnd = WaitForTrayWindow(process.Pid(), 5000);
        if (hWnd != nullptr)
            PostMessageW(hWnd, WM_CLOSE, 0, 0);
        bool ended = process.Wait(10000) == 0;
        WaitForTrayIconColour(kResIconColours[0], false, 5000);
        return ended;
    }

    void MeasureStartUp() {
        std::vector<double> times;
        for (int i = 0; i < 20; ++i) {
            CTestProcess process;
            double ms = StartToIcon(process);
            if (ms < 0 || !Close(process)) {
                printf("start %d failed\n", i + 1);
                return;
            }
            times.push_back(ms);
        }
        std::sort(times.begin(), times.end());
        double median = (times[9] + times[10]) / 2;
        printf("start-up to icon added: median %.1f ms of 20 (min %.1f, max %.1f)\n", median,
               times.front(), times.back());
        printf("  of which the mandated pause: %.0f ms; without it: %.1f ms (goal <= 150 ms)\n",
               kPauseMs, median - kPauseMs);
    }

    void MeasureIdleAndLeaks() {
        CTestProcess process;
        if (StartToIcon(process) < 0) {
            printf("the instance did not start\n");
            return;
        }
        HWND hWnd = WaitForTrayWindow(process.Pid(), 5000);
        HANDLE hProcess =
            OpenProcess(PROCESS_QUERY_INFORMATION | PROCESS_VM_READ, FALSE, process.Pid());
        if (hWnd == nullptr || hProcess == nullptr) {
            printf("cannot reach the instance\n");
            return;
        }
        Idle(hProcess);
        Leaks(hProcess, hWnd);
        CloseHandle(hProcess);
        Close(process);
    }

private:
    static ULONGLONG CpuMs(HANDLE hProcess) {
        FILETIME created, exited, kernel, user;
        GetProcessTimes(hProcess, &created, &exited, &kernel, &user);
        ULARGE_INTEGER k = {{kernel.dwLowDateTime, kernel.dwHighDateTime}};
        ULARGE_INTEGER u = {{user.dwLowDateTime, user.dwHighDateTime}};
        return (k.QuadPart + u.QuadPart) / 10000;
    }
    void Idle(HANDLE hProcess) {
        Sleep(1000);
        ULONGLONG cpuBefore = CpuMs(hProcess);
        double wallBefore = NowMs();
        Sleep(60000);
        double wall = NowMs() - wallBefore;
        ULONGLONG cpu = CpuMs(hProcess) - cpuBefore;
        PROCESS_MEMORY_COUNTERS_EX pmc = {};
        pmc.cb = sizeof(pmc);
        GetProcessMemoryInfo(hProcess, reinterpret_cast<PROCESS_MEMORY_COUNTERS*>(&pmc),
                             sizeof(pmc));
        printf("idle over %.1f s with both timers (3 s and 5 s): CPU %llu ms = %.3f %% of one "
               "core (goal <= 0.1 %%)\n",
               wall / 1000, cpu, 100.0 * static_cast<double>(cpu) / wall);
        printf("  private bytes %zu (%.1f MB), working set %zu\n", pmc.PrivateUsage,
               pmc.PrivateUsage / 1048576.0, pmc.WorkingSetSize);
    }
    void Leaks(HANDLE hProcess, HWND hWnd) {
        Counts before = CountsOf(hProcess);
        DWORD_PTR ignored = 0;
        for (int i = 0; i < 1000; ++i)
            SendMessageTimeoutW(hWnd, WM_ICONREFRESH, 0, 0, SMTO_NORMAL, 5000, &ignored);
        Counts refreshed = CountsOf(hProcess);
        // The timers' own ticks: the instance disarms and re-arms each after its check.
        for (int i = 0; i < 200; ++i) {
            SendMessageTimeoutW(hWnd, WM_TIMER, IDT_MASKCHECK, 0, SMTO_NORMAL, 5000, &ignored);
            SendMessageTimeoutW(hWnd, WM_TIMER, IDT_PRINTERCHECK, 0, SMTO_NORMAL, 5000, &ignored);
        }
        Counts ticked = CountsOf(hProcess);
        printf("objects            handles  GDI  USER\n");
        printf("  before            %6lu %4lu %5lu\n", before.handles, before.gdi, before.user);
        printf("  1,000 refreshes   %6lu %4lu %5lu\n", refreshed.handles, refreshed.gdi,
               refreshed.user);
        printf("  200 ticks of each %6lu %4lu %5lu\n", ticked.handles, ticked.gdi, ticked.user);
    }

    CTestDir m_temp;
    CTestProduct m_product;
};

} // namespace

int main() {
    CBench bench;
    if (!bench.Install()) {
        printf("cannot install the printer and product\n");
        return 1;
    }
    bench.MeasureStartUp();
    bench.MeasureIdleAndLeaks();
    return 0;
}
