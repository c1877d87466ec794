// No exception leaves an operation: every allocation of a lookup, a discovery operation, a printer
// information reader and the helper locator is made to fail in turn, and each call must come back
// with its answer or its failure result, never with an exception.
#include "driverdata/DrvInfo.h"
#include "settings/HelperLocator.h"
#include "settings/PrinterInfo.h"
#include "settings/RegistryRedirection.h"
#include "support/TestSpooler.h"
#include "support/TestText.h"

#include <gtest/gtest.h>
#include <cstdlib>
#include <functional>
#include <new>
#include <string>

namespace {

// The allocation that fails: counted down from the number set; 0 fails nothing.
long g_nUntilFailure = 0;
bool g_fFailed = false;

void* Allocate(size_t n) {
    if (g_nUntilFailure > 0 && --g_nUntilFailure == 0) {
        g_fFailed = true;
        throw std::bad_alloc();
    }
    void* p = std::malloc(n != 0 ? n : 1);
    if (p == nullptr)
        throw std::bad_alloc();
    return p;
}

} // namespace

void* operator new(size_t n) {
    return Allocate(n);
}
void* operator new[](size_t n) {
    return Allocate(n);
}
void operator delete(void* p) noexcept {
    std::free(p);
}
void operator delete[](void* p) noexcept {
    std::free(p);
}
void operator delete(void* p, size_t) noexcept {
    std::free(p);
}
void operator delete[](void* p, size_t) noexcept {
    std::free(p);
}

namespace {

const char kSetupData[] = "[Install]\r\n"
                          "REGPATH=P1,\"HKEY_LOCAL_MACHINE\\Software\\NIVRO\\ORV3\\Driver\\N\"\r\n"
                          "REGENTER=P1,\"Timer\",3000\r\n"
                          "REGENTER=P1,\"DepExe\",\"TOOL.EXE\"\r\n";
const wchar_t kKey[] = L"Software\\NIVRO\\ORV3\\Driver\\N";

void Arm(long n) {
    g_fFailed = false;
    g_nUntilFailure = n;
}
void Disarm() {
    g_nUntilFailure = 0;
}

struct Operation {
    const char* name;
    // Runs the operation with allocation n failing (between Arm and Disarm, so that only the
    // operation's own allocations count) and gives its answer as text, "" for its failure.
    std::function<std::wstring(long n)> call;
};

// Fails the first, the second, ... allocation of the call until one run needs no failure; every
// run must give the answer of the undisturbed call or the failure result.
void ExpectNoExceptionLeaves(const Operation& op) {
    const std::wstring expected = op.call(0);
    ASSERT_FALSE(expected.empty()) << op.name;
    for (long n = 1; n < 100000; ++n) {
        std::wstring result;
        bool fThrew = false;
        try {
            result = op.call(n);
        } catch (...) {
            Disarm();
            fThrew = true;
        }
        ASSERT_FALSE(fThrew) << op.name << ": an exception left the call at allocation " << n;
        EXPECT_TRUE(result.empty() || result == expected)
            << op.name << " at allocation " << n << ": " << Narrow(result);
        if (!g_fFailed)
            return;
    }
}

std::wstring Text(const WCHAR* psz) {
    return psz != nullptr ? psz : L"";
}

} // namespace

TEST(NoExceptionLeaves, AllocationFailuresBecomeFailureResults) {
    TestPrinterSetup setup;
    ASSERT_TRUE(setup.Install(kSetupData));
    const std::wstring printer = setup.printer.Name();
    const std::wstring driver = setup.driver.Name();
    const Operation operations[] = {
        {"GetSettingByPrinter",
         [&](long n) {
             // Arguments are moved in, so that only the operation itself allocates.
             std::wstring p = printer, k = kKey, v = L"DepExe";
             Arm(n);
             std::wstring result =
                 CDrvInfo().GetSettingByPrinter(std::move(p), std::move(k), std::move(v));
             Disarm();
             return result;
         }},
        {"GetSettingByDriver",
         [&](long n) {
             std::wstring d = driver, k = kKey, v = L"DepExe";
             Arm(n);
             std::wstring result =
                 CDrvInfo().GetSettingByDriver(std::move(d), std::move(k), std::move(v));
             Disarm();
             return result;
         }},
        {"GetSetupDataPath",
         [&](long n) {
             std::wstring path;
             path.reserve(300);
             Arm(n);
             int result = CDrvInfo().GetSetupDataPath(printer, &path);
             Disarm();
             return result == 1 ? path : std::wstring();
         }},
        {"GetDriverFiles",
         [&](long n) {
             std::wstring dataFile, dir;
             Arm(n);
             int result = CDrvInfo().GetDriverFiles(driver, &dataFile, &dir);
             Disarm();
             return result == 1 ? dataFile + L"|" + dir : std::wstring();
         }},
        {"GetPrinterDriverAndPort",
         [&](long n) {
             WCHAR szDriver[260], szPort[260];
             Arm(n);
             int result = GetPrinterDriverAndPort(printer.c_str(), szDriver, 260, szPort, 260);
             Disarm();
             return result == 1 ? std::wstring(szDriver) + L"|" + szPort : std::wstring();
         }},
        {"helper locator by printer",
         [&](long n) {
             Arm(n);
             CHelperLocator locator(REDIRECT_BY_PRINTER, printer.c_str());
             const WCHAR* pszPath = locator.GetLibraryPath();
             Disarm();
             return Text(pszPath);
         }},
        {"helper locator by driver",
         [&](long n) {
             Arm(n);
             CHelperLocator locator(REDIRECT_BY_DRIVER, driver.c_str());
             const WCHAR* pszPath = locator.GetLibraryPath();
             Disarm();
             return Text(pszPath);
         }},
    };
    for (const Operation& op : operations)
        ExpectNoExceptionLeaves(op);
}
