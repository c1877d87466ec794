// Cost of one setting lookup against its floor (the spooler query that finds the driver plus one
// read of the setup data file by the system's INI reader), with the lookup's phases one by one.
// Medians of repeated calls, all measured in this run.
#include "driverdata/DriverFiles.h"
#include "driverdata/DrvInfo.h"
#include "driverdata/SetupData.h"
#include "driverdata/SetupDataFile.h"
#include "support/TestClock.h"
#include "support/TestSpooler.h"

#include <windows.h>
#include <winspool.h>
#include <algorithm>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

namespace {

// An "Install" section of about nLines lines: a few keys, then values, the one asked for last.
std::string SetupDataText(int nLines) {
    std::string text =
        "// benchmark setup data\r\n[Install]\r\n"
        "REGPATH=P1,\"HKEY_LOCAL_MACHINE\\Software\\NIVRO\\ORV3\\Driver\\Bench\"\r\n"
        "REGPATH=P2,\"HKEY_LOCAL_MACHINE\\Software\\NIVRO\\ORV3\\Driver\\Bench\\Menu\"\r\n";
    for (int i = 0; i < nLines - 4; ++i) {
        std::string n = std::to_string(i);
        switch (i % 4) {
        case 0:
            text += "REGENTER=P2,\"" + n + "\",\"MENU,UTILITY," + n + "\",WIN2KLATER\r\n";
            break;
        case 1:
            text += "REGENTER=P1,\"Timer" + n + "\"," + n + "\r\n";
            break;
        case 2:
            text += "REGENTER=P1,\"Path" + n + "\",DRIVERDIR+\"\\sub\\file" + n + ".dll\"\r\n";
            break;
        default:
            text += "REGENTER=P1,\"Name" + n + "\",\"Value " + n + "\" // comment\r\n";
            break;
        }
    }
    return text + "REGENTER=P1,\"DepExe\",\"TOOL.EXE\"\r\n[Other]\r\nX=1\r\n";
}

double OpenAndQueryDriverMs(const std::wstring& printer, int reps) {
    return MedianMs(reps, [&] {
        HANDLE h = nullptr;
        PRINTER_DEFAULTSW defaults = {nullptr, nullptr, PRINTER_ACCESS_USE};
        if (!OpenPrinterW(const_cast<LPWSTR>(printer.c_str()), &h, &defaults))
            return;
        std::vector<BYTE> buf(4096);
        DWORD needed = 0;
        GetPrinterDriverW(h, nullptr, 3, buf.data(), static_cast<DWORD>(buf.size()), &needed);
        ClosePrinter(h);
    });
}

// Where the time of one lookup goes, phase by phase (medians of each phase on its own).
void PrintPhases(const std::wstring& printer, int reps) {
    DriverFiles files;
    FindFilesByPrinter(printer, &files);
    const std::wstring path = SetupDataPathOf(files);
    const std::wstring key = L"Software\\NIVRO\\ORV3\\Driver\\Bench";
    double find = MedianMs(reps, [&] {
        DriverFiles f;
        FindFilesByPrinter(printer, &f);
    });
    double setupPath = MedianMs(reps, [&] { SetupDataPathOf(files); });
    double load = MedianMs(reps, [&] {
        CSetupDataFile file;
        file.Load(path);
    });
    double paths = MedianMs(reps, [&] {
        CSetupDataFile file;
        CSetupData data;
        file.Load(path);
        data.ReadPathList(file);
    });
    double enters = MedianMs(reps, [&] {
        CSetupDataFile file;
        CSetupData data;
        file.Load(path);
        data.ReadPathList(file);
        data.ReadEnterListInDir(files.strDir, file);
    });
    CSetupDataFile file;
    CSetupData data;
    file.Load(path);
    data.ReadPathList(file);
    data.ReadEnterListInDir(files.strDir, file);
    double findValue = MedianMs(reps, [&] { data.FindValue(key, L"DepExe"); });
    std::printf("  phases: driver record %.3f, setup data path %.3f, file load %.3f, key list "
                "%.3f, value list %.3f, find %.3f ms\n",
                find, setupPath, load, paths - load, enters - paths, findValue);
}

bool Measure(int nLines, int reps) {
    TestPrinterSetup setup;
    if (!setup.Install(SetupDataText(nLines))) {
        std::printf("could not install the benchmark printer\n");
        return false;
    }
    const std::wstring printer = setup.printer.Name();
    const std::wstring key = L"Software\\NIVRO\\ORV3\\Driver\\Bench";
    CDrvInfo info;
    std::wstring path;
    if (info.GetSetupDataPath(printer, &path) != 1 ||
        info.GetSettingByPrinter(printer, key, L"DepExe") != L"TOOL.EXE") {
        std::printf("the lookup does not answer\n");
        return false;
    }
    // Right after the printer is installed the spooler is still busy; this round only warms up.
    MedianMs(reps, [&] { info.GetSettingByPrinter(printer, key, L"DepExe"); });
    double byDriver =
        MedianMs(reps, [&] { info.GetSettingByDriver(setup.driver.Name(), key, L"DepExe"); });
    double query = OpenAndQueryDriverMs(printer, reps);
    double profile = MedianMs(reps, [&] {
        WCHAR value[256];
        GetPrivateProfileStringW(L"Install", L"REGPATH", L"", value, 256, path.c_str());
    });
    double lookup = MedianMs(reps, [&] { info.GetSettingByPrinter(printer, key, L"DepExe"); });
    WIN32_FILE_ATTRIBUTE_DATA attr = {};
    GetFileAttributesExW(path.c_str(), GetFileExInfoStandard, &attr);

    // The floor: what a lookup cannot avoid, the printer query and one read of the file.
    const double floor = query + profile;
    std::printf("setup data file: %d Install lines, %lu bytes; medians of %d calls\n", nLines,
                attr.nFileSizeLow, reps);
    std::printf("  GetSettingByPrinter                      %8.3f ms\n", lookup);
    std::printf("  GetSettingByDriver                       %8.3f ms\n", byDriver);
    std::printf("  OpenPrinterW + GetPrinterDriverW level 3 %8.3f ms\n", query);
    std::printf("  GetPrivateProfileStringW, one key        %8.3f ms\n", profile);
    std::printf("  floor (printer query + one key read)     %8.3f ms\n", floor);
    PrintPhases(printer, reps);
    std::printf("  lookup / floor          %6.2f (goal at most 1.20)\n", lookup / floor);
    std::printf("  lookup / printer query  %6.2f\n", lookup / query);
    std::printf("  lookup / INI key read   %6.2f%s\n", lookup / profile,
                nLines >= 20000 ? " (goal at most 1.00)" : "");
    return true;
}

} // namespace

int main() {
    bool ok = Measure(300, 60) && Measure(20000, 15);
    return ok ? 0 : 1;
}
