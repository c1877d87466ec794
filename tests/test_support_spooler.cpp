// The test support must really install drivers and printers, or every spooler test is void.
#include "support/TestSpooler.h"
#include "support/TestFiles.h"

#include <gtest/gtest.h>
#include <winspool.h>
#include <vector>

// This installs a driver and a printer on it, then compares the spooler's level-3 driver
// information with the driver's name, driver path and data file, which must exist on disk.
TEST(TestSpooler, InstallsADriverWithItsFilesAndAPrinterOnIt) {
    TestPrinterSetup setup;
    ASSERT_TRUE(setup.Install("[Install]\r\n"));
    HANDLE h = nullptr;
    ASSERT_TRUE(OpenPrinterW(const_cast<LPWSTR>(setup.printer.Name().c_str()), &h, nullptr));
    DWORD needed = 0;
    // The first call has no buffer and only reports the size needed; the second call fills a
    // buffer of that size.
    GetPrinterDriverW(h, nullptr, 3, nullptr, 0, &needed);
    std::vector<BYTE> buf(needed);
    ASSERT_TRUE(GetPrinterDriverW(h, nullptr, 3, buf.data(), needed, &needed));
    ClosePrinter(h);
    auto* info = reinterpret_cast<DRIVER_INFO_3W*>(buf.data());
    EXPECT_EQ(setup.driver.Name(), info->pName);
    EXPECT_EQ(setup.driver.DriverPath(), info->pDriverPath);
    EXPECT_EQ(setup.driver.DataFilePath(), info->pDataFile);
    EXPECT_TRUE(PathExists(setup.driver.DataFilePath()));

    std::wstring name = setup.printer.Name();
    setup.printer.Remove();
    // Once the printer is removed, opening it by its saved name must fail.
    EXPECT_FALSE(OpenPrinterW(const_cast<LPWSTR>(name.c_str()), &h, nullptr));
}
