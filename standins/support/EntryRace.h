#pragma once
// The log-on race on the monitored-printer registry: eight TrayIcon-like processes (EntryTool)
// look up or create their printers' entries at the same moment. Four printers already have an
// entry that the user changed ("TrayIconEnable" 0), placed after stale entries; two printers and
// two ports have none, so their processes purge the stale entries while the others walk.
#include "support/TestSpooler.h"

#include <memory>
#include <string>
#include <vector>

// Key paths of the entries of a list (below HKEY_CURRENT_USER) whose "Name" is the name.
std::vector<std::wstring> EntriesNamed(const std::wstring& list, const std::wstring& name);

class CEntryRace {
public:
    static constexpr int kProcesses = 8;

    CEntryRace() = default;
    ~CEntryRace();
    CEntryRace(const CEntryRace&) = delete;
    CEntryRace& operator=(const CEntryRace&) = delete;

    // Installs the driver and the six printers of the race.
    bool Install();
    // One round; false with the first fault found in *pWhy. Entries are removed afterwards.
    bool RunRound(std::string* pWhy);

private:
    void RemoveEntries();

    TestPrinterSetup m_setup;
    std::vector<std::unique_ptr<CTestPrinter>> m_printers;
    std::vector<std::wstring> m_ports;
    std::vector<std::wstring> m_stale;
    std::wstring m_tag;
};
