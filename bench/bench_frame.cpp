// Resource use of a running TrayIcon.exe for an installed printer, printed in one run:
//   start-up from process creation to the icon on the screen (median of 20 starts; the
//   mandated pause before start-up is reported apart), idle CPU over 60 s with both timers
//   running and private bytes, and handle and GDI object counts and private bytes before and
//   after 1,000 icon refreshes and 200 ticks of each timer. Wine's floor, a program that only
//   adds an icon from a hidden window, is measured beside the start-up.
// Needs the display and the spooler: run it alone, like the tests that take the spooler lock.
#include "frame/MainFrame.h"
#include "support/TestClock.h"
#include "support/TestFiles.h"
#include "support/TestNames.h"
#include "support/TestObjectCounts.h"
#include "support/TestProcess.h"
#include "support/TestProduct.h"
#include "support/TestText.h"
#include "support/TestTrayStart.h"
#include "support/TestTrayWindow.h"
#include "support/TestUnixCpu.h"

#include <cstdio>
#include <cstring>

namespace {

// The pause every start makes when no other tray window exists.
const double kPauseMs = 100.0;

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

    double StartToIcon(CTestProcess& process) {
        return ::StartToIcon(process, TrayIconPath(), Args(), Options(), kResIconColours[0]);
    }
    static bool Close(CTestProcess& process) {
        return CloseTrayProgram(process, kTrayWindowClass, kResIconColours[0]);
    }

    void MeasureStartUp() {
        double median = MedianStartToIcon(20, TrayIconPath(), Args(), Options(), kTrayWindowClass,
                                          kResIconColours[0]);
        if (median < 0)
            return;
        printf("start-up to icon added: median %.1f ms of 20\n", median);
        printf("  of which the mandated pause: %.0f ms; without it: %.1f ms (goal <= 150 ms)\n",
               kPauseMs, median - kPauseMs);
        std::wstring floorExe = ModuleDir() + L"TrayFloor.exe";
        double floor =
            MedianStartToIcon(20, floorExe, Quoted(m_product.InstallDir() + L"NVRES409.DLL"),
                              Options(), L"TrayFloorWClass", kResIconColours[0]);
        if (floor < 0)
            return;
        printf("  Wine's floor (a window and icon 700, nothing else): median %.1f ms\n", floor);
        printf("  TrayIcon.exe above the floor, without the pause: %.1f ms\n",
               median - kPauseMs - floor);
    }

    void MeasureIdleAndLeaks() {
        CTestProcess process;
        if (StartToIcon(process) < 0) {
            printf("the instance did not start\n");
            return;
        }
        HWND hWnd = WaitForTrayWindow(process.Pid(), 5000);
        HANDLE hProcess = OpenProcess(
            PROCESS_QUERY_INFORMATION | PROCESS_VM_READ | PROCESS_DUP_HANDLE, FALSE, process.Pid());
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
    long long CpuMs() const { return UnixCpuMs(L"TrayIcon.exe", m_product.PrinterName()); }
    void Idle(HANDLE hProcess) {
        Sleep(1000);
        const long long cpuBefore = CpuMs();
        double wallBefore = NowMs();
        Sleep(60000);
        double wall = NowMs() - wallBefore;
        const long long cpuAfter = CpuMs();
        if (cpuBefore < 0 || cpuAfter < 0) {
            printf("the instance's CPU time cannot be read from Z:\\proc\n");
            return;
        }
        const long long cpu = cpuAfter - cpuBefore;
        ObjectCounts counts = CountObjectsOf(hProcess);
        printf("idle over %.1f s with both timers (3 s and 5 s): CPU %lld ms = %.3f %% of one "
               "core (goal <= 0.1 %%; the kernel's count, 10 ms steps)\n",
               wall / 1000, cpu, 100.0 * static_cast<double>(cpu) / wall);
        printf("  private bytes %zu (%.1f MB)\n", counts.privateBytes,
               static_cast<double>(counts.privateBytes) / 1048576.0);
    }
    void Leaks(HANDLE hProcess, HWND hWnd) {
        ObjectCounts before = CountObjectsOf(hProcess);
        DWORD_PTR ignored = 0;
        const long long cpuBefore = CpuMs();
        for (int i = 0; i < 1000; ++i)
            SendMessageTimeoutW(hWnd, WM_ICONREFRESH, 0, 0, SMTO_NORMAL, 5000, &ignored);
        printf("1,000 icon refreshes took %lld ms of the instance's CPU\n", CpuMs() - cpuBefore);
        ObjectCounts refreshed = CountObjectsOf(hProcess);
        // The timers' own ticks: the instance disarms and re-arms each after its check.
        for (int i = 0; i < 200; ++i) {
            SendMessageTimeoutW(hWnd, WM_TIMER, IDT_MASKCHECK, 0, SMTO_NORMAL, 5000, &ignored);
            SendMessageTimeoutW(hWnd, WM_TIMER, IDT_PRINTERCHECK, 0, SMTO_NORMAL, 5000, &ignored);
        }
        ObjectCounts ticked = CountObjectsOf(hProcess);
        printf("objects (USER objects: Wine has no per-process count)\n");
        printf("                    handles   GDI  private bytes\n");
        PrintCounts("before", before);
        PrintCounts("1,000 refreshes", refreshed);
        PrintCounts("200 ticks of each", ticked);
    }
    static void PrintCounts(const char* pszWhen, const ObjectCounts& c) {
        printf("  %-17s %7ld %5ld %14zu\n", pszWhen, c.handles, c.gdiObjects, c.privateBytes);
    }

    CTestDir m_temp;
    CTestProduct m_product;
};

} // namespace

// "startup" as the argument measures the start-up alone.
int main(int argc, char** argv) {
    CBench bench;
    if (!bench.Install()) {
        printf("cannot install the printer and product\n");
        return 1;
    }
    bench.MeasureStartUp();
    if (argc < 2 || strcmp(argv[1], "startup") != 0)
        bench.MeasureIdleAndLeaks();
    return 0;
}
