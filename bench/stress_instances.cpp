// One instance per printer when several start at the same instant, as at log-on: each round
// creates 8 TrayIcon.exe processes for one printer suspended, resumes them together, and counts
// the tray windows left running and the printer's records in the instance map. Prints how many
// of the rounds (100 unless given) left exactly one window and one record.
// Needs the display and the spooler: run it alone, like the tests that take the spooler lock.
#include "support/TestInstanceMap.h"
#include "support/TestFiles.h"
#include "support/TestProcess.h"
#include "support/TestProduct.h"
#include "support/TestText.h"
#include "support/TestTrayWindow.h"

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

namespace {

const int kInstances = 8;

struct Round {
    int started = 0, windows = 0, records = 0;
};

class CStress {
public:
    bool Install() { return m_product.Install(); }

    Round RunRound() {
        Round round;
        CMapReader map;
        ChildOptions options = WithTempFolder(m_temp.Path());
        options.suspended = true;
        std::unique_ptr<CTestProcess> processes[kInstances];
        const std::wstring args = L"/P " + Quoted(m_product.PrinterName());
        for (auto& process : processes) {
            process.reset(new CTestProcess);
            round.started += process->Start(TrayIconPath(), args, options);
        }
        for (auto& process : processes)
            process->Resume();
        // Every instance has decided once at most one is left running; the later ones wait
        // up to 1.6 s before they start when they see a tray window.
        DWORD start = GetTickCount();
        while (GetTickCount() - start < 15000) {
            int alive = 0;
            for (auto& process : processes)
                alive += process->Wait(0) == STILL_ACTIVE;
            if (alive <= 1)
                break;
            Sleep(50);
        }
        Sleep(500);
        for (auto& process : processes)
            round.windows += static_cast<int>(TrayWindows(process->Pid()).size());
        round.records = map.Find(m_product.PrinterName());
        for (auto& process : processes)
            for (HWND hWnd : TrayWindows(process->Pid()))
                PostMessageW(hWnd, WM_CLOSE, 0, 0);
        for (auto& process : processes)
            process->Wait(10000);
        return round;
    }

private:
    CTestDir m_temp;
    CTestProduct m_product;
};

} // namespace

int main(int argc, char** argv) {
    int rounds = argc > 1 ? atoi(argv[1]) : 100;
    CStress stress;
    if (rounds <= 0 || !stress.Install()) {
        printf("cannot install the printer and product\n");
        return 1;
    }
    int good = 0;
    for (int i = 0; i < rounds; ++i) {
        Round r = stress.RunRound();
        bool ok = r.started == kInstances && r.windows == 1 && r.records == 1;
        good += ok;
        if (!ok)
            printf("round %d: %d started, %d windows, %d records\n", i + 1, r.started, r.windows,
                   r.records);
        fflush(stdout);
    }
    printf("%d of %d rounds of %d instances started together left exactly one window and one "
           "record\n",
           good, rounds, kInstances);
    return good == rounds ? 0 : 1;
}
