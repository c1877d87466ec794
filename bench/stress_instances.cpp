// One instance per printer when several start at the same instant, as at log-on: each round
// creates 8 TrayIcon.exe processes for one printer suspended, resumes them together, and counts
// the tray windows left running and the printer's records in the instance map. Prints how many
// of the rounds (100 unless given) left exactly one window and one record.
// Needs the display and the spooler: run it alone, like the tests that take the spooler lock.
#include "instance/InstanceMap.h"
#include "support/TestFiles.h"
#include "support/TestProcess.h"
#include "support/TestProduct.h"
#include "support/TestText.h"
#include "support/TestTrayWindow.h"

#include <cstdio>
#include <cstdlib>
#include <cwchar>
#include <string>
#include <vector>

namespace {

const int kInstances = 8;

// Records of the block whose key is the name (the block of the default name).
int CountRecords(const std::wstring& key) {
    HANDLE hMap = OpenFileMappingW(FILE_MAP_READ, FALSE, L"OrvV5MapFile_Ink");
    if (hMap == nullptr)
        return 0;
    const BYTE* block =
        static_cast<const BYTE*>(MapViewOfFile(hMap, FILE_MAP_READ, 0, 0, MAP_BLOCK_BYTES));
    int count = 0;
    for (DWORD r = 0; block != nullptr && r < MAP_RECORD_COUNT; ++r) {
        WCHAR name[MAP_KEY_CHARS];
        memcpy(name, block + r * MAP_RECORD_BYTES, sizeof(name));
        name[MAP_KEY_CHARS - 1] = L'\0';
        if (name[0] == MAP_END_MARKER)
            break;
        count += lstrcmpiW(name, key.c_str()) == 0;
    }
    if (block != nullptr)
        UnmapViewOfFile(block);
    CloseHandle(hMap);
    return count;
}

struct Round {
    int windows = 0, records = 0, started = 0;
};

class CStress {
public:
    bool Install() { return m_product.Install(); }

    Round RunRound() {
        Round round;
        std::vector<PROCESS_INFORMATION> processes;
        std::wstring cmdLine = Quoted(TrayIconPath()) + L" /P " + Quoted(m_product.PrinterName());
        for (int i = 0; i < kInstances; ++i) {
            STARTUPINFOW si = {};
            si.cb = sizeof(si);
            PROCESS_INFORMATION pi = {};
            std::wstring line = cmdLine;
            if (CreateProcessW(TrayIconPath().c_str(), &line[0], nullptr, nullptr, FALSE,
                               CREATE_SUSPENDED, nullptr, m_temp.Path().c_str(), &si, &pi))
                processes.push_back(pi);
        }
        for (const PROCESS_INFORMATION& pi : processes)
            ResumeThread(pi.hThread);
        round.started = static_cast<int>(processes.size());
        // Every instance has decided once at most one is left running; the later ones wait
        // up to 1.6 s before they start when they see a tray window.
        DWORD start = GetTickCount();
        while (GetTickCount() - start < 15000) {
            int alive = 0;
            for (const PROCESS_INFORMATION& pi : processes)
                alive += WaitForSingleObject(pi.hProcess, 0) == WAIT_TIMEOUT;
            if (alive <= 1)
                break;
            Sleep(50);
        }
        Sleep(500);
        for (const PROCESS_INFORMATION& pi : processes)
            round.windows += static_cast<int>(TrayWindows(pi.dwProcessId).size());
        round.records = CountRecords(m_product.PrinterName());
        for (const PROCESS_INFORMATION& pi : processes) {
            for (HWND hWnd : TrayWindows(pi.dwProcessId))
                PostMessageW(hWnd, WM_CLOSE, 0, 0);
        }
        for (const PROCESS_INFORMATION& pi : processes) {
            if (WaitForSingleObject(pi.hProcess, 10000) != WAIT_OBJECT_0)
                TerminateProcess(pi.hProcess, 1);
            CloseHandle(pi.hThread);
            CloseHandle(pi.hProcess);
        }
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
