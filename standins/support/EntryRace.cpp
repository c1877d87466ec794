/*
 * Drives the concurrent lookup-or-create test on two registry lists under HKEY_CURRENT_USER.
 * Install makes six printers and names two ports and eight stale entries. Each RunRound seeds
 * stale entries and known-printer entries, then starts one EntryTool process per printer and per
 * port, all released by one event. It then checks that each name has exactly one entry, that known
 * printers kept their seeded key, and that the stale entries are gone. RemoveEntries clears what a
 * round may leave: before it, after it, and on destruction.
 */
#include "support/EntryRace.h"

#include "support/TestEvent.h"
#include "support/TestNames.h"
#include "support/TestProcess.h"
#include "support/TestRegistry.h"
#include "support/TestText.h"

#include <cwchar>

namespace {

const std::wstring kPrinterList = L"Software\\NIVRO\\ORV3\\ORVData\\NVLTarget";
const std::wstring kPortList = L"Software\\NIVRO\\ORV3\\ORVData\\NVNTarget";
constexpr int kKnownPrinters = 4; // printers whose entry exists before the round
constexpr int kNewPrinters = 2;
constexpr int kNewPorts = 2;
// Stale entries take race subkeys 1 to 8 and the known printers take 9 to 12, as RunRound places
// them.
constexpr int kStaleEntries = 8;
constexpr DWORD kRoundTimeoutMs = 60000;
constexpr int kStartTries = 3;

// Subkey numbers far above those the lists use, so that the race's own entries follow the
// entries that creation makes, stale ones first.
std::wstring RaceEntryPath(int k) {
    WCHAR buf[32];
    // The number is 8e15, plus the process id times 100, plus k, padded to 16 digits so that
    // string order matches numeric order. For example, process 1234 with k 3 gives
    // P8000000000123403. Here k is at most 12, so two processes never produce the same name.
    swprintf(buf, 32, L"\\P%016lld", 8000000000000000LL + GetCurrentProcessId() * 100LL + k);
    return kPrinterList + buf;
}

// Stores the reason when a slot is given and returns false, so callers can write "return
// Fail(...)".
bool Fail(std::string* pWhy, const std::string& why) {
    if (pWhy != nullptr)
        *pWhy = why;
    return false;
}

} // namespace

// Walks the list's subkeys by index until enumeration fails. It keeps those whose Name string
// equals name exactly, with case counting. A missing list gives an empty result.
std::vector<std::wstring> EntriesNamed(const std::wstring& list, const std::wstring& name) {
    std::vector<std::wstring> found;
    HKEY hList = nullptr;
    if (RegOpenKeyExW(HKEY_CURRENT_USER, list.c_str(), 0, KEY_READ, &hList) != ERROR_SUCCESS)
        return found;
    for (DWORD i = 0;; ++i) {
        WCHAR sub[260];
        DWORD cch = 260;
        if (RegEnumKeyExW(hList, i, sub, &cch, nullptr, nullptr, nullptr, nullptr) != ERROR_SUCCESS)
            break;
        std::wstring value;
        if (RegReadString(HKEY_CURRENT_USER, list + L"\\" + sub, L"Name", value) && value == name)
            found.push_back(list + L"\\" + sub);
    }
    RegCloseKey(hList);
    return found;
}

CEntryRace::~CEntryRace() {
    RemoveEntries();
}

bool CEntryRace::Install() {
    // A fresh tag makes every printer, port and stale name unique to this run.
    m_tag = UniqueName(L"Race");
    if (!m_setup.Install("[Install]\r\n"))
        return false;
    for (int i = 0; i < kKnownPrinters + kNewPrinters; ++i) {
        m_printers.push_back(std::make_unique<CTestPrinter>());
        if (!m_printers.back()->Install(m_tag + L" Printer " + std::to_wstring(i),
                                        m_setup.driver.Name()))
            return false;
    }
    for (int i = 0; i < kNewPorts; ++i)
        m_ports.push_back(m_tag + L"PORT" + std::to_wstring(i));
    for (int i = 0; i < kStaleEntries; ++i)
        m_stale.push_back(m_tag + L" Gone " + std::to_wstring(i));
    return true;
}

// Printers and ports are deleted by Name, because the processes may have created their entries
// under any subkey. The race's own subkeys 1 to 12 are deleted by path.
void CEntryRace::RemoveEntries() {
    for (const auto& printer : m_printers)
        for (const std::wstring& path : EntriesNamed(kPrinterList, printer->Name()))
            RegDeleteTreeAt(HKEY_CURRENT_USER, path);
    for (const std::wstring& port : m_ports)
        for (const std::wstring& path : EntriesNamed(kPortList, port))
            RegDeleteTreeAt(HKEY_CURRENT_USER, path);
    for (int k = 1; k <= kStaleEntries + kKnownPrinters; ++k)
        RegDeleteTreeAt(HKEY_CURRENT_USER, RaceEntryPath(k));
}

bool CEntryRace::RunRound(std::string* pWhy) {
    // Starts from a clean list, so that leftovers of an earlier round cannot satisfy the checks.
    RemoveEntries();
    for (int k = 0; k < kStaleEntries; ++k)
        if (!RegWriteString(HKEY_CURRENT_USER, RaceEntryPath(k + 1), L"Name", m_stale[k]))
            return Fail(pWhy, "cannot write a stale entry");
    // Known printers get their entries after the stale ones, with TrayIconEnable set to 0 as the
    // user's change.
    for (int i = 0; i < kKnownPrinters; ++i) {
        const std::wstring path = RaceEntryPath(kStaleEntries + 1 + i);
        if (!RegWriteString(HKEY_CURRENT_USER, path, L"Name", m_printers[i]->Name()) ||
            !RegWriteDword(HKEY_CURRENT_USER, path, L"TrayIconEnable", 0))
            return Fail(pWhy, "cannot write a printer's entry");
    }
    CTestEvent go;
    std::vector<std::unique_ptr<CTestProcess>> procs;
    // Wine now and then fails to start a process on a busy machine; that says nothing about
    // the registry, so a start is tried a few times.
    auto start = [&](const std::wstring& printer, const std::wstring& port) {
        procs.push_back(std::make_unique<CTestProcess>());
        for (int nTry = 0; nTry < kStartTries; ++nTry) {
            if (procs.back()->Start(ModuleDir() + L"EntryTool.exe",
                                    go.Name() + L" get \"" + printer + L"\" \"" + port + L"\""))
                return true;
            Sleep(100);
        }
        return false;
    };
    for (const auto& printer : m_printers)
        if (!start(printer->Name(), L"USB001"))
            return Fail(pWhy,
                        "cannot start EntryTool.exe: error " + std::to_string(GetLastError()));
    for (const std::wstring& port : m_ports)
        if (!start(L"", port))
            return Fail(pWhy, "cannot start EntryTool.exe");
    Sleep(300); // let every process reach its wait
    go.Set();
    // Every process must finish with Wait returning 0.
    for (auto& proc : procs)
        if (proc->Wait(kRoundTimeoutMs) != 0)
            return Fail(pWhy, "a process found or created no entry");

    // Each printer needs exactly one entry. For the four known printers, that entry must still be
    // the seeded subkey, so a duplicate or a replaced entry fails the round.
    for (int i = 0; i < kKnownPrinters + kNewPrinters; ++i) {
        std::vector<std::wstring> found = EntriesNamed(kPrinterList, m_printers[i]->Name());
        if (found.size() != 1)
            return Fail(pWhy, std::to_string(found.size()) + " entries for " +
                                  Narrow(m_printers[i]->Name()));
        if (i < kKnownPrinters && found[0] != RaceEntryPath(kStaleEntries + 1 + i))
            return Fail(pWhy, "the user's entry was replaced for " + Narrow(m_printers[i]->Name()));
    }
    for (const std::wstring& port : m_ports)
        if (EntriesNamed(kPortList, port).size() != 1)
            return Fail(pWhy, "not one entry for " + Narrow(port));
    // The stale entries must have been purged by the processes that created new entries.
    for (int k = 0; k < kStaleEntries; ++k)
        if (RegKeyExists(HKEY_CURRENT_USER, RaceEntryPath(k + 1)))
            return Fail(pWhy, "a stale entry was not purged");
    // Entries are cleared only on success. After a failure they stay until the next round or the
    // destructor.
    RemoveEntries();
    return true;
}
