// Settings that a driver's setup data file supplies, looked up through the installed driver.
#include "driverdata/DrvInfo.h"
#include "driverdata/OsVersion.h"
#include "driverdata/SetupData.h"
#include "driverdata/SetupDataFile.h"
#include "support/TestFiles.h"
#include "support/TestSpooler.h"

#include <gtest/gtest.h>

namespace {

// The sample text has a comment line, three REGPATH lines (quoted, unquoted, and one with the
// short HKLM prefix) and REGENTER lines, including two OS-tagged lines for 920 and one line in a
// section other than Install.
const char kAbcSetupData[] =
    "// setup data of the ABC driver\r\n"
    "[Install]\r\n"
    "REGPATH=P1,\"HKEY_LOCAL_MACHINE\\Software\\NIVRO\\ORV3\\Driver\\ABC\"\r\n"
    "REGPATH=P2,HKEY_LOCAL_MACHINE\\Software\\NIVRO\\ORV3\\Driver\\ABC\\Menu\r\n"
    "REGPATH=P3,HKLM\\Software\\X\r\n"
    "REGENTER=P1,\"DepExe\",\"TOOL.EXE\"\r\n"
    "REGENTER=P1,\"InstallPath\",DRIVERDIR+\"\\Sub\"\r\n"
    "REGENTER=P1,\"Timer\",3000\r\n"
    "REGENTER=P2,\"920\",\"MENU\",WINNT\r\n"
    "REGENTER=P2,\"920\",\"MENU,UTILITY\",WIN2KLATER\r\n"
    "[Other]\r\n"
    "REGENTER=P1,\"Extra\",\"X\"\r\n";

// Lookups take key paths without the machine prefix.
const wchar_t kAbcKey[] = L"Software\\NIVRO\\ORV3\\Driver\\ABC";
const wchar_t kAbcMenuKey[] = L"Software\\NIVRO\\ORV3\\Driver\\ABC\\Menu";

class SettingLookup : public ::testing::Test {
protected:
    // The fixture installs a driver with this setup data and a printer on that driver; the ASSERT
    // stops the test body if either install fails.
    void SetUp() override { ASSERT_TRUE(m_setup.Install(kAbcSetupData)); }
    // A new CDrvInfo for each lookup, so nothing carries over from one lookup to the next.
    std::wstring ByPrinter(const std::wstring& key, const std::wstring& name) {
        return CDrvInfo().GetSettingByPrinter(m_setup.printer.Name(), key, name);
    }
    std::wstring ByDriver(const std::wstring& key, const std::wstring& name) {
        return CDrvInfo().GetSettingByDriver(m_setup.driver.Name(), key, name);
    }
    TestPrinterSetup m_setup;
};

TEST_F(SettingLookup, TheAbcDriverAnswersPerPlatform) {
    const std::wstring dir = m_setup.driver.Dir();
    // Key path and value name match in any letter case; DRIVERDIR+"\Sub" becomes the driver folder
    // plus \Sub; the number, the line outside Install, the HKLM-prefixed path and 920 under the
    // wrong key give nothing.
    struct Case {
        DWORD major, minor;
        const wchar_t* key;
        const wchar_t* name;
        std::wstring expected;
    } cases[] = {
        {5, 1, kAbcKey, L"DepExe", L"TOOL.EXE"},
        {5, 1, L"SOFTWARE\\nivro\\ORV3\\DRIVER\\abc", L"depexe", L"TOOL.EXE"},
        {5, 1, kAbcKey, L"InstallPath", dir + L"\\Sub"},
        {5, 1, kAbcKey, L"Timer", L""},
        {5, 1, kAbcKey, L"Extra", L""},
        {5, 1, kAbcMenuKey, L"920", L"MENU,UTILITY"},
        {6, 0, kAbcMenuKey, L"920", L"MENU,UTILITY"},
        {5, 0, kAbcMenuKey, L"920", L"MENU"},
        {4, 0, kAbcMenuKey, L"920", L"MENU"},
        {5, 1, L"Software\\X", L"DepExe", L""},
        {5, 1, L"HKLM\\Software\\X", L"DepExe", L""},
        {5, 1, kAbcKey, L"920", L""},
    };
    // For 920 at NT 5.1 and 6.0 the WIN2KLATER line also applies and replaces the WINNT line,
    // giving MENU,UTILITY; at 5.0 and 4.0 the result is MENU.
    for (const Case& c : cases) {
        CScopedOsVersion os(VER_PLATFORM_WIN32_NT, c.major, c.minor);
        EXPECT_EQ(c.expected, ByPrinter(c.key, c.name))
            << "NT " << c.major << "." << c.minor << " " << c.name;
        EXPECT_EQ(c.expected, ByDriver(c.key, c.name))
            << "by driver, NT " << c.major << "." << c.minor << " " << c.name;
    }
    // On the Windows platform at 4.10, neither 920 line gives a value.
    CScopedOsVersion win98(VER_PLATFORM_WIN32_WINDOWS, 4, 10);
    EXPECT_EQ(L"", ByPrinter(kAbcMenuKey, L"920")) << "9x: the data file has no \"52\" entry";
}

// Each case rewrites the driver's setup data file; every lookup reads it afresh.
TEST_F(SettingLookup, InstallLinesFollowTheirRules) {
    std::wstring path;
    // The printer's setup data file is found through the installed driver; each case overwrites
    // it.
    ASSERT_EQ(1, CDrvInfo().GetSetupDataPath(m_setup.printer.Name(), &path));
    // The head defines P1 for key K; most cases add REGENTER lines after it.
    const std::string head = "[Install]\r\nREGPATH=P1,HKEY_LOCAL_MACHINE\\K\r\n";
    const std::wstring dir = m_setup.driver.Dir();
    // For example, the lines V=a, W=z, V=b give a: only a line directly after the one it replaces
    // counts as a replacement, so the later V line is not taken.
    struct Case {
        std::string text;
        const wchar_t* key;
        std::wstring expected;
        const char* why;
    } cases[] = {
        {"", L"K", L"", "a file of zero bytes"},
        {"[Other]\nREGPATH=P1,HKEY_LOCAL_MACHINE\\K\nREGENTER=P1,V,\"x\"", L"K", L"",
         "no Install section"},
        {head + "REGENTER=P1,\"V\",\"x\",WIN9X", L"K", L"", "no REGENTER line applies"},
        {"[Install]\nREGPATH=P1,hkey_local_machine\\K\nREGENTER=P1,\"V\",\"x\"", L"K", L"",
         "the prefix is case-sensitive"},
        {"[Install]\nREGPATH=P1,\"HKEY_LOCAL_MACHINE\\K\"\nREGENTER=P1,\"V\",\"x\"", L"k", L"x",
         "the key path compares in any case"},
        {head + "REGENTER=P1,\"V\",3000", L"K", L"", "a number"},
        {head + "REGENTER=P1,\"V\",0x10", L"K", L"", "a hexadecimal number"},
        {head + "REGENTER=P1,\"V\",\"3000\"", L"K", L"3000", "quoted digits are a string"},
        {head + "REGENTER=P1,\"V\",\"a\"\nREGENTER=P1,\"V\",\"b\",WINNT", L"K", L"b",
         "the next line for the same value replaces the last one"},
        {head + "REGENTER=P1,\"V\",\"a\"\nREGENTER=P1,\"W\",\"z\"\nREGENTER=P1,\"V\",\"b\"", L"K",
         L"a", "a line in between keeps the first"},
        {head + "REGENTER=P1,\"V\",\"a\"\nREGENTER=P1,\"V\",\"b\",WIN9X", L"K", L"a",
         "a line that does not apply replaces nothing"},
        {head + "REGENTER=P1,\"V\",\"a\"\nREGENTER=P1,\"V\",0x10\nREGENTER=P1,\"W\",\"c\"", L"K",
         L"", "a number replaces a string"},
        {head + "REGENTER=P1,\"V\",\"x\",,WIN9X", L"K", L"x", "the tags end at an empty field"},
        {head + "REGENTER=P1,\"V\",\"x\",WIN9X, WINNT ", L"K", L"x", "one true tag suffices"},
        {head + "REGENTER=P1,\"V\",\"x\",WIN9X,WINNT40", L"K", L"", "no tag is true"},
        {head + "REGENTER=P1,\"V\",DRIVERDIR\\X\nREGENTER=P1,\"V\",\"later\"", L"K", L"later",
         "a macro without + drops the line"},
        {head + "REGENTER=P1,\"V\",DRIVERDIR+\\sub\\x.dll", L"K", dir + L"\\sub\\x.dll",
         "the driver folder"},
        {head + "[Next]\nREGENTER=P1,\"V\",\"x\"", L"K", L"", "lines after the next header"},
        {head + "  REGENTER = P1 , \"V\" ,  \"x y\"  ", L"K", L"x y", "blanks around fields"},
        {head + "REGENTER=P1,V,\"\"", L"K", L"", "an empty string drops the line"},
        {head + "REGENTER=P1,V, \"", L"K", L"", "a lone quote is an empty string"},
        {head + "REGENTER=P1,\"V,\"x\"", L"K", L"", "a quote that swallows the data"},
        {head + "REGENTER=P1,\"V\",\"a,b\"\"c\"", L"K", L"a,b\"c", "quotes inside a string"},
        {head + "REGENTER=P1,\"V\",\"http://x\"\nREGENTER=P1,\"V2\",\"y\"", L"K", L"",
         "a comment cuts the string"},
        {head + "REGPATH=P2,HKEY_LOCAL_MACHINE\\K\nREGENTER=P2,\"V\",\"two\"", L"K", L"",
         "the first REGPATH for a key path counts"},
        {head + "REGENTER=p1,\"v\",\"x\"", L"K", L"x", "path id and value name in any case"},
        {"[Install]\nREGPATH=P1,HKEY_LOCAL_MACHINE\\\nREGENTER=P1,\"V\",\"x\"", L"K", L"",
         "an empty key path"},
        {"\xEF\xBB\xBF[Install]\nREGPATH=P1,HKEY_LOCAL_MACHINE\\K\nREGENTER=P1,V,\"x\"", L"K", L"",
         "a byte-order mark is part of the first line"},
        {"[Install]\rREGPATH=P1,HKEY_LOCAL_MACHINE\\K\rREGENTER=P1,V,\"x\"", L"K", L"",
         "a lone CR does not end a line"},
    };
    // At NT 5.1, WINNT applies and WIN9X and WINNT40 do not.
    CScopedOsVersion xp(VER_PLATFORM_WIN32_NT, 5, 1);
    for (const Case& c : cases) {
        // The file is written before both lookups, so printer and driver read the same text.
        ASSERT_TRUE(WriteBytes(path, c.text));
        EXPECT_EQ(c.expected, ByPrinter(c.key, L"V")) << c.why;
        EXPECT_EQ(c.expected, ByDriver(c.key, L"V")) << c.why << " (by driver)";
    }
}

TEST_F(SettingLookup, EmptyOrUnknownNamesGiveEmptyResults) {
    CDrvInfo info;
    const std::wstring printer = m_setup.printer.Name(), driver = m_setup.driver.Name();
    // An empty printer name, key path or value name gives an empty string, never a value.
    EXPECT_EQ(L"", info.GetSettingByPrinter(L"", kAbcKey, L"DepExe"));
    EXPECT_EQ(L"", info.GetSettingByPrinter(printer, L"", L"DepExe"));
    EXPECT_EQ(L"", info.GetSettingByPrinter(printer, kAbcKey, L""));
    EXPECT_EQ(L"", info.GetSettingByPrinter(L"No Such Printer 4711", kAbcKey, L"DepExe"));
    EXPECT_EQ(L"", info.GetSettingByDriver(L"", kAbcKey, L"DepExe"));
    EXPECT_EQ(L"", info.GetSettingByDriver(driver, L"", L"DepExe"));
    EXPECT_EQ(L"", info.GetSettingByDriver(driver, kAbcKey, L""));
    std::wstring lower = driver;
    for (wchar_t& c : lower)
        c = static_cast<wchar_t>(towlower(c));
    // The driver name must match exactly, so the lower-cased name finds nothing while the real one
    // finds TOOL.EXE.
    EXPECT_EQ(L"", info.GetSettingByDriver(lower, kAbcKey, L"DepExe"));
    EXPECT_EQ(L"TOOL.EXE", info.GetSettingByDriver(driver, kAbcKey, L"DepExe"));
}

TEST_F(SettingLookup, ValuesNeedTheDriverFolder) {
    std::wstring path;
    ASSERT_EQ(1, CDrvInfo().GetSetupDataPath(m_setup.printer.Name(), &path));
    CSetupDataFile file;
    ASSERT_EQ(1, file.Load(path));
    CSetupData data;
    // Only the two REGPATH lines with the full HKEY_LOCAL_MACHINE prefix are kept; the HKLM one is
    // not.
    EXPECT_EQ(1, data.ReadPathList(file));
    EXPECT_EQ(2, data.m_PathList.GetCount());
    // Without a known driver folder the enter list cannot be built, so the read fails and the list
    // stays empty.
    EXPECT_EQ(0, data.ReadEnterList(L"No Such Printer 4711", file));
    EXPECT_EQ(0, data.ReadEnterListByDriver(L"No Such Driver 4711", file));
    EXPECT_TRUE(data.m_EnterList.IsEmpty());
    EXPECT_EQ(1, data.ReadEnterList(m_setup.printer.Name(), file));
    EXPECT_EQ(4, data.m_EnterList.GetCount());
    EXPECT_EQ(1, data.ReadEnterListByDriver(m_setup.driver.Name(), file));
    EXPECT_EQ(4, data.m_EnterList.GetCount()) << "the list is built anew";
    EXPECT_EQ(L"TOOL.EXE", data.FindValue(kAbcKey, L"DepExe"));

    // Paths without values: the load fails and leaves both lists empty.
    ASSERT_TRUE(WriteBytes(path, "[Install]\nREGPATH=P1,HKEY_LOCAL_MACHINE\\K\n"));
    EXPECT_EQ(0, data.LoadByPrinter(m_setup.printer.Name()));
    EXPECT_TRUE(data.m_PathList.IsEmpty());
    EXPECT_TRUE(data.m_EnterList.IsEmpty());
    ASSERT_TRUE(WriteBytes(path, kAbcSetupData));
    EXPECT_EQ(1, data.LoadByPrinter(m_setup.printer.Name()));
    EXPECT_EQ(1, data.LoadByDriver(m_setup.driver.Name()));
    // An empty driver name fails the load and empties the path list.
    EXPECT_EQ(0, data.LoadByDriver(L""));
    EXPECT_TRUE(data.m_PathList.IsEmpty());
}

} // namespace
