// The real tray popup under Wine: built from the driver's configuration, tracked by
// ShowTrayPopup, painted by the owner-draw handlers, and an entry chosen by the keyboard as a
// user would.
#include "menu/ExMenu.h"
#include "menu/TrayPopup.h"

#include "support/TestTrayWindow.h"
#include "support/TestDriverKey.h"
#include "support/TestNames.h"
#include "support/TestScreen.h"

#include <gtest/gtest.h>

#include <atomic>
#include <map>
#include <mutex>
#include <thread>
#include <vector>

namespace {

// These are globals because OwnerProc is a plain window procedure with no object of its own; SetUp
// fills g_items through AddExMenu, and the measure and draw handlers read it.
CExMenuItem g_items[EXMENU_COUNT];
// Handed to ShowTrayPopup and read by the handlers; the tests inspect it after the popup has
// closed.
CExMenuDrawSnapshot g_snapshot;
// Command IDs that reach the owner window; cleared in SetUp.
std::vector<int> g_commands;
// Where each entry was last painted: its item rectangle in the screen's coordinates.
std::mutex g_drawnMutex;
// Written on the window's thread when WM_DRAWITEM arrives and read by the test's user thread,
// which is why the mutex guards it.
std::map<int, RECT> g_drawn;

// rcItem is in the menu window's client coordinates, and mapping its two corners gives screen
// coordinates for ScreenPixel; when the DC has no window, the rectangle stays client-relative.
void NoteDrawn(const DRAWITEMSTRUCT* pDraw) {
    HWND hMenuWnd = WindowFromDC(pDraw->hDC);
    RECT rc = pDraw->rcItem;
    if (hMenuWnd != nullptr)
        MapWindowPoints(hMenuWnd, nullptr, reinterpret_cast<POINT*>(&rc), 2);
    std::lock_guard<std::mutex> lock(g_drawnMutex);
    // A repaint of the same ID overwrites its entry, so the last painted position wins.
    g_drawn[static_cast<int>(pDraw->itemID)] = rc;
}

bool DrawnAt(int id, RECT* pRect) {
    std::lock_guard<std::mutex> lock(g_drawnMutex);
    auto it = g_drawn.find(id);
    if (it == g_drawn.end())
        return false;
    *pRect = it->second;
    return true;
}

// Measuring and drawing are delegated to the code under test; DefWindowProcW still runs for every
// message, including the handled ones.
LRESULT CALLBACK OwnerProc(HWND hWnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    switch (msg) {
    case WM_MEASUREITEM:
        OnMeasureItem(reinterpret_cast<MEASUREITEMSTRUCT*>(lParam), g_items, EXMENU_COUNT,
                      g_snapshot.MeasureContext());
        break;
    case WM_DRAWITEM:
        OnDrawItem(reinterpret_cast<DRAWITEMSTRUCT*>(lParam), g_items, EXMENU_COUNT, g_snapshot);
        NoteDrawn(reinterpret_cast<DRAWITEMSTRUCT*>(lParam));
        break;
    case WM_COMMAND:
        // For a menu command, the low word of wParam is the entry's ID.
        g_commands.push_back(LOWORD(wParam));
        break;
    }
    return DefWindowProcW(hWnd, msg, wParam, lParam);
}

// SendInput puts the keys into the system input queue, so they reach the menu's tracking loop
// rather than a window chosen by the test.
void PressKey(WORD vk) {
    INPUT input[2] = {};
    input[0].type = input[1].type = INPUT_KEYBOARD;
    input[0].ki.wVk = input[1].ki.wVk = vk;
    input[1].ki.dwFlags = KEYEVENTF_KEYUP;
    SendInput(2, input, sizeof(INPUT));
}

class TrayPopup : public ::testing::Test {
protected:
    void SetUp() override {
        g_commands.clear();
        g_drawn.clear();
        ASSERT_TRUE(m_driver.Install());
        ASSERT_TRUE(m_driver.SetValues({{L"DriverUpdateName", L"C:\\Drv\\upd\\SETUP.EXE"}}, {},
                                       {{L"920", L"C:\\Drv\\Tool.exe"},
                                        {L"922", L"%sSETUP.EXE /x"},
                                        {L"998", L"C:\\Drv\\Tall.exe"},
                                        {L"Separators", L"2"}}));
        WNDCLASSW wc = {};
        wc.lpfnWndProc = OwnerProc;
        wc.hInstance = GetModuleHandleW(nullptr);
        // A unique class name keeps RegisterClassW from failing on a class left registered by
        // another test in the same process.
        m_className = UniqueName(L"TrayPopupTest");
        wc.lpszClassName = m_className.c_str();
        ASSERT_NE(0, RegisterClassW(&wc));
        m_hWnd = CreateWindowExW(0, m_className.c_str(), L"ORV3 TrayIcon Test", WS_OVERLAPPEDWINDOW,
                                 0, 0, 100, 100, nullptr, nullptr, wc.hInstance, nullptr);
        ASSERT_NE(nullptr, m_hWnd);

        HMODULE hRes = LoadLibraryW((ModuleDir() + L"NVRES409.DLL").c_str());
        ASSERT_NE(nullptr, hRes);
        m_hPopup = CreatePopupMenu();
        AppendMenuW(m_hPopup, MF_STRING, 900, L"Printer");
        // Entry 900 is the default item, which a menu shows in bold.
        SetMenuDefaultItem(m_hPopup, 900, FALSE);
        ExMenuSource source = {m_driver.PrinterName().c_str(), m_driver.DriverName().c_str(), hRes,
                               hRes};
        // g_items lives for the whole process, so bitmaps from a previous test's AddExMenu are
        // deleted and the IDs cleared before the menu is rebuilt.
        for (CExMenuItem& item : g_items) {
            if (item.m_hBitmap != nullptr)
                DeleteObject(item.m_hBitmap);
            item.m_hBitmap = nullptr;
            item.m_nID = 0;
        }
        ASSERT_TRUE(AddExMenu(m_hPopup, source, g_items, EXMENU_COUNT));
        FreeLibrary(hRes); // the entries keep copies
    }
    void TearDown() override {
        if (m_hPopup != nullptr)
            DestroyMenu(m_hPopup);
        if (m_hWnd != nullptr)
            DestroyWindow(m_hWnd);
        // Unregistering comes after DestroyWindow, because it fails while a window of the class
        // exists.
        UnregisterClassW(m_className.c_str(), GetModuleHandleW(nullptr));
    }
    void Show() {
        SetCursorPos(200, 200);
        ShowTrayPopup(m_hWnd, m_hPopup, g_snapshot, m_driver.PrinterName().c_str(),
                      m_driver.DriverName().c_str());
        MSG msg;
        // Messages still queued after ShowTrayPopup returns are dispatched here, so a command left
        // in the queue reaches OwnerProc before the checks.
        while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE))
            DispatchMessageW(&msg);
    }

    CDriverKeySetup m_driver;
    std::wstring m_className;
    HWND m_hWnd = nullptr;
    HMENU m_hPopup = nullptr;
};

} // namespace

TEST_F(TrayPopup, ShowsTheEntriesWithTheirPicturesAndRunsTheChosenOne) {
    // Order: 900, leading separator, 920, separator before the second shown entry, 922, 998.
    const std::vector<int> ids = {900, 0, 920, 0, 922, 998};
    // Separators are expected with ID 0, and only the low 16 bits of each ID are compared.
    ASSERT_EQ(static_cast<int>(ids.size()), GetMenuItemCount(m_hPopup));
    for (size_t i = 0; i < ids.size(); ++i)
        EXPECT_EQ(ids[i] == 0 ? 0u : static_cast<UINT>(ids[i]),
                  GetMenuItemID(m_hPopup, static_cast<int>(i)) & 0xFFFF)
            << i;
    EXPECT_EQ(900u, GetMenuDefaultItem(m_hPopup, FALSE, 0));

    std::atomic<bool> shown{false};
    COLORREF first = CLR_INVALID, tall = CLR_INVALID;
    RECT rcFirst = {}, rcTall = {};
    // The main thread blocks in Show while the menu is tracked, so this thread acts as the user:
    // it samples the screen and types the keys.
    std::thread user([&] {
        HWND hMenuWnd = WaitForPopup(0, 10000);
        if (hMenuWnd == nullptr)
            return;
        shown = true;
        // Wait until the last entry's picture is on the screen: painting follows the show.
        for (int i = 0; i < 500 && tall != RGB(160, 190, 180); ++i) {
            Sleep(10);
            if (DrawnAt(998, &rcTall))
                tall = ScreenPixel(rcTall.left + 10, rcTall.top + 2);
        }
        // Samples a point halfway down 920's item once the last entry has been painted.
        if (DrawnAt(920, &rcFirst))
            first =
                ScreenPixel(rcFirst.left + 4 + 8, rcFirst.top + (rcFirst.bottom - rcFirst.top) / 2);
        // Down to 920 (the first selectable after the default entry), and choose it.
        PressKey(VK_DOWN);
        PressKey(VK_DOWN);
        PressKey(VK_RETURN);
    });
    // Returns only once the menu closes, which here is after the RETURN chooses 920.
    Show();
    user.join();
    ASSERT_TRUE(shown) << "no popup appeared";
    EXPECT_EQ(RGB(40, 40, 30), first) << "920's picture";
    EXPECT_EQ(RGB(160, 190, 180), tall) << "998's picture, taller than its item";
    ASSERT_EQ(1u, g_commands.size());
    EXPECT_EQ(920, g_commands[0]);
    // 922's command begins with %s; the snapshot still tells which entry is the driver update
    // after the popup has closed, and 920 names a plain program.
    EXPECT_TRUE(g_snapshot.IsDriverUpdateItem(922)) << "read when the popup opened";
    EXPECT_FALSE(g_snapshot.IsDriverUpdateItem(920));
    EXPECT_EQ(nullptr, g_snapshot.MeasureContext()) << "the measuring context lives while open";
}

TEST_F(TrayPopup, CtrlShiftAndSpaceHeldCloseTheWindowWithoutAPopup) {
    // Only key-down events are sent, so Ctrl, Shift and Space stay held while ShowTrayPopup runs.
    INPUT keys[3] = {};
    const WORD vks[3] = {VK_CONTROL, VK_SHIFT, VK_SPACE};
    for (int i = 0; i < 3; ++i) {
        keys[i].type = INPUT_KEYBOARD;
        keys[i].ki.wVk = vks[i];
    }
    ASSERT_EQ(3u, SendInput(3, keys, sizeof(INPUT)));
    // Should a popup show after all, it is closed so that the test ends.
    std::atomic<bool> popupShown{false};
    // Waits 1.5 s for a popup; cancelling it lets a popup that does appear close so ShowTrayPopup
    // returns.
    std::thread watchdog([&] {
        if (WaitForPopup(0, 1500) != nullptr) {
            popupShown = true;
            PostMessageW(m_hWnd, WM_CANCELMODE, 0, 0);
        }
    });
    SetCursorPos(200, 200);
    ShowTrayPopup(m_hWnd, m_hPopup, g_snapshot, m_driver.PrinterName().c_str(),
                  m_driver.DriverName().c_str());
    MSG msg;
    // Removing the posted close means it is never dispatched in this test; TearDown destroys the
    // window.
    const bool closePosted = PeekMessageW(&msg, m_hWnd, WM_CLOSE, WM_CLOSE, PM_REMOVE) != FALSE;
    watchdog.join();
    // The same three keys are released, so later tests do not start with them held down.
    for (INPUT& key : keys)
        key.ki.dwFlags = KEYEVENTF_KEYUP;
    SendInput(3, keys, sizeof(INPUT));
    EXPECT_FALSE(popupShown);
    EXPECT_TRUE(closePosted);
    EXPECT_TRUE(g_commands.empty());
}
