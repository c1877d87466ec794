// The tray menu of a running TrayIcon.exe, as a user works it: a right click on the icon opens
// the real popup, an entry chosen with the keyboard runs its utility function on a worker
// thread, starts its program with the printer handed over or starts the driver update, a double
// click opens the status window, and closing waits for a running utility call.
#include "frame/MainFrame.h"
#include "support/ExMenuPictures.h"
#include "support/EntryProgramCalls.h"
#include "support/TestDebugLog.h"
#include "support/TestFiles.h"
#include "support/TestNames.h"
#include "support/TestProcess.h"
#include "support/TestProduct.h"
#include "support/TestScreen.h"
#include "support/TestText.h"
#include "support/TestTrayWindow.h"
#include "support/UtyDllCalls.h"

#include <gtest/gtest.h>
#include <algorithm>
#include <string>
#include <thread>
#include <vector>

namespace {

const DWORD kStartMs = 15000;
const POINT kClickAt = {300, 100};

// Keys reach the menu's tracking loop in the popup's thread, as typed keys do.
void PressKeys(HWND hPopup, const std::vector<WORD>& keys) {
    for (WORD vk : keys) {
        PostMessageW(hPopup, WM_KEYDOWN, vk, 1);
        PostMessageW(hPopup, WM_KEYUP, vk, 0xC0000001);
    }
}

// Waits until the screen rectangle holds the colour somewhere.
bool WaitForColourIn(const RECT& rc, COLORREF colour, DWORD timeoutMs) {
    const DWORD start = GetTickCount();
    do {
        std::vector<COLORREF> pixels;
        if (ReadScreenPixels(rc, pixels)) {
            for (COLORREF c : pixels)
                if (c == colour)
                    return true;
        }
        Sleep(10);
    } while (GetTickCount() - start < timeoutMs);
    return false;
}

// The pixels of the popup's top part (its first two entries), once painted: they show the
// menu's background and text colours and two reads in a row agree.
std::vector<COLORREF> TopOfPopup(HWND hPopup, const SIZE& size) {
    RECT rc = {};
    GetWindowRect(hPopup, &rc);
    const RECT top = {rc.left, rc.top, rc.left + size.cx, rc.top + size.cy};
    std::vector<COLORREF> last, pixels;
    auto has = [&](COLORREF c) {
        return std::find(pixels.begin(), pixels.end(), c) != pixels.end();
    };
    for (int i = 0; i < 500; ++i) {
        if (ReadScreenPixels(top, pixels) && has(GetSysColor(COLOR_MENU)) &&
            has(GetSysColor(COLOR_MENUTEXT)) && pixels == last)
            break;
        last = pixels;
        Sleep(10);
    }
    return pixels;
}

class TrayMenuRunning : public ::testing::Test {
protected:
    void Install() {
        ProductOptions options;
        options.modelLines = "UTILITY=UTY.DLL\r\n"; // marks the utility entries
        const std::wstring uty = UtyDllPath();
        options.menuValues = {{L"920", uty + L" /U2"},
                              {L"925", uty + L" /U1"},
                              {L"930", L"C:\\Drv\\Tool.exe"},
                              {L"Separators", L"2"}};
        ASSERT_TRUE(m_product.Install(options));
    }
    // Opens the popup and chooses the entry so many steps down, as typed keys do; the first
    // step selects the printer's entry.
    bool Choose(CTestProcess& process, HWND hWnd, int steps) {
        HWND hPopup = RightClick(process, hWnd);
        if (hPopup == nullptr)
            return false;
        std::vector<WORD> keys(static_cast<size_t>(steps), VK_DOWN);
        keys.push_back(VK_RETURN);
        PressKeys(hPopup, keys);
        return true;
    }
    // The parameter files left in the instance's temporary folder.
    std::vector<std::wstring> ParamFilesLeft() const {
        std::vector<std::wstring> files;
        WIN32_FIND_DATAW fd;
        HANDLE hFind = FindFirstFileW(m_temp.File(L"N_S*.TMP").c_str(), &fd);
        if (hFind == INVALID_HANDLE_VALUE)
            return files;
        do
            files.push_back(m_temp.File(fd.cFileName));
        while (FindNextFileW(hFind, &fd));
        FindClose(hFind);
        return files;
    }
    HWND StartShowing(CTestProcess& process) {
        ChildOptions options = WithTempFolder(m_temp.Path());
        options.env.push_back({L"STATUSWIN_CALL_LOG", m_statusLog});
        options.currentDir = m_temp.Path();
        if (!process.Start(TrayIconPath(), L"/P " + Quoted(m_product.PrinterName()), options))
            return nullptr;
        HWND hWnd = WaitForTrayWindow(process.Pid(), kStartMs);
        if (hWnd == nullptr || !WaitForTrayIconColour(kResIconColours[0], true, kStartMs))
            return nullptr;
        return hWnd;
    }
    // A right click as the notification area reports it, with the pointer at kClickAt.
    HWND RightClick(CTestProcess& process, HWND hWnd) {
        SetCursorPos(kClickAt.x, kClickAt.y);
        PostMessageW(hWnd, WM_TRAYNOTIFY, 0, WM_RBUTTONDOWN);
        return WaitForPopup(process.Pid(), 10000);
    }
    void Close(CTestProcess& process, HWND hWnd) {
        PostMessageW(hWnd, WM_CLOSE, 0, 0);
        EXPECT_EQ(0u, process.Wait(10000)) << "ends with exit code 0 after WM_CLOSE";
    }
    // How the fixed entries look in a popup of this process made from the same menu resource,
    // with the printer's name first, in bold when asked; the size of that popup.
    std::vector<COLORREF> ReferenceTop(bool bold, SIZE* pSize) {
        HMODULE hRes = LoadLibraryW((m_product.InstallDir() + L"NVRES409.DLL").c_str());
        HMENU hMenu = hRes != nullptr ? LoadMenuW(hRes, MAKEINTRESOURCEW(IDR_TRAY_MENU)) : nullptr;
        HMENU hPopup = hMenu != nullptr ? GetSubMenu(hMenu, 0) : nullptr;
        std::vector<COLORREF> pixels;
        if (hPopup == nullptr)
            return pixels;
        DeleteMenu(hPopup, 2, MF_BYPOSITION); // only the two entries
        ModifyMenuW(hPopup, 0, MF_BYPOSITION | MF_STRING, ID_STATUS_WINDOW,
                    m_product.PrinterName().c_str());
        if (bold)
            SetMenuDefaultItem(hPopup, ID_STATUS_WINDOW, FALSE);
        HWND hOwner = CreateWindowExW(0, L"STATIC", L"", WS_POPUP, 0, 0, 1, 1, nullptr, nullptr,
                                      nullptr, nullptr);
        std::thread user([&] {
            HWND hShown = WaitForPopup(GetCurrentProcessId(), 10000);
            if (hShown != nullptr) {
                RECT rc = {};
                GetWindowRect(hShown, &rc);
                *pSize = {rc.right - rc.left, rc.bottom - rc.top};
                pixels = TopOfPopup(hShown, *pSize);
            }
            PostMessageW(hOwner, WM_CANCELMODE, 0, 0);
        });
        SetCursorPos(kClickAt.x, kClickAt.y);
        TrackPopupMenu(hPopup, TPM_RIGHTBUTTON, kClickAt.x, kClickAt.y, 0, hOwner, nullptr);
        user.join();
        DestroyWindow(hOwner);
        DestroyMenu(hMenu);
        FreeLibrary(hRes);
        return pixels;
    }
    bool StatusWindowStarted(DWORD timeoutMs) const {
        const DWORD start = GetTickCount();
        do {
            std::string bytes;
            if (ReadBytes(m_statusLog, bytes) && !bytes.empty())
                return true;
            Sleep(20);
        } while (GetTickCount() - start < timeoutMs);
        return false;
    }

    CTestDir m_temp;
    std::wstring m_statusLog = m_temp.File(L"status-calls.txt");
    CTestProduct m_product;
};

} // namespace

TEST_F(TrayMenuRunning, RightClickShowsThePrinterAndTheEntriesAndRunsTheChosenUtility) {
    Install();
    SIZE refSize = {};
    const std::vector<COLORREF> bold = ReferenceTop(true, &refSize);
    SIZE plainSize = {};
    const std::vector<COLORREF> plain = ReferenceTop(false, &plainSize);
    ASSERT_FALSE(bold.empty());
    ASSERT_NE(bold, plain) << "the bold entry must look different from a plain one";

    CUtyDllRecording recording;
    CTestProcess process;
    HWND hWnd = StartShowing(process);
    ASSERT_NE(nullptr, hWnd);
    HWND hPopup = RightClick(process, hWnd);
    ASSERT_NE(nullptr, hPopup) << "no popup of the tray process appeared";
    RECT rc = {};
    GetWindowRect(hPopup, &rc);
    // Painting follows the show: wait for the last entry's picture.
    EXPECT_TRUE(WaitForColourIn(rc, ExMenuPictureColour(925), 5000)) << "925's picture";
    EXPECT_TRUE(WaitForColourIn(rc, ExMenuPictureColour(920), 1000)) << "920's picture";
    EXPECT_TRUE(WaitForColourIn(rc, ExMenuPictureColour(930), 1000)) << "930's picture";
    EXPECT_FALSE(WaitForColourIn(rc, ExMenuPictureColour(935), 0)) << "935 is not configured";
    EXPECT_GT(rc.bottom - rc.top, refSize.cy) << "the extension entries follow the fixed ones";
    const SIZE top = {std::min(refSize.cx, rc.right - rc.left) - 4, refSize.cy - 4};
    // Compare the first two entries' area, without the reference's right and bottom border.
    std::vector<COLORREF> shown = TopOfPopup(hPopup, top);
    std::vector<COLORREF> expected;
    for (int y = 0; y < top.cy; ++y)
        for (int x = 0; x < top.cx; ++x)
            expected.push_back(bold[static_cast<size_t>(y) * refSize.cx + x]);
    EXPECT_EQ(expected, shown) << "the printer's name first, bold, then the preferences";

    // 900, 901, the separator, 920, a separator, 925: four steps down reach 925.
    PressKeys(hPopup, {VK_DOWN, VK_DOWN, VK_DOWN, VK_DOWN, VK_RETURN});
    ASSERT_TRUE(recording.WaitForCalls(1, true));
    const std::vector<UtyDllCall> calls = recording.Calls();
    ASSERT_EQ(1u, calls.size());
    EXPECT_EQ("UtPrintNozzleTestPatternW", calls[0].function) << "925 is /U1";
    EXPECT_EQ(m_product.PrinterName(), calls[0].args[0]);
    for (int i = 1; i < 4; ++i)
        EXPECT_EQ(L"", calls[0].args[i]) << "argument " << i + 1;
    EXPECT_NE(GetWindowThreadProcessId(hWnd, nullptr), calls[0].threadId)
        << "the utility runs on a worker thread, not the window's";
    Close(process, hWnd);
}

TEST_F(TrayMenuRunning, DoubleClickStartsTheStatusWindow) {
    Install();
    CTestProcess process;
    HWND hWnd = StartShowing(process);
    ASSERT_NE(nullptr, hWnd);
    PostMessageW(hWnd, WM_TRAYNOTIFY, 0, WM_LBUTTONDOWN); // not acted on
    PostMessageW(hWnd, WM_TRAYNOTIFY, 0, WM_LBUTTONDBLCLK);
    EXPECT_TRUE(StatusWindowStarted(10000));
    EXPECT_EQ(nullptr, WaitForPopup(process.Pid(), 0)) << "no popup for a double click";
    Close(process, hWnd);
}

TEST_F(TrayMenuRunning, ClosingWaitsForARunningUtilityCall) {
    CLogSwitch logSwitch(1);
    Install();
    CUtyDllRecording recording(true);
    CTestProcess process;
    HWND hWnd = StartShowing(process);
    ASSERT_NE(nullptr, hWnd);
    PostMessageW(hWnd, WM_COMMAND, 920, 0);
    ASSERT_TRUE(recording.WaitForCalls(1, false)) << "UtCleanHeadW started and is held";
    PostMessageW(hWnd, WM_CLOSE, 0, 0);
    // Once the window's teardown waits for the call, nothing else can end the process.
    ASSERT_TRUE(WaitForLogPayload(LogPathIn(m_temp.Path()), process.Pid(), "CUtyCall::CheckUtyCall",
                                  10000));
    EXPECT_EQ(static_cast<DWORD>(STILL_ACTIVE), process.Wait(0));
    EXPECT_FALSE(recording.Calls()[0].done);
    recording.Release();
    EXPECT_EQ(0u, process.Wait(10000));
    const std::vector<UtyDllCall> calls = recording.Calls();
    ASSERT_EQ(1u, calls.size());
    EXPECT_EQ("UtCleanHeadW", calls[0].function);
    EXPECT_TRUE(calls[0].done) << "the call returned before the process ended";
}

TEST_F(TrayMenuRunning, ChosenProgramAndDriverUpdateEntriesStartTheirPrograms) {
    CLogSwitch logSwitch(1);
    // The entries' programs are copies of the recording stand-in in the install folder.
    const std::wstring tool = m_product.InstallDir() + L"TOOL.EXE";
    const std::wstring setupExe = m_product.InstallDir() + L"upd\\SETUP.EXE";
    ProductOptions options;
    options.menuValues = {{L"930", tool + L" MENU  x"},
                          {L"935", L"%sSETUP.EXE /M /Q"},
                          {L"940", m_product.InstallDir() + L"MISSING.EXE MENU"}};
    options.driverValues = {{L"DriverUpdateName", setupExe}};
    ASSERT_TRUE(m_product.Install(options));
    ASSERT_TRUE(CreateDirectoryW((m_product.InstallDir() + L"upd").c_str(), nullptr));
    ASSERT_TRUE(CopyFileW(EntryProgramPath().c_str(), tool.c_str(), FALSE));
    ASSERT_TRUE(CopyFileW(EntryProgramPath().c_str(), setupExe.c_str(), FALSE));

    CEntryProgramRecording recording;
    CTestProcess process;
    HWND hWnd = StartShowing(process);
    ASSERT_NE(nullptr, hWnd);
    // 900, 901, the separator, 930: three steps down reach 930.
    ASSERT_TRUE(Choose(process, hWnd, 3)) << "no popup for the program entry";
    ASSERT_TRUE(recording.WaitForStarts(1));
    const EntryProgramStart program = recording.Starts()[0];
    EXPECT_EQ(tool, program.exe);
    EXPECT_EQ(tool + L" /FU " + Quoted(program.paramFile), program.cmdLine);
    EXPECT_EQ(m_temp.Path(), program.paramFile.substr(0, m_temp.Path().size()))
        << "a parameter file in the user's temporary folder";
    const std::wstring handedOver =
        L"MENU  x\n/P " + Quoted(m_product.PrinterName()) + L"\n/M " + Quoted(m_product.ModelID()) +
        L"\n/D " + Quoted(m_product.DriverName()) + L"\n/O " + Quoted(m_product.Port());
    EXPECT_EQ(Utf16Bytes(handedOver), program.fileBytes) << "every byte, the NUL included";

    ASSERT_TRUE(Choose(process, hWnd, 4)) << "no popup for the driver update";
    ASSERT_TRUE(recording.WaitForStarts(2));
    const EntryProgramStart update = recording.Starts()[1];
    EXPECT_EQ(setupExe, update.exe) << "the folder of DriverUpdateName took the place of %s";
    const std::wstring tail = L" /M /Q";
    ASSERT_GT(update.cmdLine.size(), tail.size());
    EXPECT_EQ(tail, update.cmdLine.substr(update.cmdLine.size() - tail.size()))
        << Narrow(update.cmdLine);
    EXPECT_EQ(L"", update.paramFile) << "the driver update gets no parameter file";

    // A program that cannot be started takes its parameter file with it. The close that follows
    // comes after the command's handler.
    ASSERT_TRUE(Choose(process, hWnd, 5)) << "no popup for the missing program";
    ASSERT_TRUE(WaitForLogPayload(LogPathIn(m_temp.Path()), process.Pid(),
                                  "CMainFrame::OnAux : id : 940", 10000));
    Close(process, hWnd);
    EXPECT_EQ(2u, recording.Starts().size()) << "nothing else started";
    EXPECT_EQ(std::vector<std::wstring>{program.paramFile}, ParamFilesLeft())
        << "only the started program's file stays, for that program";
}
