// The monitored-printer registry: finding, creating, purging and deleting entries. The lists are
// shared with every test program running at the same time, so each test uses names of its own,
// relies only on entries of printers it installed or of named ports (which no purge removes),
// and never assumes the lists are empty.
#include "settings/PrinterEntry.h"
#include "settings/PrinterEntryPurge.h"
#include "support/EntryRace.h"
#include "support/TestDriverKey.h"
#include "support/TestFiles.h"
#include "support/TestNames.h"
#include "support/TestEvent.h"
#include "support/TestProcess.h"
#include "support/TestRegistry.h"
#include "support/TestSpooler.h"
#include "support/TestText.h"

#include <gtest/gtest.h>
#include <cwchar>
#include <map>
#include <memory>
#include <set>
#include <vector>

namespace {

const std::wstring kPrinterList = L"Software\\NIVRO\\ORV3\\ORVData\\NVLTarget";
const std::wstring kPortList = L"Software\\NIVRO\\ORV3\\ORVData\\NVNTarget";

// The entry number of a key path ending in \P and 16 digits; -1 for any other path.
long long EntryNumber(const std::wstring& path) {
    size_t slash = path.rfind(L"\\P");
    if (slash == std::wstring::npos || path.size() - slash != 18)
        return -1;
    return std::stoll(path.substr(slash + 2));
}

std::wstring EntryPath(const std::wstring& list, long long number) {
    WCHAR buf[32];
    swprintf(buf, 32, L"\\P%016lld", number);
    return list + buf;
}

// An entry with a subkey name of the test's own, far above the numbers the lists use, so that
// entries made one after the other follow each other in enumeration order.
std::wstring HighEntryPath(const std::wstring& list, int k) {
    return EntryPath(list, 9000000000000000LL + GetCurrentProcessId() * 100LL + k);
}

// Removes the keys at the end of the test.
struct EntryCleanup {
    ~EntryCleanup() {
        for (const std::wstring& path : paths)
            RegDeleteTreeAt(HKEY_CURRENT_USER, path);
    }
    void Add(const std::wstring& path) { paths.push_back(path); }
    std::vector<std::wstring> paths;
};

} // namespace

TEST(PrinterEntry, NewEntryHoldsNameSettingAndTimerAndIsFoundIgnoringCase) {
    TestPrinterSetup setup;
    ASSERT_TRUE(setup.Install("[Install]\r\n"));
    const std::wstring name = setup.printer.Name();
    EntryCleanup cleanup;
    WCHAR szPath[260];
    ASSERT_EQ(0, CreatePrinterEntry(name.c_str(), 0, szPath, 260));
    cleanup.Add(szPath);
    EXPECT_EQ(kPrinterList, std::wstring(szPath).substr(0, kPrinterList.size()));
    EXPECT_GE(EntryNumber(szPath), 0) << Narrow(szPath);

    HKEY hEntry = nullptr;
    ASSERT_EQ(ERROR_SUCCESS, RegOpenKeyExW(HKEY_CURRENT_USER, szPath, 0, KEY_READ, &hEntry));
    DWORD type = 0, cb = 0;
    RegQueryValueExW(hEntry, L"Name", nullptr, &type, nullptr, &cb);
    RegCloseKey(hEntry);
    EXPECT_EQ(static_cast<DWORD>(REG_SZ), type);
    EXPECT_EQ((name.size() + 1) * sizeof(WCHAR), cb) << "stored with its terminator";
    DWORD setting = 99, timer = 99;
    EXPECT_TRUE(RegReadDword(HKEY_CURRENT_USER, szPath, L"Setting", setting));
    EXPECT_TRUE(RegReadDword(HKEY_CURRENT_USER, szPath, L"Timer", timer));
    EXPECT_EQ(0u, setting);
    EXPECT_EQ(10u, timer);

    std::wstring lower = name;
    for (WCHAR& ch : lower)
        ch = static_cast<WCHAR>(towlower(ch));
    ASSERT_NE(lower, name);
    WCHAR szFound[260] = L"";
    EXPECT_EQ(0, FindPrinterEntry(lower.c_str(), 0, szFound, 260));
    EXPECT_STREQ(szPath, szFound);
    EXPECT_NE(0, FindPrinterEntry(name.c_str(), 1, szFound, 260)) << "not in the port list";
    EXPECT_STREQ(L"", szFound);
    EXPECT_EQ(1, FindPrinterEntry(UniqueName(L"No Such Printer").c_str(), 0, szFound, 260));
}

TEST(PrinterEntry, NewEntriesTakeTheLowestFreeNumber) {
    const std::wstring port = UniqueName(L"NUMPORT");
    EntryCleanup cleanup;
    WCHAR szA[260], szB[260], szC[260];
    ASSERT_EQ(0, CreatePrinterEntry((port + L"A").c_str(), 1, szA, 260));
    cleanup.Add(szA);
    ASSERT_EQ(0, CreatePrinterEntry((port + L"B").c_str(), 1, szB, 260));
    cleanup.Add(szB);
    ASSERT_EQ(0, CreatePrinterEntry((port + L"C").c_str(), 1, szC, 260));
    cleanup.Add(szC);
    std::set<std::wstring> paths = {szA, szB, szC};
    EXPECT_EQ(3u, paths.size());

    // The number of B is free again: the next entry takes it (or a lower one freed meanwhile).
    ASSERT_TRUE(RegDeleteTreeAt(HKEY_CURRENT_USER, szB));
    WCHAR szD[260];
    ASSERT_EQ(0, CreatePrinterEntry((port + L"D").c_str(), 1, szD, 260));
    cleanup.Add(szD);
    EXPECT_LE(EntryNumber(szD), EntryNumber(szB));

    // A subkey without any values blocks its number.
    ASSERT_TRUE(RegDeleteTreeAt(HKEY_CURRENT_USER, szD));
    CTestRegKey blocker(HKEY_CURRENT_USER, szD);
    WCHAR szE[260];
    ASSERT_EQ(0, CreatePrinterEntry((port + L"E").c_str(), 1, szE, 260));
    cleanup.Add(szE);
    EXPECT_STRNE(szD, szE);
    std::wstring name;
    EXPECT_TRUE(RegReadString(HKEY_CURRENT_USER, szE, L"Name", name));
    EXPECT_EQ(port + L"E", name);
}

TEST(PrinterEntry, PathThatDoesNotFitTheCallersBuffer) {
    const std::wstring port = UniqueName(L"SMALLPORT");
    EntryCleanup cleanup;
    WCHAR szSmall[20] = L"x";
    EXPECT_EQ(5, CreatePrinterEntry(port.c_str(), 1, szSmall, 20));
    EXPECT_STREQ(L"", szSmall);
    std::vector<std::wstring> made = EntriesNamed(kPortList, port);
    ASSERT_EQ(1u, made.size()) << "the entry is created with its name all the same";
    cleanup.Add(made[0]);
    EXPECT_EQ(5, CreatePrinterEntry((port + L"2").c_str(), 1, nullptr, 0));
    for (const std::wstring& path : EntriesNamed(kPortList, port + L"2"))
        cleanup.Add(path);

    EXPECT_EQ(1, FindPrinterEntry(port.c_str(), 1, szSmall, 20)) << "found but does not fit";
    WCHAR szExact[260];
    ASSERT_EQ(0, FindPrinterEntry(port.c_str(), 1, szExact, 260));
    size_t len = wcslen(szExact);
    EXPECT_EQ(0, FindPrinterEntry(port.c_str(), 1, szExact, len + 1));
    EXPECT_EQ(1, FindPrinterEntry(port.c_str(), 1, szExact, len));
}

TEST(PrinterEntry, NameValuesOfAnyShapeAreReadSafely) {
    const std::wstring port = UniqueName(L"RAWPORT");
    EntryCleanup cleanup;
    const std::wstring noTerminator = port + L"-NT";
    std::wstring longName(300, L'L');
    const DWORD dword = 7;
    struct Case {
        const char* what;
        DWORD type;
        const void* data;
        DWORD size;
        const std::wstring lookFor;
        int expected;
    } cases[] = {
        {"no terminator", REG_SZ, noTerminator.c_str(),
         static_cast<DWORD>(noTerminator.size() * sizeof(WCHAR)), noTerminator, 0},
        {"another type: read as text all the same", REG_BINARY, noTerminator.c_str(),
         static_cast<DWORD>((noTerminator.size() + 1) * sizeof(WCHAR)), noTerminator, 0},
        {"a number: its bytes as text", REG_DWORD, &dword, sizeof(dword), L"\x7", 0},
        {"longer than 520 bytes", REG_SZ, longName.c_str(),
         static_cast<DWORD>((longName.size() + 1) * sizeof(WCHAR)), longName.substr(0, 259), 1},
        {"odd length", REG_SZ, noTerminator.c_str(),
         static_cast<DWORD>(noTerminator.size() * sizeof(WCHAR) + 1), noTerminator, 0},
    };
    int k = 0;
    for (const Case& c : cases) {
        std::wstring path = HighEntryPath(kPortList, ++k);
        cleanup.Add(path);
        ASSERT_TRUE(RegWriteRaw(HKEY_CURRENT_USER, path, L"Name", c.type, c.data, c.size));
        WCHAR szFound[260];
        int result = FindPrinterEntry(c.lookFor.c_str(), 1, szFound, 260);
        EXPECT_EQ(c.expected, result) << c.what;
        if (result == 0) {
            EXPECT_EQ(path, szFound) << c.what;
        }
        RegDeleteTreeAt(HKEY_CURRENT_USER, path);
    }
}

TEST(PrinterEntry, PortKeyedWhenOnlyThePortIsKnown) {
    const std::wstring port = UniqueName(L"ONLYPORT");
    EntryCleanup cleanup;
    int byPort = -1;
    int created = 7;
    WCHAR szPath[260] = L"";
    // No printer, so no driver, no data file and no default-value library: result 4.
    EXPECT_EQ(4, GetPrinterEntryKey(L"", port.c_str(), L"MODEL", &byPort, szPath, 260, &created));
    cleanup.Add(szPath);
    EXPECT_EQ(1, byPort);
    EXPECT_EQ(0, created) << "the defaults were not filled in";
    EXPECT_EQ(kPortList, std::wstring(szPath).substr(0, kPortList.size()));
    std::wstring name;
    EXPECT_TRUE(RegReadString(HKEY_CURRENT_USER, szPath, L"Name", name));
    EXPECT_EQ(port, name);

    created = 7;
    WCHAR szAgain[260] = L"";
    EXPECT_EQ(0,
              GetPrinterEntryKey(nullptr, port.c_str(), nullptr, &byPort, szAgain, 260, &created));
    EXPECT_STREQ(szPath, szAgain);
    EXPECT_EQ(7, created) << "left alone when the entry was found";
    EXPECT_EQ(1u, EntriesNamed(kPortList, port).size());
}

TEST(PrinterEntry, WithoutAnyNameThePrinterListIsUsed) {
    EntryCleanup cleanup;
    int byPort = -1;
    WCHAR szPath[260] = L"";
    int result = GetPrinterEntryKey(L"", L"", L"", &byPort, szPath, 260);
    EXPECT_EQ(0, byPort);
    EXPECT_EQ(kPrinterList, std::wstring(szPath).substr(0, kPrinterList.size()));
    if (result != 0) {
        // Created (no library for a nameless printer) with an empty name, unless a purge in
        // another process has already removed it as nameless.
        EXPECT_EQ(4, result);
    }
    // Removed only while it is still the nameless entry: a purge may have taken it and another
    // program the number since.
    std::wstring name = L"x";
    if (RegReadString(HKEY_CURRENT_USER, szPath, L"Name", name) && name.empty())
        RegDeleteTreeAt(HKEY_CURRENT_USER, szPath);
}

// The first entry takes the lowest number that no subkey holds, counting from 0: a user's first
// entry is P0000000000000000.
TEST(PrinterEntry, NumbersStartAtZero) {
    std::set<long long> taken;
    HKEY hList = nullptr;
    if (RegOpenKeyExW(HKEY_CURRENT_USER, kPortList.c_str(), 0, KEY_READ, &hList) == ERROR_SUCCESS) {
        WCHAR sub[260];
        DWORD cch = 260;
        for (DWORD i = 0; RegEnumKeyExW(hList, i, sub, &cch, nullptr, nullptr, nullptr, nullptr) ==
                          ERROR_SUCCESS;
             ++i, cch = 260)
            taken.insert(EntryNumber(kPortList + L"\\" + sub));
        RegCloseKey(hList);
    }
    long long lowest = 0;
    while (taken.count(lowest) != 0)
        ++lowest;
    EntryCleanup cleanup;
    WCHAR szPath[260];
    ASSERT_EQ(0, CreatePrinterEntry(UniqueName(L"FIRSTPORT").c_str(), 1, szPath, 260));
    cleanup.Add(szPath);
    EXPECT_EQ(EntryPath(kPortList, lowest), szPath);
}

// Adding an entry purges first: a stale entry is gone once a new printer's entry exists.
TEST(PrinterEntry, AddingAnEntryPurgesStaleOnesFirst) {
    EntryCleanup cleanup;
    const std::wstring stale = HighEntryPath(kPrinterList, 41);
    cleanup.Add(stale);
    ASSERT_TRUE(RegWriteString(HKEY_CURRENT_USER, stale, L"Name", UniqueName(L"Never Installed")));
    const std::wstring port = UniqueName(L"ADDPORT");
    WCHAR szPath[260] = L"";
    int byPort = -1;
    GetPrinterEntryKey(L"", port.c_str(), L"MODEL", &byPort, szPath, 260);
    cleanup.Add(szPath);
    ASSERT_STRNE(L"", szPath);
    EXPECT_FALSE(RegKeyExists(HKEY_CURRENT_USER, stale));
}

// Entries adjacent in enumeration order in each list: stale ones next to each other go in one
// pass; a port-keyed entry goes only without a name, whether or not a printer uses the port.
TEST(PrinterEntryPurge, RemovesStaleEntriesAndKeepsThoseOfInstalledPrintersAndNamedPorts) {
    TestPrinterSetup setup;
    ASSERT_TRUE(setup.Install("[Install]\r\n", "", L"USB043"));
    CTestPrinter removed;
    ASSERT_TRUE(removed.Install(UniqueName(L"Removed Printer"), setup.driver.Name()));
    const std::wstring removedName = removed.Name();
    removed.Remove();
    EntryCleanup cleanup;
    struct Case {
        const char* what;
        const std::wstring& list;
        bool hasName;
        std::wstring name;
        bool kept;
        DWORD type = REG_SZ;
    } cases[] = {
        {"gone printer", kPrinterList, true, removedName, false},
        {"never installed", kPrinterList, true, UniqueName(L"Never Installed"), false},
        {"installed printer", kPrinterList, true, setup.printer.Name(), true},
        {"no name", kPrinterList, false, L"", false},
        {"empty name", kPrinterList, true, L"", false},
        {"named port no printer uses", kPortList, true, UniqueName(L"UNUSEDPORT"), true},
        {"no port name", kPortList, false, L"", false},
        {"empty port name", kPortList, true, L"", false},
        {"port of an installed printer", kPortList, true, L"USB043", true},
        {"installed printer, name of another string type", kPrinterList, true, setup.printer.Name(),
         true, REG_EXPAND_SZ},
    };
    std::vector<std::wstring> paths;
    int k = 0;
    for (const Case& c : cases) {
        paths.push_back(HighEntryPath(c.list, ++k));
        cleanup.Add(paths.back());
        ASSERT_TRUE(RegWriteDword(HKEY_CURRENT_USER, paths.back(), L"Setting", 0));
        ASSERT_TRUE(!c.hasName ||
                    RegWriteRaw(HKEY_CURRENT_USER, paths.back(), L"Name", c.type, c.name.c_str(),
                                static_cast<DWORD>((c.name.size() + 1) * sizeof(WCHAR))));
    }
    EXPECT_EQ(0, PurgePrinterEntries());
    for (size_t i = 0; i < paths.size(); ++i)
        EXPECT_EQ(cases[i].kept, RegKeyExists(HKEY_CURRENT_USER, paths[i])) << cases[i].what;
    DWORD setting = 99;
    EXPECT_TRUE(RegReadDword(HKEY_CURRENT_USER, paths[2], L"Setting", setting));
    EXPECT_EQ(0u, setting);
}

// An entry that cannot be deleted (a subkey whose path does not fit) shows what the purge left:
// a printer-keyed entry is marked "Setting" 255 first, a port-keyed one is not.
TEST(PrinterEntryPurge, MarksPrinterEntriesBeforeDeletingThem) {
    EntryCleanup cleanup;
    const std::wstring tooLong(240, L'S');
    const std::wstring printerEntry = HighEntryPath(kPrinterList, 31);
    const std::wstring portEntry = HighEntryPath(kPortList, 32);
    for (const std::wstring& path : {printerEntry, portEntry}) {
        cleanup.Add(path);
        ASSERT_TRUE(RegWriteDword(HKEY_CURRENT_USER, path, L"Setting", 0));
        ASSERT_TRUE(RegWriteDword(HKEY_CURRENT_USER, path + L"\\" + tooLong, L"X", 1));
    }
    ASSERT_TRUE(
        RegWriteString(HKEY_CURRENT_USER, printerEntry, L"Name", UniqueName(L"Never Installed")));
    EXPECT_EQ(0, PurgePrinterEntries()) << "and the walk ends although the entries stay";
    DWORD setting = 0;
    EXPECT_TRUE(RegReadDword(HKEY_CURRENT_USER, printerEntry, L"Setting", setting));
    EXPECT_EQ(255u, setting);
    EXPECT_TRUE(RegReadDword(HKEY_CURRENT_USER, portEntry, L"Setting", setting));
    EXPECT_EQ(0u, setting);
}

TEST(PrinterEntryPurge, DeleteRegTreeRemovesNestedKeys) {
    const std::wstring root = L"Software\\NIVRO\\TestStandins\\" + UniqueName(L"Tree");
    CTestRegKey cleanup(HKEY_CURRENT_USER, root);
    for (const WCHAR* sub : {L"\\a\\b\\c", L"\\a\\b2", L"\\z"})
        ASSERT_TRUE(RegWriteDword(HKEY_CURRENT_USER, root + sub, L"V", 1));
    ASSERT_TRUE(RegWriteString(HKEY_CURRENT_USER, root, L"Name", L"x"));
    EXPECT_EQ(0, DeleteRegTree(root.c_str()));
    EXPECT_FALSE(RegKeyExists(HKEY_CURRENT_USER, root));
    EXPECT_EQ(-1, DeleteRegTree(root.c_str()));
    EXPECT_EQ(-1, RemovePrinterEntry(root.c_str()));
    EXPECT_EQ(-1, DeleteRegTree(L"")) << "never the whole user hive";
    EXPECT_EQ(-1, DeleteRegTree(nullptr));
    EXPECT_TRUE(RegKeyExists(HKEY_CURRENT_USER, L"Software\\NIVRO"));

    ASSERT_TRUE(RegWriteDword(HKEY_CURRENT_USER, root + L"\\" + std::wstring(240, L'S'), L"V", 1));
    EXPECT_EQ(-1, DeleteRegTree(root.c_str())) << "a child path that does not fit";
    EXPECT_TRUE(RegKeyExists(HKEY_CURRENT_USER, root));
}

// Processes of their own release together and create entries for different names: every
// entry is made once, under a number of its own, while another process purges the lists.
TEST(PrinterEntryConcurrency, ProcessesCreatingAtOnceGetNumbersOfTheirOwn) {
    TestPrinterSetup setup;
    ASSERT_TRUE(setup.Install("[Install]\r\n"));
    std::vector<std::unique_ptr<CTestPrinter>> printers;
    for (int i = 0; i < 3; ++i) {
        printers.push_back(std::make_unique<CTestPrinter>());
        ASSERT_TRUE(printers.back()->Install(UniqueName(L"Busy Printer"), setup.driver.Name()));
    }
    const std::wstring portBase = UniqueName(L"BUSYPORT");
    constexpr int kPortProcesses = 4;
    constexpr int kPerProcess = 5;
    EntryCleanup cleanup;
    CTestEvent go;
    std::vector<std::unique_ptr<CTestProcess>> procs;
    auto start = [&](const std::wstring& args) {
        procs.push_back(std::make_unique<CTestProcess>());
        return procs.back()->Start(ModuleDir() + L"EntryTool.exe", go.Name() + L" " + args);
    };
    for (const auto& printer : printers)
        ASSERT_TRUE(start(L"create 0 1 \"" + printer->Name() + L"\""));
    for (int i = 0; i < kPortProcesses; ++i)
        ASSERT_TRUE(start(L"create 1 " + std::to_wstring(kPerProcess) + L" " + portBase +
                          std::to_wstring(i)));
    ASSERT_TRUE(start(L"purge 20"));
    Sleep(300); // let every process reach its wait
    ASSERT_TRUE(go.Set());
    for (auto& proc : procs)
        EXPECT_EQ(0u, proc->Wait(60000));

    std::set<std::wstring> paths;
    auto expectOnce = [&](const std::wstring& list, const std::wstring& name) {
        std::vector<std::wstring> found = EntriesNamed(list, name);
        for (const std::wstring& path : found) {
            cleanup.Add(path);
            paths.insert(path);
        }
        EXPECT_EQ(1u, found.size()) << Narrow(name);
    };
    for (const auto& printer : printers)
        expectOnce(kPrinterList, printer->Name());
    for (int i = 0; i < kPortProcesses; ++i)
        for (int j = 1; j <= kPerProcess; ++j)
            expectOnce(kPortList, portBase + std::to_wstring(i) + L"-" + std::to_wstring(j));
    EXPECT_EQ(printers.size() + kPortProcesses * kPerProcess, paths.size());
}

// Eight processes at log-on: the entries the user changed are found, not duplicated, while
// other processes purge stale entries below them and create entries of their own. The stress
// program bench/stress_printer_entries runs the same round a hundred times.
TEST(PrinterEntryConcurrency, EightProcessesAtLogOnKeepOneEntryPerPrinter) {
    CEntryRace race;
    ASSERT_TRUE(race.Install());
    for (int round = 1; round <= 3; ++round) {
        std::string why;
        EXPECT_TRUE(race.RunRound(&why)) << "round " << round << ": " << why;
    }
}

namespace {

// A printer whose driver key names an install folder (the build's, which holds the stand-in
// libraries) and a product data file whose model section names the default-value library.
class PrinterEntryDefaults : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(m_drv.Install(L"USB042"));
        ASSERT_TRUE(m_drv.SetValues({{L"InstallPath", ModuleDir()}, {L"Profile", m_dataFile}}));
        m_record = std::make_unique<CTestRegKey>(
            HKEY_CURRENT_USER, L"Software\\NIVRO\\TestStandins\\PrDefault\\" + m_drv.PrinterName());
    }
    // Where the stand-in library records its call for this printer.
    const std::wstring& Record() const { return m_record->Path(); }
    void UseLibrary(const std::string& name) {
        ASSERT_TRUE(WriteBytes(m_dataFile, "[TX100]\r\nPrnDll=" + name + "\r\n"));
    }
    const WCHAR* Printer() const { return m_drv.PrinterName().c_str(); }
    bool EntryHas(const std::wstring& path, const WCHAR* name, DWORD expected) {
        DWORD value = 0;
        return RegReadDword(HKEY_CURRENT_USER, path, name, value) && value == expected;
    }

    CDriverKeySetup m_drv;
    CTestDir m_dir;
    std::wstring m_dataFile = m_dir.File(L"NVDATA.INI");
    std::unique_ptr<CTestRegKey> m_record;
    EntryCleanup m_cleanup;
};

} // namespace

TEST_F(PrinterEntryDefaults, TheLibraryFillsInANewEntryOnce) {
    UseLibrary("PrDefault.dll");
    int byPort = -1, created = 7;
    WCHAR szPath[260] = L"";
    EXPECT_EQ(0,
              GetPrinterEntryKey(Printer(), L"USB042", L"TX100", &byPort, szPath, 260, &created));
    m_cleanup.Add(szPath);
    EXPECT_EQ(0, byPort);
    EXPECT_EQ(1, created);
    std::wstring name, call;
    EXPECT_TRUE(RegReadString(HKEY_CURRENT_USER, szPath, L"Name", name));
    EXPECT_EQ(m_drv.PrinterName(), name);
    EXPECT_TRUE(EntryHas(szPath, L"Setting", 0));
    EXPECT_TRUE(EntryHas(szPath, L"Timer", 10));
    EXPECT_TRUE(EntryHas(szPath, L"TrayIconEnable", 1));
    EXPECT_TRUE(EntryHas(szPath, L"TrayIconSelected", 0));
    EXPECT_TRUE(RegReadString(HKEY_CURRENT_USER, Record(), L"Call", call));
    EXPECT_EQ(m_drv.PrinterName() + L"|" + m_drv.DriverName() + L"|USB042|TX100|0|0|0", call);

    ASSERT_TRUE(RegDeleteValueAt(HKEY_CURRENT_USER, Record(), L"Call"));
    created = 7;
    WCHAR szAgain[260] = L"";
    EXPECT_EQ(0,
              GetPrinterEntryKey(Printer(), L"USB042", L"TX100", &byPort, szAgain, 260, &created));
    EXPECT_STREQ(szPath, szAgain);
    EXPECT_EQ(7, created);
    EXPECT_FALSE(RegValueExists(HKEY_CURRENT_USER, Record(), L"Call"))
        << "the library is not called for an existing entry";
    EXPECT_EQ(1u, EntriesNamed(kPrinterList, m_drv.PrinterName()).size());
}

TEST_F(PrinterEntryDefaults, TheEntryStaysWhenTheLibraryFails) {
    struct Case {
        const char* library;
        DWORD libraryResult;
        int expected;
        bool defaults;
    } cases[] = {
        {"Missing.dll", 0, 4, false},
        {"PrNoDefault.dll", 0, 5, false},
        {"PrDefault.dll", 3, 3, true},
    };
    for (const Case& c : cases) {
        UseLibrary(c.library);
        ASSERT_TRUE(RegWriteDword(HKEY_CURRENT_USER, Record(), L"Result", c.libraryResult));
        int byPort = -1, created = 7;
        WCHAR szPath[260] = L"";
        EXPECT_EQ(c.expected, GetPrinterEntryKey(Printer(), L"USB042", L"TX100", &byPort, szPath,
                                                 260, &created))
            << c.library;
        EXPECT_EQ(0, created) << c.library;
        ASSERT_STRNE(L"", szPath) << c.library;
        EXPECT_TRUE(EntryHas(szPath, L"Setting", 0)) << c.library;
        EXPECT_TRUE(EntryHas(szPath, L"Timer", 10)) << c.library;
        EXPECT_EQ(c.defaults, RegValueExists(HKEY_CURRENT_USER, szPath, L"TrayIconEnable"))
            << c.library;
        RegDeleteTreeAt(HKEY_CURRENT_USER, szPath);
    }
    WCHAR szPath[260] = L"";
    UseLibrary("PrDefault.dll");
    EXPECT_EQ(1, AddPrinterEntry(Printer(), L"USB042", L"TX100", 0, szPath, 10))
        << "creation failed: the path does not fit";
    for (const std::wstring& path : EntriesNamed(kPrinterList, m_drv.PrinterName()))
        m_cleanup.Add(path);
}
