// Set-up of the demo prefix, one step per command:
//   DemoSetup install   driver with its setup data, printer, debug-log switch
//   DemoSetup run       TrayIcon.exe for the demo printer; its exit code is this program's
//   DemoSetup log       the lines of the debug log
//   DemoSetup paths     what the program finds for the demo printer: product data file,
//                       status-window program, libraries, the printer's settings entry
//   DemoSetup start     TrayIcon.exe for the demo printer, left running; waits for its icon
//   DemoSetup show      what a user and the product's other programs see of it: its window,
//                       its record in the instance map, its settings entry, its icon's colour
//   DemoSetup handover  picks icon 702 in the settings entry and starts a second instance,
//                       which asks the running one to refresh its icon and ends
//   DemoSetup remove    starts an instance with option R, which closes the running one
//   DemoSetup popup     right-clicks the running instance's icon and waits for its popup
//   DemoSetup choose    chooses the first extension entry (a utility call) with the keyboard
//   DemoSetup utycalls  what the utility library stand-in recorded
#include "frame/MainFrame.h"
#include "instance/InstanceMap.h"
#include "settings/InstallPath.h"
#include "settings/PrinterEntry.h"
#include "support/RegHelperCalls.h"
#include "support/TestDebugLog.h"
#include "support/TestFiles.h"
#include "support/TestNames.h"
#include "support/TestProcess.h"
#include "support/TestProduct.h"
#include "support/TestRegistry.h"
#include "support/TestScreen.h"
#include "support/TestSpooler.h"
#include "support/TestText.h"
#include "support/TestTrayWindow.h"

#include <algorithm>
#include <cstdio>
#include <cwchar>
#include <cstring>
#include <string>
#include <vector>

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
           "REGENTER=P1,\"Profile\",DRIVERDIR+\"\\NIVRO\\NVDEMO.INI\"\r\n"
           "REGENTER=P1,\"DriverUpdateName\",DRIVERDIR+\"\\NIVRO\\SETUP.EXE\"\r\n"
           // The extension entries: two utility calls, a program, a driver update.
           "REGPATH=P2,\"HKEY_LOCAL_MACHINE\\" +
           key +
           "\\Menu\"\r\n"
           "REGENTER=P2,\"920\",DRIVERDIR+\"\\NIVRO\\UTY.DLL /U2\"\r\n"
           "REGENTER=P2,\"921\",DRIVERDIR+\"\\NIVRO\\UTY.DLL /U1\"\r\n"
           "REGENTER=P2,\"925\",\"C:\\windows\\notepad.exe MENU\"\r\n"
           "REGENTER=P2,\"922\",\"%sSETUP.EXE /M /Q\"\r\n"
           "REGENTER=P2,\"Separators\",\"3\"\r\n";
}

// The product data file: the model's section, the language table and its sections.
std::string ProductDataText() {
    return "[" + Narrow(kModelID) +
           "]\r\n"
           "PrnDll=PrDefault.dll\r\n"
           "TrayIconSelected=0\r\n"
           "TrayIconEnable=1\r\n"
           "TrayIconEndTime=0\r\n"
           "UTILITY=UTY.DLL\r\n"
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
         {L"N_S20RN1.EXE", L"NVRES409.DLL", L"NVRES411.DLL", L"PrDefault.dll", L"UTY.DLL"})
        if (!CopyFileW((ModuleDir() + file).c_str(), (folder + file).c_str(), FALSE))
            return false;
    wprintf(L"product  %ls (NVDEMO.INI, N_S20RN1.EXE, NVRES409.DLL, NVRES411.DLL, PrDefault.dll, "
            L"UTY.DLL)\n",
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

// Starts TrayIcon.exe for the demo printer with the arguments and leaves it running.
DWORD StartTray(const std::wstring& extra) {
    std::wstring cmdLine = L"\"" + TrayIconPath() + L"\" /P \"" + kPrinterName + L"\"" + extra;
    wprintf(L"TrayIcon.exe /P \"%ls\"%ls\n", kPrinterName, extra.c_str());
    fflush(stdout);
    STARTUPINFOW si = {};
    si.cb = sizeof(si);
    PROCESS_INFORMATION pi = {};
    if (!CreateProcessW(nullptr, &cmdLine[0], nullptr, nullptr, FALSE, 0, nullptr, nullptr, &si,
                        &pi))
        return 0;
    CloseHandle(pi.hThread);
    CloseHandle(pi.hProcess);
    return pi.dwProcessId;
}

const wchar_t* ColourName(COLORREF c) {
    const wchar_t* names[] = {L"red (icon 700)", L"green (icon 701)", L"blue (icon 702)"};
    for (int i = 0; i < 3; ++i)
        if (c == kResIconColours[i])
            return names[i];
    return L"not one of the icons";
}

void ShowIcon() {
    std::vector<COLORREF> pixels;
    RECT r = FirstTrayIconRect();
    if (!ReadScreenPixels(r, pixels)) {
        wprintf(L"%-22ls cannot read the screen\n", L"icon");
        return;
    }
    COLORREF c = pixels[pixels.size() / 2 + 8];
    wprintf(L"%-22ls pixel (%ld, %ld): #%02X%02X%02X, %ls\n", L"icon", r.left + 8, r.top + 8,
            GetRValue(c), GetGValue(c), GetBValue(c), ColourName(c));
}

std::wstring UtyCallsPath() {
    return TempFolder() + L"demo-utydll-calls.txt";
}

int Start() {
    // The utility library stand-in records its calls in this file.
    SetEnvironmentVariableW(L"UTYDLL_CALL_LOG", UtyCallsPath().c_str());
    DWORD pid = StartTray(L"");
    HWND hWnd = pid != 0 ? WaitForTrayWindow(pid, 15000) : nullptr;
    bool shown = false;
    for (COLORREF c : kResIconColours)
        shown = shown || (hWnd != nullptr && WaitForTrayIconColour(c, true, 300));
    for (int i = 0; hWnd != nullptr && !shown && i < 50; ++i)
        for (COLORREF c : kResIconColours)
            shown = shown || WaitForTrayIconColour(c, true, 100);
    wprintf(L"process %04lX: %ls\n", pid, shown ? L"icon shown" : L"no icon");
    return shown ? 0 : 1;
}

void ShowMapRecord() {
    HANDLE hMap = OpenFileMappingW(FILE_MAP_READ, FALSE, L"OrvV5MapFile_Ink");
    const BYTE* block =
        hMap != nullptr
            ? static_cast<const BYTE*>(MapViewOfFile(hMap, FILE_MAP_READ, 0, 0, MAP_BLOCK_BYTES))
            : nullptr;
    if (block == nullptr) {
        wprintf(L"%-22ls OrvV5MapFile_Ink cannot be opened\n", L"instance map");
    } else {
        for (DWORD r = 0; r < MAP_RECORD_COUNT; ++r) {
            const BYTE* rec = block + r * MAP_RECORD_BYTES;
            WCHAR key[MAP_KEY_CHARS];
            memcpy(key, rec, sizeof(key));
            key[MAP_KEY_CHARS - 1] = L'\0';
            if (key[0] == MAP_END_MARKER) {
                wprintf(L"%-22ls end marker in record %lu\n", L"", r);
                break;
            }
            DWORD slots[3];
            memcpy(&slots[0], rec + MAP_SLOT_SEL12, 4);
            memcpy(&slots[1], rec + MAP_SLOT_SEL0, 4);
            memcpy(&slots[2], rec + MAP_SLOT_SEL3, 4);
            if (key[0] != L'\0')
                wprintf(L"%-22ls record %lu \"%ls\": slots 1/2 %08lX, 0 %08lX, 3 (tray) %08lX\n",
                        r == 0 ? L"instance map" : L"", r, key, slots[0], slots[1], slots[2]);
        }
    }
    if (block != nullptr)
        UnmapViewOfFile(block);
    if (hMap != nullptr)
        CloseHandle(hMap);
}

int Show() {
    std::vector<HWND> windows = TrayWindows();
    for (HWND hWnd : windows) {
        DWORD pid = 0;
        GetWindowThreadProcessId(hWnd, &pid);
        wprintf(L"%-22ls %08lX \"ORV3 TrayIcon\" class \"TrayIconWClass\", process %04lX, %ls\n",
                L"window", static_cast<DWORD>(reinterpret_cast<ULONG_PTR>(hWnd)), pid,
                IsWindowVisible(hWnd) ? L"visible" : L"hidden");
    }
    if (windows.empty())
        wprintf(L"%-22ls none\n", L"window");
    ShowMapRecord();
    WCHAR path[260] = L"";
    if (FindPrinterEntry(kPrinterName, 0, path, 260) == 0) {
        DWORD selected = 0, enable = 0;
        RegReadDword(HKEY_CURRENT_USER, path, L"TrayIconSelected", selected);
        RegReadDword(HKEY_CURRENT_USER, path, L"TrayIconEnable", enable);
        wprintf(L"%-22ls HKCU\\%ls TrayIconSelected %lu, TrayIconEnable %lu\n", L"settings entry",
                path, selected, enable);
    } else {
        wprintf(L"%-22ls none\n", L"settings entry");
    }
    ShowIcon();
    return 0;
}

// A second instance for the same printer, with another icon chosen: it hands over and ends.
int HandOver() {
    WCHAR path[260] = L"";
    if (FindPrinterEntry(kPrinterName, 0, path, 260) == 0)
        RegWriteDword(HKEY_CURRENT_USER, path, L"TrayIconSelected", 2);
    ChildResult second = RunTrayIcon(std::wstring(L"/P \"") + kPrinterName + L"\"");
    wprintf(L"second instance %04lX ended with exit code %lu\n", second.pid, second.exitCode);
    WaitForTrayIconColour(kResIconColours[2], true, 5000);
    ShowIcon();
    return second.finished ? 0 : 1;
}

int Remove() {
    std::vector<HWND> before = TrayWindows();
    ChildResult remover = RunTrayIcon(std::wstring(L"/R /P \"") + kPrinterName + L"\"");
    wprintf(L"instance with option R %04lX ended with exit code %lu\n", remover.pid,
            remover.exitCode);
    bool closed = !before.empty() && WaitForNoTrayWindow(0, 10000);
    wprintf(L"running instance %ls\n", closed ? L"closed" : L"still running");
    return closed ? 0 : 1;
}

// A right click as the notification area reports it; the popup stays open for the screenshot.
int Popup() {
    std::vector<HWND> windows = TrayWindows();
    if (windows.empty()) {
        wprintf(L"no running instance\n");
        return 1;
    }
    SetCursorPos(200, 60);
    PostMessageW(windows[0], WM_TRAYNOTIFY, 0, WM_RBUTTONDOWN);
    HWND hPopup = WaitForPopup(0, 10000);
    if (hPopup == nullptr) {
        wprintf(L"no popup appeared\n");
        return 1;
    }
    RECT rc = {};
    GetWindowRect(hPopup, &rc);
    // Painting follows the show: wait until the entries' text is on the screen.
    std::vector<COLORREF> pixels;
    for (int i = 0; i < 200; ++i) {
        Sleep(10);
        if (ReadScreenPixels({rc.left, rc.bottom - 30, rc.right, rc.bottom}, pixels) &&
            std::count(pixels.begin(), pixels.end(), GetSysColor(COLOR_MENUTEXT)) > 10)
            break;
    }
    wprintf(L"popup window %08lX at (%ld, %ld)-(%ld, %ld)\n",
            static_cast<DWORD>(reinterpret_cast<ULONG_PTR>(hPopup)), rc.left, rc.top, rc.right,
            rc.bottom);
    return 0;
}

// Down to the first extension entry (900, 901, then 920) and Enter, as typed into the popup.
int Choose() {
    HWND hPopup = WaitForPopup(0, 2000);
    if (hPopup == nullptr) {
        wprintf(L"no popup open\n");
        return 1;
    }
    for (WORD vk : {VK_DOWN, VK_DOWN, VK_DOWN, VK_RETURN}) {
        PostMessageW(hPopup, WM_KEYDOWN, vk, 1);
        PostMessageW(hPopup, WM_KEYUP, vk, 0xC0000001);
    }
    wprintf(L"chose entry 920 (Down, Down, Down, Enter)\n");
    return 0;
}

int UtyCalls() {
    std::string bytes;
    for (int i = 0;
         i < 500 && !(ReadBytes(UtyCallsPath(), bytes) && bytes.find("done=") != std::string::npos);
         ++i)
        Sleep(20);
    wprintf(L"%ls:\n", UtyCallsPath().c_str());
    std::printf("%s", bytes.empty() ? "(no calls)\n" : bytes.c_str());
    return bytes.empty() ? 1 : 0;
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
    if (command == L"start")
        return Start();
    if (command == L"show")
        return Show();
    if (command == L"handover")
        return HandOver();
    if (command == L"remove")
        return Remove();
    if (command == L"popup")
        return Popup();
    if (command == L"choose")
        return Choose();
    if (command == L"utycalls")
        return UtyCalls();
    wprintf(L"usage: DemoSetup install | run | log | paths | start | show | handover | remove | "
            L"popup | "
            L"choose | utycalls\n");
    return 2;
}
