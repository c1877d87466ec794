/*
 * Tests that switch process-wide registry redirection on and off through a helper library, and
 * that routed registry calls reach the library only while redirection is active. The
 * RegistryRedirection fixture records every call that reaches the library in m_calls and ends the
 * redirection in TearDown. DriverWithHelper also installs a driver whose data file names a helper
 * library copied into the driver folder, and a printer on that driver. CHelperLocator is checked
 * on its own, to show how a printer, driver or data-file name turns into a library path, a driver
 * folder and a data file, with a default library name when none is named. In the cases shown,
 * StartRegistryRedirection returns 1 on success, 0 when the platform is refused and -1 on failure.
 */
#include "driverdata/OsVersion.h"
#include "settings/HelperLocator.h"
#include "settings/RegistryRedirection.h"
#include "support/RegHelperCalls.h"
#include "support/TestFiles.h"
#include "support/TestNames.h"
#include "support/TestRegistry.h"
#include "support/TestSpooler.h"
#include "support/TestText.h"

#include <gtest/gtest.h>
#include <string>

namespace {

// GetModuleHandleW only looks up a module already mapped in this process and adds no reference, so
// asking this never keeps a library loaded after EndRegistryRedirection.
bool IsLoaded(const std::wstring& path) {
    return GetModuleHandleW(path.c_str()) != nullptr;
}

// Locator results are null when there is nothing; compared as text here.
std::wstring Text(const WCHAR* psz) {
    // std::wstring cannot be built from a null pointer, so null becomes a marker text that no real
    // path equals, and a mismatch shows in the failure message.
    return psz != nullptr ? psz : L"(none)";
}

// Tests add a unique name to this base under HKEY_CURRENT_USER, so runs never share a key.
const std::wstring kTestKeyBase = L"Software\\TrayIconTest\\";

// The routed create and open with the arguments a key object passes.
LONG CreateThroughHelper(const std::wstring& path, HKEY* phKey) {
    // The call needs somewhere to write the disposition; the value is not checked here.
    DWORD dwDisposition = 0;
    return HelperRegCreateKeyEx(HKEY_CURRENT_USER, path.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS,
                                nullptr, phKey, &dwDisposition);
}

LONG OpenThroughHelper(const std::wstring& path, HKEY* phKey) {
    // Read access is enough for these tests, which only open and close the key.
    return HelperRegOpenKeyEx(HKEY_CURRENT_USER, path.c_str(), 0, KEY_READ, phKey);
}

// Every test ends the redirection it started: the switch and the library are process-wide.
class RegistryRedirection : public ::testing::Test {
protected:
    // TearDown runs even after an ASSERT ends a test early, so the next test always starts without
    // redirection and without a loaded helper.
    void TearDown() override {
        EndRegistryRedirection();
        EXPECT_FALSE(IsRegistryRedirected());
    }
    // Each test gets a new fixture and so an empty record; entries carry the ordinal that was
    // called and its arguments by name (Key, Text, Number, Has).
    CRegHelperRecording m_calls;
};

// A driver whose data file names its helper library, a copy of the stand-in under that name,
// and a printer on the driver.
class DriverWithHelper : public RegistryRedirection {
protected:
    void SetUp() override {
        // A unique file name keeps each test's copy apart, and IsLoaded then finds exactly this
        // copy by its full path.
        m_library = UniqueName(L"HLP") + L".DLL";
        TestDriverDesc desc;
        desc.name = UniqueName(L"Redirect Driver");
        // The NVAUDF01 line in the data file names the library that the locator must find in the
        // driver folder.
        desc.dataFileText = DataFileNaming(L"NONE.DAT", "NVAUDF01=" + Narrow(m_library) + "\r\n");
        // The helper library is copied into the driver folder under the name given in the data
        // file.
        desc.copiedFiles = {{m_library, RegHelperPath()}};
        // An ASSERT in SetUp stops the test body from running against a half-installed driver.
        ASSERT_TRUE(m_driver.Install(desc));
        ASSERT_TRUE(m_printer.Install(UniqueName(L"Redirect Printer"), desc.name));
    }
    // This is the path the locator must report and the module that activation loads.
    std::wstring LibraryPath() const { return m_driver.Dir() + L"\\" + m_library; }

    std::wstring m_library;
    CTestDriver m_driver;
    CTestPrinter m_printer;
};

} // namespace

// Only the NT platform from major version 5 up loads the library: NT 4.0, the Windows platform at
// 4.90 or 5.0, and Win32s at 6.0 give 0, while NT 5.0 and NT 10.0 give 1.
TEST_F(RegistryRedirection, OnlyWindowsNt5AndLaterLoadTheLibrary) {
    struct Case {
        DWORD platform, major, minor;
        int expected;
    } cases[] = {
        {VER_PLATFORM_WIN32_NT, 4, 0, 0},      {VER_PLATFORM_WIN32_WINDOWS, 4, 90, 0},
        {VER_PLATFORM_WIN32_WINDOWS, 5, 0, 0}, {VER_PLATFORM_WIN32s, 6, 0, 0},
        {VER_PLATFORM_WIN32_NT, 5, 0, 1},      {VER_PLATFORM_WIN32_NT, 10, 0, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << "platform " << c.platform << " version " << c.major << "." << c.minor);
        {
            // The faked version lasts only for this inner block, so the checks after it run on the
            // real version.
            CScopedOsVersion os(c.platform, c.major, c.minor);
            EXPECT_EQ(c.expected,
                      StartRegistryRedirection(REDIRECT_BY_LIBRARY, RegHelperPath().c_str()));
        }
        // IsRegistryRedirected returns a BOOL, so it is compared against FALSE to get a bool.
        EXPECT_EQ(c.expected == 1, IsRegistryRedirected() != FALSE);
        EXPECT_EQ(c.expected == 1, IsLoaded(RegHelperPath()));
        EndRegistryRedirection();
        // A refused start loads nothing, and ending an active one unloads the library.
        EXPECT_FALSE(IsLoaded(RegHelperPath()));
    }
}

TEST_F(RegistryRedirection, UnknownTypesMissingNamesAndMissingLibrariesFail) {
    // One path names no file at all, and the other names a file that holds text and not a library.
    std::wstring missing = ModuleDir() + UniqueName(L"missing") + L".dll";
    std::wstring notALibrary = ModuleDir() + UniqueName(L"text") + L".dll";
    CTestFile notALibraryFile(notALibrary);
    ASSERT_TRUE(WriteBytes(notALibrary, "not a library"));
    struct Case {
        int type;
        const WCHAR* name;
    } cases[] = {
        {0, RegHelperPath().c_str()},
        {5, RegHelperPath().c_str()},
        {REDIRECT_BY_DRIVER, L""},
        {REDIRECT_BY_DRIVER, nullptr},
        {REDIRECT_BY_PRINTER, L""},
        {REDIRECT_BY_LIBRARY, L""},
        {REDIRECT_BY_LIBRARY, missing.c_str()},
        {REDIRECT_BY_LIBRARY, notALibrary.c_str()},
        {REDIRECT_BY_DRIVER, L"No Such Driver 4711"},
        {REDIRECT_BY_PRINTER, L"No Such Printer 4711"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << "type " << c.type << " name " << (c.name ? Narrow(c.name) : "(null)"));
        // Type 0 and type 5 are unknown types; the other cases give an empty name, a null name, or
        // a name with nothing behind it.
        EXPECT_EQ(-1, StartRegistryRedirection(c.type, c.name));
        EXPECT_FALSE(IsRegistryRedirected());
        EXPECT_FALSE(IsLoaded(RegHelperPath()));
        HKEY hKey = nullptr;
        // With no redirection, a routed open fails with ERROR_INVALID_ACCESS and never falls
        // through to the real registry.
        EXPECT_EQ(ERROR_INVALID_ACCESS,
                  HelperRegOpenKeyEx(HKEY_CURRENT_USER, L"Software", 0, KEY_READ, &hKey));
    }
    // No failed start let any call reach a library.
    EXPECT_TRUE(m_calls.Calls().empty());
}

TEST_F(RegistryRedirection, SecondActivationKeepsTheFirstLibrary) {
    ASSERT_EQ(1, StartRegistryRedirection(REDIRECT_BY_LIBRARY, RegHelperPath().c_str()));
    // While redirection is active, a second start returns 1 but keeps the first library and never
    // loads the one it names.
    EXPECT_EQ(1, StartRegistryRedirection(REDIRECT_BY_LIBRARY, RegHelperNo9Path().c_str()));
    // Even an unknown type with a null name returns 1 while active, unlike the -1 it gets when
    // nothing is active.
    EXPECT_EQ(1, StartRegistryRedirection(7, nullptr));
    EXPECT_FALSE(IsLoaded(RegHelperNo9Path()));
    HKEY hKey = nullptr;
    ASSERT_EQ(ERROR_SUCCESS, HelperRegOpenKeyEx(HKEY_CURRENT_USER, L"Software", 0, KEY_READ, &hKey))
        << "the first library's tables stay bound";
    EXPECT_EQ(ERROR_SUCCESS, HelperRegCloseKey(hKey));
    // The first End unloads the library; the second has nothing left to end.
    EndRegistryRedirection();
    EXPECT_FALSE(IsLoaded(RegHelperPath()));
    EndRegistryRedirection();
    // After the end, the routed close has no library and answers ERROR_INVALID_ACCESS.
    EXPECT_EQ(ERROR_INVALID_ACCESS, HelperRegCloseKey(hKey)) << "no helper after the end";
}

TEST_F(RegistryRedirection, RoutedCallsPassTheirArgumentsToTheLibrary) {
    CTestRegKey testKey(HKEY_CURRENT_USER, kTestKeyBase + UniqueName(L"Routed"));
    std::wstring newKey = testKey.Path() + L"\\New";
    ASSERT_EQ(1, StartRegistryRedirection(REDIRECT_BY_LIBRARY, RegHelperPath().c_str()));

    HKEY hCreated = nullptr;
    DWORD dwDisposition = 0;
    // The library creates the key in the real registry, as the RegKeyExists check through the
    // plain API then shows.
    ASSERT_EQ(ERROR_SUCCESS, HelperRegCreateKeyEx(HKEY_CURRENT_USER, newKey.c_str(), 0, nullptr,
                                                  REG_OPTION_VOLATILE, KEY_WRITE, nullptr,
                                                  &hCreated, &dwDisposition));
    EXPECT_EQ(static_cast<DWORD>(REG_CREATED_NEW_KEY), dwDisposition);
    EXPECT_TRUE(RegKeyExists(HKEY_CURRENT_USER, newKey)) << "the real registry";
    HKEY hOpened = nullptr;
    // An empty subkey opens a second handle to the key just created.
    ASSERT_EQ(ERROR_SUCCESS, HelperRegOpenKeyEx(hCreated, L"", 0, KEY_QUERY_VALUE, &hOpened));
    HKEY hMissing = nullptr;
    EXPECT_EQ(ERROR_FILE_NOT_FOUND,
              HelperRegOpenKeyEx(hCreated, L"Missing", 0, KEY_READ, &hMissing));
    EXPECT_EQ(ERROR_SUCCESS, HelperRegCloseKey(hOpened));
    EXPECT_EQ(ERROR_SUCCESS, HelperRegCloseKey(hCreated));

    auto calls = m_calls.Calls();
    // Five calls reach the library in order: the create (ordinal 2), two opens (ordinal 4, the
    // second one failing) and two closes (ordinal 7).
    ASSERT_EQ(5u, calls.size());
    EXPECT_EQ(2, calls[0].ordinal);
    EXPECT_EQ(HKEY_CURRENT_USER, calls[0].Key("root"));
    EXPECT_EQ(newKey, calls[0].Text("subkey"));
    // The null class pointer passed to the create is recorded as an absent argument.
    EXPECT_FALSE(calls[0].Has("class"));
    EXPECT_EQ(static_cast<ULONG_PTR>(REG_OPTION_VOLATILE), calls[0].Number("options"));
    EXPECT_EQ(static_cast<ULONG_PTR>(KEY_WRITE), calls[0].Number("sam"));
    EXPECT_EQ(hCreated, calls[0].Key("key"));
    EXPECT_EQ(4, calls[1].ordinal);
    EXPECT_EQ(hCreated, calls[1].Key("root"));
    EXPECT_FALSE(calls[1].Has("subkey")) << "an empty subkey reaches the library as null";
    EXPECT_EQ(static_cast<ULONG_PTR>(KEY_QUERY_VALUE), calls[1].Number("sam"));
    EXPECT_EQ(hOpened, calls[1].Key("key"));
    EXPECT_EQ(4, calls[2].ordinal);
    EXPECT_EQ(L"Missing", calls[2].Text("subkey"));
    // A failed open still reaches the library, and the record keeps the status it returned.
    EXPECT_EQ(static_cast<ULONG_PTR>(ERROR_FILE_NOT_FOUND), calls[2].Number("status"));
    EXPECT_EQ(7, calls[3].ordinal);
    EXPECT_EQ(hOpened, calls[3].Key("key"));
    EXPECT_EQ(7, calls[4].ordinal);
    EXPECT_EQ(hCreated, calls[4].Key("key"));
}

// The narrow table holds ordinal 20 and the close; the wide one holds ordinal 9, create, open.
TEST_F(RegistryRedirection, ALibraryWithoutOrdinal20CreatesAndOpensButCannotClose) {
    CTestRegKey testKey(HKEY_CURRENT_USER, kTestKeyBase + UniqueName(L"No20"));
    // A library without ordinal 20 still activates and stays loaded.
    ASSERT_EQ(1, StartRegistryRedirection(REDIRECT_BY_LIBRARY, RegHelperNo20Path().c_str()));
    EXPECT_TRUE(IsLoaded(RegHelperNo20Path()));
    HKEY hCreated = nullptr, hOpened = nullptr;
    ASSERT_EQ(ERROR_SUCCESS, CreateThroughHelper(testKey.Path(), &hCreated));
    ASSERT_EQ(ERROR_SUCCESS, OpenThroughHelper(testKey.Path(), &hOpened));
    // Both closes fail with ERROR_INVALID_ACCESS and, as the record shows, neither reaches the
    // library.
    EXPECT_EQ(ERROR_INVALID_ACCESS, HelperRegCloseKey(hOpened));
    EXPECT_EQ(ERROR_INVALID_ACCESS, HelperRegCloseKey(hCreated));
    auto calls = m_calls.Calls();
    ASSERT_EQ(2u, calls.size()) << "the close never reaches the library";
    EXPECT_EQ(2, calls[0].ordinal);
    EXPECT_EQ(4, calls[1].ordinal);
    // The routed closes failed, so the plain RegCloseKey releases both handles.
    RegCloseKey(hOpened);
    RegCloseKey(hCreated);
    EndRegistryRedirection();
    EXPECT_FALSE(IsLoaded(RegHelperNo20Path()));
}

TEST_F(RegistryRedirection, ALibraryWithoutOrdinal9ActivatesButCannotCreateOrOpen) {
    CTestRegKey testKey(HKEY_CURRENT_USER, kTestKeyBase + UniqueName(L"No9"));
    // Writing a value also creates the key, so the routed create and open would have something to
    // find.
    ASSERT_TRUE(RegWriteDword(HKEY_CURRENT_USER, testKey.Path(), L"Value", 1));
    ASSERT_EQ(1, StartRegistryRedirection(REDIRECT_BY_LIBRARY, RegHelperNo9Path().c_str()));
    HKEY hKey = nullptr;
    // With ordinal 9 absent, create and open both fail without reaching the library.
    EXPECT_EQ(ERROR_INVALID_ACCESS, CreateThroughHelper(testKey.Path(), &hKey));
    EXPECT_EQ(ERROR_INVALID_ACCESS, OpenThroughHelper(testKey.Path(), &hKey));
    EXPECT_TRUE(m_calls.Calls().empty());
    // The plain API supplies a real handle for the routed close to act on.
    ASSERT_EQ(ERROR_SUCCESS,
              RegOpenKeyExW(HKEY_CURRENT_USER, testKey.Path().c_str(), 0, KEY_READ, &hKey));
    EXPECT_EQ(ERROR_SUCCESS, HelperRegCloseKey(hKey)) << "the close is in the other table";
    auto calls = m_calls.Calls();
    ASSERT_EQ(1u, calls.size());
    EXPECT_EQ(7, calls[0].ordinal);
    EXPECT_EQ(hKey, calls[0].Key("key"));
}

TEST_F(DriverWithHelper, EachKindOfNameFindsTheLibraryTheDataFileNames) {
    std::wstring upperDriver = m_driver.Name();
    // Called with a pointer, CharUpperW upper-cases the whole null-terminated name in place, so
    // this case shows that the driver lookup ignores letter case.
    CharUpperW(&upperDriver[0]);
    struct Case {
        int type;
        std::wstring name;
    } cases[] = {
        {REDIRECT_BY_PRINTER, m_printer.Name()}, {REDIRECT_BY_DRIVER, m_driver.Name()},
        {REDIRECT_BY_DRIVER, upperDriver},       {REDIRECT_BY_DATAFILE, m_driver.DataFilePath()},
        {REDIRECT_BY_LIBRARY, LibraryPath()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "type " << c.type << " name " << Narrow(c.name));
        // A library name is already a path, so the locator is only checked for the other kinds of
        // name.
        if (c.type != REDIRECT_BY_LIBRARY) {
            CHelperLocator locator(c.type, c.name.c_str());
            EXPECT_EQ(LibraryPath(), Text(locator.GetLibraryPath()));
            EXPECT_EQ(m_driver.Dir(), Text(locator.GetDriverDir()));
            EXPECT_EQ(m_driver.DataFilePath(), Text(locator.GetDataFile()));
        }
        // The ASSERT stops the loop at the first kind of name that fails to activate.
        ASSERT_EQ(1, StartRegistryRedirection(c.type, c.name.c_str()));
        EXPECT_TRUE(IsLoaded(LibraryPath()));
        // Each round unloads the library, so the next round's load can be seen.
        EndRegistryRedirection();
        EXPECT_FALSE(IsLoaded(LibraryPath()));
    }
}

TEST_F(DriverWithHelper, ADriverWhoseNamedLibraryIsMissingCannotRedirect) {
    std::wstring otherName = UniqueName(L"Other Driver");
    TestDriverDesc desc;
    desc.name = otherName;
    // The data file names a library that was never copied into the folder.
    desc.dataFileText =
        DataFileNaming(L"NONE.DAT", "NVAUDF01=" + Narrow(UniqueName(L"GONE")) + ".DLL\r\n");
    CTestDriver other;
    ASSERT_TRUE(other.Install(desc));
    // The named library is missing, and activation fails rather than loading something else.
    EXPECT_EQ(-1, StartRegistryRedirection(REDIRECT_BY_DRIVER, otherName.c_str()));
    EXPECT_FALSE(IsRegistryRedirected());
    // A failed attempt leaves the way open for a later one.
    EXPECT_EQ(1, StartRegistryRedirection(REDIRECT_BY_DRIVER, m_driver.Name().c_str()));
}

// The data file's own folder stands for the driver folder, so nothing is shared with other tests.
TEST_F(RegistryRedirection, WithoutANamedLibraryTheDefaultOneInTheDriverFolderIsUsed) {
    CTestDir dir;
    // The folder is taken as the directory path without its final separator, which is the form the
    // locator reports.
    std::wstring folder = dir.Path().substr(0, dir.Path().size() - 1);
    std::wstring dataFile = dir.File(L"DATA.INI");
    // When the data file names no library, the locator uses this name in the data file's folder.
    std::wstring fallback = folder + L"\\N_DAUDF1.DLL";
    struct Case {
        const char* text;
        bool libraryPresent;
        int expected;
    } cases[] = {
        {"[User Mode Printer Driver Information]\r\nSADatI=X.DAT\r\n", true, 1},
        {"[User Mode Printer Driver Information]\r\nNVAUDF01=\r\n", true, 1},
        {"[Other]\r\nNVAUDF01=HLP.DLL\r\n", true, 1},
        {"[User Mode Printer Driver Information]\r\nSADatI=X.DAT\r\n", false, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        ASSERT_TRUE(WriteBytes(dataFile, c.text));
        // Deleting first clears the previous round's copy, so the case without a library really
        // has none.
        DeleteFileW(fallback.c_str());
        if (c.libraryPresent) {
            ASSERT_TRUE(CopyFileW(RegHelperPath().c_str(), fallback.c_str(), FALSE));
        }
        CHelperLocator locator(REDIRECT_BY_DATAFILE, dataFile.c_str());
        // The locator reports the default path even when no file is there; only activation needs
        // the file to exist.
        EXPECT_EQ(fallback, Text(locator.GetLibraryPath()));
        EXPECT_EQ(folder, Text(locator.GetDriverDir()));
        EXPECT_EQ(c.expected, StartRegistryRedirection(REDIRECT_BY_DATAFILE, dataFile.c_str()));
        EXPECT_EQ(c.expected == 1, IsLoaded(fallback));
        EndRegistryRedirection();
    }
}

// A data-file path that does not fit its buffer must not fall back to the default library of a
// folder that did fit: the library the data file names would never be read.
TEST_F(RegistryRedirection, ADataFilePathThatDoesNotFitFailsTheActivation) {
    CTestDir dir;
    // The folder name is padded with F characters to exactly 200 characters.
    const std::wstring folder = dir.Path() + std::wstring(200 - dir.Path().size(), L'F');
    ASSERT_TRUE(CreateDirectoryW(folder.c_str(), nullptr));
    const std::wstring fallback = folder + L"\\N_DAUDF1.DLL";
    // The default library path fits within the 260-character MAX_PATH.
    ASSERT_LT(fallback.size(), 260u);
    ASSERT_TRUE(CopyFileW(RegHelperPath().c_str(), fallback.c_str(), FALSE));
    const std::wstring dataFile = folder + L"\\" + std::wstring(70, L'D') + L".INI";
    // The data file path is 200 + 1 + 70 + 4 = 275 characters, which does not fit.
    ASSERT_GE(dataFile.size(), 260u);

    CHelperLocator locator(REDIRECT_BY_DATAFILE, dataFile.c_str());
    // The locator gives no library path at all rather than the default library that sits in the
    // folder.
    EXPECT_EQ(nullptr, locator.GetLibraryPath());
    EXPECT_EQ(-1, StartRegistryRedirection(REDIRECT_BY_DATAFILE, dataFile.c_str()));
    EXPECT_FALSE(IsLoaded(fallback));
    // The test made this folder itself and removes it here.
    DeleteFileW(fallback.c_str());
    RemoveDirectoryW(folder.c_str());
}

TEST_F(RegistryRedirection, NamesWithoutAFolderGiveTheLibraryNameAlone) {
    // An unknown printer gives neither a driver folder nor a data file.
    CHelperLocator noPrinter(REDIRECT_BY_PRINTER, L"No Such Printer 4711");
    EXPECT_EQ(nullptr, noPrinter.GetDriverDir());
    EXPECT_EQ(nullptr, noPrinter.GetDataFile());
    // Without a folder, the default library name is given alone.
    EXPECT_EQ(L"N_DAUDF1.DLL", Text(noPrinter.GetLibraryPath()));
    CHelperLocator noDriver(REDIRECT_BY_DRIVER, L"No Such Driver 4711");
    EXPECT_EQ(nullptr, noDriver.GetDataFile());
    EXPECT_EQ(L"N_DAUDF1.DLL", Text(noDriver.GetLibraryPath()));
    // A bare data-file name is kept as given, but there is still no folder.
    CHelperLocator bareDataFile(REDIRECT_BY_DATAFILE, L"NOFOLDER.INI");
    EXPECT_EQ(nullptr, bareDataFile.GetDriverDir());
    EXPECT_EQ(L"NOFOLDER.INI", Text(bareDataFile.GetDataFile()));
    EXPECT_EQ(L"N_DAUDF1.DLL", Text(bareDataFile.GetLibraryPath()));
}
