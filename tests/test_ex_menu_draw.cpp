// Owner drawing of the extension entries: sizes, the picture and text placed by the item's
// rectangle in the system's colours, and the shield mark over the driver-update entry's picture.
// Under Wine the stock-icon query answers S_OK but hands back no icon, so the shield itself is
// never painted there: it is checked through the coordinates the drawing code passes to it.
#include "menu/ExMenuDraw.h"

#include "support/TestDebugLog.h"
#include "support/TestDriverKey.h"
#include "support/TestLocalLog.h"
#include "support/TestNames.h"
#include "support/TestScreen.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

constexpr int kWidth = 200, kHeight = 20;

struct ShieldCall {
    int x, y, width, height;
};
std::vector<ShieldCall> g_shieldCalls;
int RecordShield(HDC, int x, int y, int width, int height) {
    g_shieldCalls.push_back({x, y, width, height});
    return 0;
}

class ExMenuDraw : public ::testing::Test {
protected:
    void SetUp() override {
        g_shieldCalls.clear();
        m_hRes = LoadLibraryW((ModuleDir() + L"NVRES409.DLL").c_str());
        ASSERT_NE(nullptr, m_hRes);
        Fill(920, true);
        Fill(921, false);
        Fill(922, true);
        Fill(998, true); // 24 x 32: taller than the item
    }
    void TearDown() override { FreeLibrary(m_hRes); }
    void Fill(int id, bool withBitmap) {
        CExMenuItem& item = m_items[id - EXMENU_FIRST_ID];
        item.m_nID = id;
        LoadStringW(m_hRes, static_cast<UINT>(id), item.m_szMenuName, TRAY_MAX_PATH);
        if (withBitmap)
            item.m_hBitmap = LoadBitmapW(m_hRes, MAKEINTRESOURCEW(id));
    }
    void Draw(int id, UINT state = 0) {
        DRAWITEMSTRUCT draw = {};
        draw.CtlType = ODT_MENU;
        draw.itemID = static_cast<UINT>(id);
        draw.itemAction = ODA_DRAWENTIRE;
        draw.itemState = state;
        draw.hDC = m_canvas.Dc();
        draw.rcItem = RECT{0, 0, kWidth, kHeight};
        OnDrawItem(&draw, m_items, EXMENU_COUNT, m_snapshot, RecordShield);
    }
    SIZE TextSize(int id) {
        SIZE size = {};
        const WCHAR* text = m_items[id - EXMENU_FIRST_ID].m_szMenuName;
        GetTextExtentPoint32W(m_canvas.Dc(), text, static_cast<int>(wcslen(text)), &size);
        return size;
    }

    HMODULE m_hRes = nullptr;
    CExMenuItem m_items[EXMENU_COUNT];
    CExMenuDrawSnapshot m_snapshot;
    CTestCanvas m_canvas{kWidth, kHeight};
};

} // namespace

TEST(ExMenuLayout, PlacesPictureTextAndShieldByTheItemRectangle) {
    const SIZE bitmap16 = {16, 16}, bitmapTall = {24, 32}, text = {50, 14};
    struct Case {
        RECT item;
        const SIZE* bitmap;
        POINT bitmapAt, textAt;
        RECT shield;
    } cases[] = {
        {{0, 0, 200, 20}, &bitmap16, {4, 2}, {30, 3}, {9, 7, 12, 12}},
        {{10, 100, 200, 120}, &bitmap16, {14, 102}, {40, 103}, {19, 107, 12, 12}},
        {{0, 0, 200, 20}, nullptr, {0, 0}, {30, 3}, {0, 0, 0, 0}},
        {{0, 0, 200, 20}, &bitmapTall, {4, -6}, {38, 3}, {9, -1, 20, 28}},
        {{0, 0, 200, 19}, &bitmap16, {4, 1}, {30, 2}, {9, 6, 12, 12}},
    };
    for (const Case& c : cases) {
        ExMenuItemLayout layout = LayoutExMenuItem(c.item, c.bitmap, text);
        if (c.bitmap != nullptr) {
            EXPECT_EQ(c.bitmapAt.x, layout.ptBitmap.x);
            EXPECT_EQ(c.bitmapAt.y, layout.ptBitmap.y);
            EXPECT_EQ(c.shield.left, layout.rcShield.left);
            EXPECT_EQ(c.shield.top, layout.rcShield.top);
            EXPECT_EQ(c.shield.right, layout.rcShield.right) << "width";
            EXPECT_EQ(c.shield.bottom, layout.rcShield.bottom) << "height";
        }
        EXPECT_EQ(c.textAt.x, layout.ptText.x);
        EXPECT_EQ(c.textAt.y, layout.ptText.y);
    }
}

TEST_F(ExMenuDraw, PaintsThePictureAndTheTextInMenuColours) {
    Draw(920);
    const COLORREF menu = GetSysColor(COLOR_MENU), text = GetSysColor(COLOR_MENUTEXT);
    // The picture (920's colour) at (4, 2) to (19, 17), the menu colour around it.
    EXPECT_EQ(RGB(40, 40, 30), m_canvas.At(4, 2));
    EXPECT_EQ(RGB(40, 40, 30), m_canvas.At(19, 17));
    EXPECT_EQ(menu, m_canvas.At(3, 2));
    EXPECT_EQ(menu, m_canvas.At(20, 2));
    EXPECT_EQ(menu, m_canvas.At(4, 1));
    EXPECT_EQ(menu, m_canvas.At(kWidth - 1, kHeight - 1));
    // The text starts at x = 16 + 4 + 10.
    const SIZE size = TextSize(920);
    const int top = (kHeight - size.cy) / 2;
    EXPECT_TRUE(m_canvas.AnyIn(RECT{30, top, 30 + size.cx, top + size.cy}, text));
    EXPECT_FALSE(m_canvas.AnyIn(RECT{0, 0, 30, kHeight}, text)) << "text left of its start";
    EXPECT_TRUE(g_shieldCalls.empty());
}

TEST_F(ExMenuDraw, SelectedEntriesUseHighlightColoursAndTheContextIsRestored) {
    SetTextColor(m_canvas.Dc(), RGB(1, 2, 3));
    SetBkColor(m_canvas.Dc(), RGB(4, 5, 6));
    Draw(921, ODS_SELECTED);
    const COLORREF back = GetSysColor(COLOR_HIGHLIGHT);
    EXPECT_EQ(back, m_canvas.At(0, 0));
    EXPECT_EQ(back, m_canvas.At(kWidth - 1, kHeight - 1));
    // Without a picture the text starts at 20 + 10.
    const SIZE size = TextSize(921);
    const int top = (kHeight - size.cy) / 2;
    EXPECT_TRUE(m_canvas.AnyIn(RECT{30, top, 30 + size.cx, top + size.cy},
                               GetSysColor(COLOR_HIGHLIGHTTEXT)));
    EXPECT_FALSE(m_canvas.AnyIn(RECT{0, 0, 30, kHeight}, GetSysColor(COLOR_HIGHLIGHTTEXT)));
    EXPECT_EQ(RGB(1, 2, 3), GetTextColor(m_canvas.Dc()));
    EXPECT_EQ(RGB(4, 5, 6), GetBkColor(m_canvas.Dc()));
}

TEST_F(ExMenuDraw, APictureTallerThanTheItemIsCentredAboveItsTop) {
    Draw(998);
    const COLORREF colour = RGB(160, 190, 180); // 998: index 78
    // 24 x 32 at (4, -6): rows 0 to 19 of the item are covered from x 4 to 27.
    EXPECT_EQ(colour, m_canvas.At(4, 0));
    EXPECT_EQ(colour, m_canvas.At(27, kHeight - 1));
    EXPECT_EQ(GetSysColor(COLOR_MENU), m_canvas.At(28, 0));
}

TEST_F(ExMenuDraw, MessagesForOtherItemsChangeNothing) {
    const std::vector<DWORD> before = m_canvas.Pixels();
    for (int id : {900, 901, 919, 999, 1000}) {
        Draw(id);
        MEASUREITEMSTRUCT measure = {};
        measure.CtlType = ODT_MENU;
        measure.itemID = static_cast<UINT>(id);
        measure.itemWidth = 7;
        measure.itemHeight = 9;
        OnMeasureItem(&measure, m_items, EXMENU_COUNT);
        EXPECT_EQ(7u, measure.itemWidth) << id;
        EXPECT_EQ(9u, measure.itemHeight) << id;
    }
    EXPECT_TRUE(before == m_canvas.Pixels());
    OnDrawItem(nullptr, m_items, EXMENU_COUNT, m_snapshot);
    OnMeasureItem(nullptr, m_items, EXMENU_COUNT);
    Draw(920);
    EXPECT_FALSE(before == m_canvas.Pixels());
}

TEST_F(ExMenuDraw, MeasuresTheTextOnTheDisplay) {
    HDC hdc = CreateICW(L"DISPLAY", nullptr, nullptr, nullptr);
    SIZE size = {};
    GetTextExtentPoint32W(hdc, L"Nozzle Check", 12, &size);
    DeleteDC(hdc);
    // Measured in a context of its own, and in the one the popup's snapshot holds while open.
    CExMenuDrawSnapshot snapshot;
    EXPECT_EQ(nullptr, snapshot.MeasureContext());
    snapshot.Refresh(L"", L"");
    ASSERT_NE(nullptr, snapshot.MeasureContext());
    for (HDC hdcMeasure : {static_cast<HDC>(nullptr), snapshot.MeasureContext()}) {
        MEASUREITEMSTRUCT measure = {};
        measure.CtlType = ODT_MENU;
        measure.itemID = 920;
        OnMeasureItem(&measure, m_items, EXMENU_COUNT, hdcMeasure);
        EXPECT_EQ(static_cast<UINT>(GetSystemMetrics(SM_CXMENUCHECK) + size.cx), measure.itemWidth);
        EXPECT_EQ(static_cast<UINT>(GetSystemMetrics(SM_CYMENU)), measure.itemHeight);
    }
    // The shared context outlives each measure and goes with the snapshot's values.
    EXPECT_EQ(static_cast<DWORD>(OBJ_DC), GetObjectType(snapshot.MeasureContext()));
    snapshot.Clear();
    EXPECT_EQ(nullptr, snapshot.MeasureContext());
}

// The snapshot is read from the driver's setup data when the popup is about to open.
TEST_F(ExMenuDraw, TheShieldGoesOverTheDriverUpdateEntrysPictureOnly) {
    CDriverKeySetup driver;
    ASSERT_TRUE(driver.Install());
    ASSERT_TRUE(driver.SetValues({{L"DriverUpdateName", L"C:\\Drv\\upd\\setup.exe"}}, {},
                                 {{L"920", L"C:\\Drv\\Tool.exe"},
                                  {L"921", L"%sSETUP.EXE /x"},
                                  {L"922", L"%ssetup.exe /x"}}));
    Draw(922);
    EXPECT_TRUE(g_shieldCalls.empty()) << "nothing read yet";

    m_snapshot.Refresh(driver.PrinterName().c_str(), driver.DriverName().c_str());
    Draw(920);
    Draw(921); // the driver-update entry without a picture: no shield
    EXPECT_TRUE(g_shieldCalls.empty());
    Draw(922);
    ASSERT_EQ(1u, g_shieldCalls.size());
    EXPECT_EQ(4, g_shieldCalls[0].x);
    EXPECT_EQ(2, g_shieldCalls[0].y);
    EXPECT_EQ(16, g_shieldCalls[0].width);
    EXPECT_EQ(16, g_shieldCalls[0].height);

    // The snapshot holds until the next opening reads the configuration anew.
    ASSERT_TRUE(driver.SetValues({}, {}, {{L"922", L"%ssetup.exe /x"}}));
    Draw(922);
    EXPECT_EQ(2u, g_shieldCalls.size());
    m_snapshot.Refresh(driver.PrinterName().c_str(), driver.DriverName().c_str());
    Draw(922);
    EXPECT_EQ(2u, g_shieldCalls.size());
}

TEST_F(ExMenuDraw, TheStockShieldStaysWithinItsRectangle) {
    // The program has the shell loaded (it shows the tray icon); the query does not load it.
    ASSERT_NE(nullptr, LoadLibraryW(L"shell32.dll"));
    const std::vector<DWORD> before = m_canvas.Pixels();
    // Wine answers S_OK without an icon, so nothing is drawn here; Windows draws the shield
    // into (9, 7) - (21, 19). Either way nothing outside that rectangle changes.
    EXPECT_EQ(S_OK, Nv_SHGetStockSmallIconInfo(m_canvas.Dc(), 4, 2, 16, 16));
    const std::vector<DWORD> after = m_canvas.Pixels();
    for (int y = 0; y < kHeight; ++y) {
        for (int x = 0; x < kWidth; ++x) {
            const bool inside = x >= 9 && x < 21 && y >= 7 && y < 19;
            if (!inside) {
                ASSERT_EQ(before[y * kWidth + x], after[y * kWidth + x]) << x << "," << y;
            }
        }
    }
}

// Under Wine the stock-icon query answers S_OK without an icon: the log shows the shield was
// asked for over the driver-update entry's picture and that there was nothing to draw.
TEST_F(ExMenuDraw, TheDebugLogShowsTheShieldQueryForTheDriverUpdateEntry) {
    ASSERT_NE(nullptr, LoadLibraryW(L"shell32.dll"));
    CDriverKeySetup driver;
    ASSERT_TRUE(driver.Install());
    ASSERT_TRUE(driver.SetValues({{L"DriverUpdateName", L"C:\\Drv\\upd\\setup.exe"}}, {},
                                 {{L"922", L"%sSETUP.EXE /x"}}));
    m_snapshot.Refresh(driver.PrinterName().c_str(), driver.DriverName().c_str());
    CTestDir dir;
    CLocalLog log(dir);
    ASSERT_TRUE(log.Start());
    DRAWITEMSTRUCT draw = {};
    draw.CtlType = ODT_MENU;
    draw.itemID = 922;
    draw.hDC = m_canvas.Dc();
    draw.rcItem = RECT{0, 0, kWidth, kHeight};
    OnDrawItem(&draw, m_items, EXMENU_COUNT, m_snapshot);
    draw.itemID = 920;
    OnDrawItem(&draw, m_items, EXMENU_COUNT, m_snapshot);
    std::vector<std::string> payloads;
    for (const std::string& line : ReadLogLines(log.Path()))
        payloads.push_back(LogPayload(line));
    const std::vector<std::string> expected = {"CMainFrame::OnDrawItem ExMenuDrawn",
                                               "DriverUpdateMenuDrawn",
                                               "Nv_SHGetStockSmallIconInfo",
                                               "Success hRes == S_OK",
                                               "hiconShield : 0",
                                               "CMainFrame::OnDrawItem ExMenuDrawn"};
    ASSERT_EQ(8u, payloads.size());
    EXPECT_EQ(expected[0], payloads[0]);
    EXPECT_EQ(expected[1], payloads[1]);
    EXPECT_EQ(expected[2], payloads[2]);
    EXPECT_EQ(0u, payloads[3].find("hMod : ")) << payloads[3];
    EXPECT_EQ(0u, payloads[4].find("pShStockIconInfo : ")) << payloads[4];
    EXPECT_EQ(expected[3], payloads[5]);
    EXPECT_EQ(expected[4], payloads[6]);
    EXPECT_EQ(expected[5], payloads[7]) << "920 has no shield";
}
