// Set-up of the demo prefix, one step per command:
//   DemoSetup install   driver with its setup data, printer, debug-log switch
//   DemoSetup run       TrayIcon.exe for the demo printer; its exit code is this program's
//   DemoSetup log       the lines of the debug log
#include "support/RegHelperCalls.h"
#include "support/TestDebugLog.h"
#include "support/TestFiles.h"
#include "support/TestProcess.h"
#include "support/TestRegistry.h"
#include "support/TestSpooler.h"
#include "support/TestText.h"

#include <cstdio>
#include <cwchar>
#include <string>

namespace {

const wchar_t kDriverName[] = L"NIVRO Demo Driver";
const wchar_t kPrinterName[] = L"NIVRO Demo Printer";
const wchar_t kPortName[] = L"USB001";
const wchar_t kModelID[] = L"NVDEMO-1";
const wchar_t kSetupDataName[] = L"NVDEMO.DAT";

// The driver's setup data: its "Install" section describes the driver key and its values.
std::string SetupDataText() {
    const std::string key = "Software\\NIVRO\\ORV3\\Driver\\" + Narrow(kDriverName);
    return "// Setup data of the NIVRO demo driver\r\n"
           "[Install]\r\n"
           "REGPATH=P1,\"HKEY_LOCAL_MACHINE\\" +
           key +
           "\"\r\n"
           "REGENTER=P1,\"ModelID\",\"" +
           Narrow(kModelID) +
           "\"\r\n"
           "REGENTER=P1,\"InstallPath\",DRIVERDIR+\"\\NIVRO\"\r\n"
           "REGENTER=P1,\"Profile\",DRIVERDIR+\"\\NIVRO\\NVDEMO.INI\"\r\n";
}

bool InstallDriverAndPrinter() {
    TestDriverSpec spec;
    spec.name = kDriverName;
    spec.dataFileName = L"NVDEMO.INI";
    spec.setupDataName = kSetupDataName;
    spec.setupDataText = SetupDataText();
    // The driver's registry helper library, named in the data file.
    spec.copiedFiles.push_back({L"NVDEMORH.DLL", RegHelperPath()});
    spec.dataFileText = DataFileNaming(spec.setupDataName, "NVAUDF01=NVDEMORH.DLL\r\n");
    // The prefix is thrown away as a whole, so what is installed here must outlive this
    // program: the owners are deliberately never destroyed.
    CTestDriver* driver = new CTestDriver;
    if (!driver->Install(spec)) {
        wprintf(L"cannot install the driver \"%ls\"\n", kDriverName);
        return false;
    }
    CTestPrinter* printer = new CTestPrinter;
    if (!printer->Install(kPrinterName, kDriverName, kPortName)) {
        wprintf(L"cannot install the printer \"%ls\"\n", kPrinterName);
        return false;
    }
    wprintf(L"driver   %ls (files in %ls)\n", kDriverName, driver->Dir().c_str());
    wprintf(L"setup    %ls\\%ls\n", driver->Dir().c_str(), kSetupDataName);
    wprintf(L"printer  %ls on %ls\n", kPrinterName, kPortName);
    return true;
}

int Install() {
    if (!InstallDriverAndPrinter())
        return 1;
    if (!RegWriteDword(HKEY_CURRENT_USER, CLogSwitch::kKey, CLogSwitch::kValue, 1)) {
        wprintf(L"cannot switch the debug log on\n");
        return 1;
    }
    wprintf(L"log      HKCU\\%ls %ls = 1\n", CLogSwitch::kKey, CLogSwitch::kValue);
    return 0;
}

int Run() {
    // No model ID on the command line: the program completes it from the driver's settings.
    std::wstring args = std::wstring(L"/P \"") + kPrinterName + L"\"";
    wprintf(L"TrayIcon.exe %ls\n", args.c_str());
    fflush(stdout);
    ChildResult result = RunTrayIcon(args);
    if (!result.started) {
        wprintf(L"cannot start %ls\n", TrayIconPath().c_str());
        return 1;
    }
    if (!result.finished)
        wprintf(L"still running after %lu ms: ended\n", ChildOptions().timeoutMs);
    wprintf(L"process %04lX ended with exit code %lu\n", result.pid, result.exitCode);
    return static_cast<int>(result.exitCode);
}

int ShowLog() {
    const std::wstring path = LogPathIn(TempFolder());
    wprintf(L"%ls:\n", path.c_str());
    fflush(stdout);
    for (const std::string& line : ReadLogLines(path))
        printf("  %s\n", line.c_str());
    return 0;
}

} // namespace

int wmain(int argc, wchar_t** argv) {
    std::wstring command = argc > 1 ? argv[1] : L"";
    if (command == L"install")
        return Install();
    if (command == L"run")
        return Run();
    if (command == L"log")
        return ShowLog();
    wprintf(L"usage: DemoSetup install | run | log\n");
    return 2;
}
