// The tray menu of a running TrayIcon.exe with all 79 extension entries configured, each with a
// picture, printed in one run:
//   start-up from process creation to the icon on the screen (median of 10 starts; the
//   mandated pause before start-up is reported apart), beside the same without entries, and
//   right click (message 1124 with WM_RBUTTONDOWN posted) to the popup visible with its first
//   extension entry's picture painted (median of 20 openings), beside Wine's floor: a program
//   whose popup has 79 owner-drawn one-colour entries and reads nothing; and the handle and GDI
//   object counts before and after those openings and after 100 more.
// One paint of the 79 entries, against the per-draw lookups, is measured by bench_ex_menu.
// Needs the display and the spooler: run it alone, like the tests that take the spooler lock.
#include "frame/MainFrame.h"
#include "support/ExMenuPictures.h"
#include "support/TestClock.h"
#include "support/TestFiles.h"
#include "support/TestNames.h"
#include "support/TestObjectCounts.h"
#include "support/TestProcess.h"
#include "support/TestProduct.h"
#include "support/TestScreen.h"
#include "support/TestText.h"
#include "support/TestTrayStart.h"
#include "support/TestTrayWindow.h"

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

namespace {

// The pause every start makes when no other tray window exists.
const double kPauseMs = 100.0;

// Whether the visible part of the popup's picture column shows the colour. A popup of 79
// entries is taller than the screen, so its last entries lie outside it.
bool PicturesShow(HWND hPopup, COLORREF colour) {
    RECT rc = {};
    GetWindowRect(hPopup, &rc);
    const RECT bottom = {rc.left, std::max(rc.top, 0L), rc.left + 40,
                         std::min(rc.bottom, static_cast<LONG>(GetSystemMetrics(SM_CYSCREEN)))};
    std::vector<COLORREF> pixels;
    if (!ReadScreenPixels(bottom, pixels))
        return false;
    return std::find(pixels.begin(), pixels.end(), colour) != pixels.end();
}

class CBench {
public:
    // entries: whether all 79 extension entries are configured.
    explicit CBench(bool entries) : m_fEntries(entries) {}
    bool Install() {
        ProductOptions options;
        for (int id = 920; m_fEntries && id <= 998; ++id)
            options.menuValues.push_back({std::to_wstring(id), L"C:\\Drv\\Tool.exe"});
        return m_product.Install(options);
    }
    ChildOptions Options() const {
        ChildOptions options = WithTempFolder(m_temp.Path());
        options.currentDir = m_temp.Path();
        return options;
    }

    double StartToIcon(CTestProcess& process) {
        return ::StartToIcon(process, TrayIconPath(), L"/P " + Quoted(m_product.PrinterName()),
                             Options(), kResIconColours[0]);
    }
    static bool Close(CTestProcess& process) {
        return CloseTrayProgram(process, kTrayWindowClass, kResIconColours[0]);
    }

    void MeasureStartUp() {
        const double median =
            MedianStartToIcon(10, TrayIconPath(), L"/P " + Quoted(m_product.PrinterName()),
                              Options(), kTrayWindowClass, kResIconColours[0]);
        if (median < 0)
            return;
        std::printf("start-up to icon added, %s: median %.1f ms of 10\n",
                    m_fEntries ? "79 entries" : "no entries (for comparison)", median);
        std::printf(
            "  of which the mandated pause: %.0f ms; without it: %.1f ms (goal <= 150 ms)\n",
            kPauseMs, median - kPauseMs);
    }

    // Milliseconds from the posted right click to the popup shown with its last picture;
    // negative on failure. The popup is closed again.
    double OpenPopup(DWORD pid, HWND hWnd) {
        SetCursorPos(10, 10);
        const double start = NowMs();
        PostMessageW(hWnd, WM_TRAYNOTIFY, 0, WM_RBUTTONDOWN);
        HWND hPopup = nullptr;
        double ms = -1;
        while (NowMs() - start < 10000) {
            if (hPopup == nullptr)
                hPopup = VisiblePopupOf(pid);
            if (hPopup != nullptr && PicturesShow(hPopup, ExMenuPictureColour(920))) {
                ms = NowMs() - start;
                break;
            }
            Sleep(1);
        }
        PostMessageW(hWnd, WM_CANCELMODE, 0, 0);
        for (int i = 0; i < 500 && VisiblePopupOf(pid) != nullptr; ++i)
            Sleep(10);
        return ms;
    }

    void MeasureRightClick() {
        CTestProcess process;
        if (StartToIcon(process) < 0) {
            std::printf("the instance did not start\n");
            return;
        }
        HANDLE hProcess = OpenProcess(
            PROCESS_QUERY_INFORMATION | PROCESS_VM_READ | PROCESS_DUP_HANDLE, FALSE, process.Pid());
        HWND hWnd = WaitForTrayWindow(process.Pid(), 5000);
        const ObjectCounts before = CountObjectsOf(hProcess);
        const double median = MedianRightClick(process, hWnd);
        const ObjectCounts warm = CountObjectsOf(hProcess);
        for (int i = 0; i < 100 && median >= 0; ++i)
            OpenPopup(process.Pid(), hWnd);
        const ObjectCounts after = CountObjectsOf(hProcess);
        CloseHandle(hProcess);
        Close(process);
        if (median < 0)
            return;
        std::printf("right click to popup visible and painted: median %.1f ms (goal <= 50 ms)\n",
                    median);
        std::printf("  handles %ld, after these 20 openings %ld, after 100 more %ld\n",
                    before.handles, warm.handles, after.handles);
        std::printf("  GDI objects %ld, after these 20 openings %ld, after 100 more %ld\n",
                    before.gdiObjects, warm.gdiObjects, after.gdiObjects);
        CTestProcess floor;
        if (::StartToIcon(floor, ModuleDir() + L"TrayFloor.exe",
                          Quoted(m_product.InstallDir() + L"NVRES409.DLL"), Options(),
                          kResIconColours[0]) < 0) {
            std::printf("the floor program did not start\n");
            return;
        }
        const double floorMedian =
            MedianRightClick(floor, FindWindowW(L"TrayFloorWClass", nullptr));
        CloseTrayProgram(floor, L"TrayFloorWClass", kResIconColours[0]);
        std::printf("  Wine's floor (a popup of 79 owner-drawn one-colour entries, nothing read): "
                    "median %.1f ms; TrayIcon.exe above it: %.1f ms\n",
                    floorMedian, median - floorMedian);
    }

private:
    // The median of 20 openings; negative on failure.
    double MedianRightClick(CTestProcess& process, HWND hWnd) {
        std::vector<double> times;
        for (int i = 0; i < 20 && hWnd != nullptr; ++i) {
            const double ms = OpenPopup(process.Pid(), hWnd);
            if (ms < 0) {
                std::printf("opening %d failed\n", i + 1);
                return -1;
            }
            times.push_back(ms);
        }
        if (times.empty())
            return -1;
        std::printf("  min %.1f, max %.1f of %zu\n", *std::min_element(times.begin(), times.end()),
                    *std::max_element(times.begin(), times.end()), times.size());
        return MedianOf(times);
    }

    bool m_fEntries;
    CTestDir m_temp;
    CTestProduct m_product;
};

} // namespace

int main() {
    CBench bench(true), plain(false);
    if (!bench.Install() || !plain.Install()) {
        std::printf("cannot install the printers and product\n");
        return 1;
    }
    bench.MeasureStartUp();
    plain.MeasureStartUp();
    bench.MeasureRightClick();
    return 0;
}
