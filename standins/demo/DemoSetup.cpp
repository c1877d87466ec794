// Set-up of the demo prefix, one step per command:
//   DemoSetup install   driver with its setup data, printer, debug-log switch
//   DemoSetup run       TrayIcon.exe for the demo printer; its exit code is this program's
//   DemoSetup log       the lines of the debug log
//   DemoSetup paths     what the program finds for the demo printer: product data file,
//                       status-window program, libraries, the printer's settings entry
#include "settings/InstallPath.h"
#include "settings/PrinterEntry.h"
#include "support/RegHelperCalls.h"
#include "support/TestDebugLog.h"
#include "support/TestFiles.h"
#include "support/TestNames.h"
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

// The product data file: the model's section, the language table and its sections.
std::string ProductDataText() {
    return "[" + Narrow(kModelID) +
           "]\r\n"
           "PrnDll=PrDefault.dll\r\n"
           "TrayIconSelected=0\r\n"
           "TrayIconEnable=1\r\n"
           "TrayIconEndTime=0\r\n"
           "[Language]\r\n"
           "English=9,1\r\n"
           "Japanese=11,1\r\n"
           "[English]\r\n"
           "ResDll=NVRES409.DLL\r\n"
           "[Japanese]\r\n"
           "ResDll=NVRES411.DLL\r\n";
}

// The product's install folder beside the driver: data file, status-window program, libraries.
bool InstallProduct(const std::wstring& driverDir) {
    const std::wstring folder = driverDir + L"\\NIVRO\\";
    CreateDirectoryW(folder.c_str(), nullptr);
    if (!WriteBytes(folder + L"NVDEMO.INI", ProductDataText()))
        return false;
    for (const wchar_t* file :
         {L"N_S20RN1.EXE", L"NVRES409.DLL", L"NVRES411.DLL", L"PrDefault.dll"})
        if (!CopyFileW((ModuleDir() + file).c_str(), (folder + file).c_str(), FALSE))
            return false;
    wprintf(L"product  %ls (NVDEMO.INI, N_S20RN1.EXE, NVRES409.DLL, NVRES411.DLL, PrDefault.dll)\n",
            folder.c_str());
    return true;
}

bool InstallDriverAndPrinter() {
    TestDriverDesc desc;
    desc.name = kDriverName;
    desc.dataFileName = L"NVDEMO.INI";
    desc.setupDataName = kSetupDataName;
    desc.setupDataText = SetupDataText();
    // The driver's registry helper library, named in the data file.
    desc.copiedFiles.push_back({L"NVDEMORH.DLL", RegHelperPath()});
    desc.dataFileText = DataFileNaming(desc.setupDataName, "NVAUDF01=NVDEMORH.DLL\r\n");
    // The prefix is thrown away as a whole, so what is installed here must outlive this
    // program: the owners are deliberately never destroyed.
    CTestDriver* driver = new CTestDriver;
    if (!driver->Install(desc)) {
        wprintf(L"cannot install the driver \"%ls\"\n", kDriverName);
        return false;
    }
    CTestPrinter* printer = new CTestPrinter;
    if (!printer->Install(kPrinterName, kDriverName, kPortName)) {
        wprintf(L"cannot install the printer \"%ls\"\n", kPrinterName);
        return false;
    }
    if (!InstallProduct(driver->Dir())) {
        wprintf(L"cannot install the product files\n");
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

void ShowPath(const wchar_t* what, int found, const WCHAR* path) {
    wprintf(L"%-22ls %ls\n", what, found ? path : L"(not found)");
}

int ShowPaths() {
    WCHAR path[260];
    const WCHAR* d = kDriverName;
    const WCHAR* m = kModelID;
    const WCHAR* p = kPrinterName;
    ShowPath(L"install folder", GetInstallPath(path, 260, d, m, p), path);
    ShowPath(L"product data file", GetDataFilePath(path, 260, d, m, p), path);
    ShowPath(L"status-window program", GetStatusProgramPath(path, 260, d, m, p), path);
    ShowPath(L"resource library", GetResDllPath(path, 260, d, m, p), path);
    ShowPath(L"bitmap library", GetBmpDllPath(path, 260, d, m, p), path);
    ShowPath(L"default-value library", GetPrnDllPath(path, 260, d, m, p), path);
    int byPort = 0, created = 0;
    int result = GetPrinterEntryKey(p, kPortName, m, &byPort, path, 260, &created);
    wprintf(L"%-22ls HKCU\\%ls (%ls, result %d)\n", L"settings entry", path,
            created ? L"created with its defaults" : L"found", result);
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
    if (command == L"paths")
        return ShowPaths();
    wprintf(L"usage: DemoSetup install | run | log | paths\n");
    return 2;
}
