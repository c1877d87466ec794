/*
 * These tests exercise the printer-access helpers against a test printer that each test installs
 * on port USB007 through TestPrinterSetup. For every helper, the real printer is compared with an
 * unknown name and an empty or null one, and the spooler's answer with what the helper returns or
 * writes back.
 */
#include "driverdata/PrinterAccess.h"
#include "settings/PrinterInfo.h"
#include "support/TestSpooler.h"

#include <gtest/gtest.h>

class PrinterAccess : public ::testing::Test {
protected:
    // Minimal setup data is enough; the port name USB007 is what the port tests below expect to
    // read back.
    void SetUp() override { ASSERT_TRUE(m_setup.Install("[Install]\r\n", "", L"USB007")); }
    const WCHAR* Name() const { return m_setup.printer.Name().c_str(); }
    TestPrinterSetup m_setup;
};

// Empty and null names give 0, an unknown printer gives 1; for the installed printer, only an
// ORVSetting of 1 gives 1, and a missing value counts as 0.
TEST_F(PrinterAccess, OrvSettingDecidesWhetherTheTrayMayRun) {
    EXPECT_EQ(0, IsOrvInvalid(L""));
    EXPECT_EQ(0, IsOrvInvalid(nullptr));
    EXPECT_EQ(1, IsOrvInvalid(L"No Such Printer 4711"));
    EXPECT_EQ(0, IsOrvInvalid(Name())) << "no ORVSetting value";
    struct Case {
        DWORD value;
        int expected;
    } cases[] = {{0, 0}, {2, 0}, {1, 1}};
    for (const Case& c : cases) {
        ASSERT_TRUE(m_setup.printer.SetDataDword(L"ORVSetting", c.value));
        EXPECT_EQ(c.expected, IsOrvInvalid(Name())) << "ORVSetting " << c.value;
    }
    const BYTE eightBytes[8] = {1, 0, 0, 0, 0, 0, 0, 0};
    ASSERT_TRUE(m_setup.printer.SetData(L"ORVSetting", REG_BINARY, eightBytes, 8));
    // An 8-byte binary value is ignored even though its first byte is 1.
    EXPECT_EQ(0, IsOrvInvalid(Name())) << "a value longer than 4 bytes cannot be read";
}

TEST_F(PrinterAccess, PrinterHandleOpensClosesAndRejectsEmptyNames) {
    // Preset to a non-null value so that the failed Open visibly clears it.
    HANDLE h = reinterpret_cast<HANDLE>(1);
    {
        CPrinterHandle holder;
        EXPECT_EQ(0, holder.Open(L"", &h));
        EXPECT_EQ(nullptr, h);
        EXPECT_EQ(0, holder.Open(nullptr, &h));
    }
    CPrinterHandle holder;
    EXPECT_EQ(1, holder.Open(Name(), &h));
    EXPECT_NE(nullptr, h);
    EXPECT_EQ(h, holder.m_hPrinter);
    // Close clears the stored handle, so the second Close below has nothing left to close.
    holder.Close();
    EXPECT_EQ(nullptr, holder.m_hPrinter);
    holder.Close();
}

// Wine's spooler grants and checks nothing by the defaults record, so only the opening itself
// can be seen here.
TEST_F(PrinterAccess, NvOpenPrinterOpensWithOrWithoutDefaults) {
    HANDLE h = nullptr;
    ASSERT_TRUE(NV_OpenPrinter(const_cast<LPWSTR>(Name()), &h, nullptr));
    EXPECT_NE(nullptr, h);
    ClosePrinter(h);
    PRINTER_DEFAULTSW defaults = {nullptr, nullptr, PRINTER_ALL_ACCESS};
    h = nullptr;
    ASSERT_TRUE(NV_OpenPrinter(const_cast<LPWSTR>(Name()), &h, &defaults));
    EXPECT_NE(nullptr, h);
    ClosePrinter(h);
    EXPECT_FALSE(NV_OpenPrinter(const_cast<LPWSTR>(L"No Such Printer 4711"), &h, nullptr));
}

TEST_F(PrinterAccess, DriverAndPortNamesComeFromTheSpooler) {
    WCHAR szDriver[260], szPort[260];
    EXPECT_EQ(1, GetPrinterDriverAndPort(Name(), szDriver, 260, szPort, 260));
    EXPECT_EQ(m_setup.driver.Name(), szDriver);
    EXPECT_STREQ(L"USB007", szPort);
    EXPECT_EQ(1, GetPrinterDriverName(Name(), szDriver, 260));
    EXPECT_EQ(m_setup.driver.Name(), szDriver);
    // On an unknown printer both buffers are emptied, not left with the previous answer.
    EXPECT_EQ(0, GetPrinterDriverAndPort(L"No Such Printer 4711", szDriver, 260, szPort, 260));
    EXPECT_STREQ(L"", szDriver);
    EXPECT_STREQ(L"", szPort);
    EXPECT_EQ(0, GetPrinterDriverName(L"", szDriver, 260));
    // Three characters cannot hold the driver's name, so the call fails and empties the buffer.
    EXPECT_EQ(0, GetPrinterDriverName(Name(), szDriver, 3)) << "a name that does not fit";
    EXPECT_STREQ(L"", szDriver);
}

TEST_F(PrinterAccess, RefreshingThePortKeepsTheOldOneWhenThePrinterDoesNotAnswer) {
    WCHAR szPort[260] = L"LPT9:";
    // An unknown printer or an empty name keeps the old port and still counts as success.
    EXPECT_TRUE(RefreshPrinterPort(L"No Such Printer 4711", szPort, 260));
    EXPECT_STREQ(L"LPT9:", szPort);
    EXPECT_TRUE(RefreshPrinterPort(L"", szPort, 260)) << "a frame known by its port alone";
    EXPECT_STREQ(L"LPT9:", szPort);
    EXPECT_TRUE(RefreshPrinterPort(Name(), szPort, 260));
    EXPECT_STREQ(L"USB007", szPort);
    WCHAR szSmall[4] = L"X";
    // USB007 needs 7 WCHARs with its terminator, more than the 4 available.
    EXPECT_FALSE(RefreshPrinterPort(Name(), szSmall, 4)) << "USB007 does not fit";
}
