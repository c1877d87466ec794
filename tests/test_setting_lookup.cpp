// Settings that a driver's setup data file supplies, looked up through the installed driver.
#include "driverdata/DrvInfo.h"
#include "driverdata/OsVersion.h"
#include "support/TestSpooler.h"

#include <gtest/gtest.h>

namespace {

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

const wchar_t kAbcKey[] = L"Software\\NIVRO\\ORV3\\Driver\\ABC";
const wchar_t kAbcMenuKey[] = L"Software\\NIVRO\\ORV3\\Driver\\ABC\\Menu";

class SettingLookup : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(m_setup.Install(kAbcSetupData)); }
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
    for (const Case& c : cases) {
        CScopedOsVersion os(VER_PLATFORM_WIN32_NT, c.major, c.minor);
        EXPECT_EQ(c.expected, ByPrinter(c.key, c.name))
            << "NT " << c.major << "." << c.minor << " " << c.name;
        EXPECT_EQ(c.expected, ByDriver(c.key, c.name))
            << "by driver, NT " << c.major << "." << c.minor << " " << c.name;
    }
    CScopedOsVersion win98(VER_PLATFORM_WIN32_WINDOWS, 4, 10);
    EXPECT_EQ(L"", ByPrinter(kAbcMenuKey, L"920")) << "9x: the data file has no \"52\" entry";
}

} // namespace
