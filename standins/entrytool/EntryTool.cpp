// Test helper: works on the monitored-printer registry from a process of its own, so that tests
// can run several at the same moment. Waits until the named event is set, then
//   EntryTool.exe <event> create <byPort> <count> <name>   creates entries <name>-1 ..
//                                                          <name>-<count>
//   EntryTool.exe <event> purge <count>                    purges the lists <count> times
//   EntryTool.exe <event> get <printer> <port>             finds or adds the entry, as a tray
//                                                          process does at start-up
// The exit code is 0 when every call gave 0 (for get: when an entry path came back), else the
// first other result.
#include "settings/PrinterEntry.h"
#include "settings/PrinterEntryPurge.h"

#include <cwchar>
#include <cstdlib>
#include <string>

namespace {

constexpr DWORD kStartTimeout = 30000;

int CreateEntries(int byPort, int count, const std::wstring& name) {
    int firstFailure = 0;
    for (int i = 1; i <= count; ++i) {
        std::wstring entryName = count == 1 ? name : name + L"-" + std::to_wstring(i);
        WCHAR szPath[260];
        int result = CreatePrinterEntry(entryName.c_str(), byPort, szPath, 260);
        if (result != 0 && firstFailure == 0)
            firstFailure = result;
    }
    return firstFailure;
}

int Purge(int count) {
    int firstFailure = 0;
    for (int i = 0; i < count; ++i) {
        int result = PurgePrinterEntries();
        if (result != 0 && firstFailure == 0)
            firstFailure = result;
    }
    return firstFailure;
}

int GetEntry(const WCHAR* pszPrinter, const WCHAR* pszPort) {
    WCHAR szPath[260] = L"";
    int byPort = 0;
    GetPrinterEntryKey(pszPrinter, pszPort, L"RACE", &byPort, szPath, 260);
    return szPath[0] != L'\0' ? 0 : 1;
}

} // namespace

int wmain(int argc, wchar_t** argv) {
    if (argc < 4)
        return 99;
    HANDLE hEvent = OpenEventW(SYNCHRONIZE, FALSE, argv[1]);
    if (hEvent == nullptr)
        return 98;
    DWORD wait = WaitForSingleObject(hEvent, kStartTimeout);
    CloseHandle(hEvent);
    if (wait != WAIT_OBJECT_0)
        return 97;
    if (wcscmp(argv[2], L"purge") == 0)
        return Purge(_wtoi(argv[3]));
    if (wcscmp(argv[2], L"get") == 0 && argc == 5)
        return GetEntry(argv[3], argv[4]);
    if (wcscmp(argv[2], L"create") == 0 && argc == 6)
        return CreateEntries(_wtoi(argv[3]), _wtoi(argv[4]), argv[5]);
    return 99;
}
