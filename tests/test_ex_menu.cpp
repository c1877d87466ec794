// Building the extension entries into a real popup: which entries, in which order, with which
// separators, texts and pictures, from the driver's setup data and the resource libraries.
#include "driverdata/DrvInfo.h"
#include "menu/ExMenu.h"
#include "menu/ExMenuConfig.h"
#include "menu/InkOrder.h"

#include "support/TestDriverKey.h"
#include "support/TestNames.h"
#include "support/TestRegistry.h"
#include "support/TestText.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

// DepExe names this program. The menu parameter starts with the same path in upper case, and it
// still counts as a match.
const wchar_t kInkOrderDepExe[] = L"C:\\Tools\\inkord.exe";
const wchar_t kInkOrderParam[] = L"C:\\Tools\\INKORD.EXE MENU";

// Menu values for the ids, each a plain program parameter.
SetupValues Entries(std::initializer_list<int> ids) {
    SetupValues values;
    for (int id : ids)
        values.push_back({std::to_wstring(id), L"C:\\Drv\\Tool" + std::to_wstring(id) + L".exe"});
    return values;
}

// The colour of a bitmap's top-left pixel.
COLORREF PixelOf(HBITMAP hBitmap) {
    // A memory DC is needed to read a pixel. The old object is selected back before DeleteDC so
    // that the bitmap is not left selected in a DC.
    HDC hdc = CreateCompatibleDC(nullptr);
    HGDIOBJ hOld = SelectObject(hdc, hBitmap);
    COLORREF colour = GetPixel(hdc, 0, 0);
    SelectObject(hdc, hOld);
    DeleteDC(hdc);
    return colour;
}

class ExMenu : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(m_driver.Install());
        m_hRes = LoadLibraryW((ModuleDir() + L"NVRES409.DLL").c_str());
        m_hGaps = LoadLibraryW((ModuleDir() + L"NVRESGAP.DLL").c_str());
        ASSERT_NE(nullptr, m_hRes);
        ASSERT_NE(nullptr, m_hGaps);
    }
    void TearDown() override {
        // TearDown destroys the last popup, frees both libraries, and removes the ink-order key
        // and the driver's machine key, so state written by one test does not reach the next.
        if (m_hPopup != nullptr)
            DestroyMenu(m_hPopup);
        FreeLibrary(m_hRes);
        FreeLibrary(m_hGaps);
        RegDeleteTreeAt(HKEY_LOCAL_MACHINE, InkOrderKey());
        RegDeleteTreeAt(HKEY_LOCAL_MACHINE, L"Software\\NIVRO\\ORV3\\Driver\\" + Driver());
    }

    const std::wstring& Driver() const { return m_driver.DriverName(); }
    std::wstring InkOrderKey() const { return L"Software\\NIVRO\\" + Driver() + L" IO_URL"; }

    // Builds a fresh popup and table from the menu values (and driver-key values).
    BOOL Build(const SetupValues& menu, const SetupValues& driverKey = {}, HMODULE hRes = nullptr,
               HMODULE hBmp = nullptr) {
        // The values are written before the popup is built, because AddExMenu reads them while it
        // builds.
        EXPECT_TRUE(m_driver.SetValues(driverKey, {}, menu));
        if (m_hPopup != nullptr)
            DestroyMenu(m_hPopup);
        // Each Build starts with a new popup and a new table of EXMENU_COUNT records, so results
        // from an earlier Build never show through.
        m_hPopup = CreatePopupMenu();
        m_items.reset(new CExMenuItem[EXMENU_COUNT]);
        // The picture library defaults to the text library, so one library serves both unless a
        // test passes two.
        ExMenuSource source = {m_driver.PrinterName().c_str(), Driver().c_str(),
                               hRes != nullptr ? hRes : m_hRes, hBmp != nullptr ? hBmp : m_hRes};
        return AddExMenu(m_hPopup, source, m_items.get(), EXMENU_COUNT);
    }

    // The popup as "-" for a separator and the id of each other item, blank-separated; owner
    // drawn items whose data is not their record's text are marked "?".
    std::string Layout() const {
        std::string layout;
        // Items are walked by position. A separator adds "-", and any other item adds its id,
        // followed by "?" when it is not owner drawn, its item data is not the address of its
        // record's text, or the record's id differs.
        for (int i = 0; i < GetMenuItemCount(m_hPopup); ++i) {
            MENUITEMINFOW info = {};
            info.cbSize = sizeof(info);
            info.fMask = MIIM_FTYPE | MIIM_ID | MIIM_DATA;
            GetMenuItemInfoW(m_hPopup, static_cast<UINT>(i), TRUE, &info);
            layout += layout.empty() ? "" : " ";
            if (info.fType & MFT_SEPARATOR) {
                layout += "-";
                continue;
            }
            layout += std::to_string(info.wID);
            // Item indexes the table by id - EXMENU_FIRST_ID, so every non-separator id in the
            // popup must lie within the table's range.
            const CExMenuItem& item = Item(static_cast<int>(info.wID));
            if (!(info.fType & MFT_OWNERDRAW) ||
                info.dwItemData != reinterpret_cast<ULONG_PTR>(item.m_szMenuName) ||
                item.m_nID != static_cast<int>(info.wID))
                layout += "?";
        }
        return layout;
    }
    CExMenuItem& Item(int id) { return m_items[id - EXMENU_FIRST_ID]; }
    const CExMenuItem& Item(int id) const { return m_items[id - EXMENU_FIRST_ID]; }

    CDriverKeySetup m_driver;
    HMODULE m_hRes = nullptr, m_hGaps = nullptr;
    HMENU m_hPopup = nullptr;
    std::unique_ptr<CExMenuItem[]> m_items;
};

} // namespace

TEST_F(ExMenu, WithoutValuesOnlyTheLeadingSeparatorIsAdded) {
    // With no values AddExMenu still succeeds and adds the leading separator, and no record is
    // filled.
    EXPECT_TRUE(Build({}));
    EXPECT_EQ("-", Layout());
    for (int id = EXMENU_FIRST_ID; id <= EXMENU_LAST_ID; ++id)
        EXPECT_EQ(0, Item(id).m_nID) << id;
}

TEST_F(ExMenu, ConfiguredEntriesComeInIdOrderWithTextsAndPictures) {
    // Entries given out of order are shown in id order, and the unlisted ids between them leave
    // their records empty. The texts come from the resource library.
    EXPECT_TRUE(Build(Entries({925, 920, 998})));
    EXPECT_EQ("- 920 925 998", Layout());
    EXPECT_STREQ(L"Nozzle Check", Item(920).m_szMenuName);
    EXPECT_STREQ(L"Extension 925", Item(925).m_szMenuName);
    for (int id = 921; id <= 924; ++id) {
        EXPECT_EQ(0, Item(id).m_nID);
        EXPECT_EQ(nullptr, Item(id).m_hBitmap);
        EXPECT_STREQ(L"", Item(id).m_szMenuName);
    }
    // The pictures are copies that outlive the library; each has its own colour.
    ASSERT_NE(nullptr, Item(920).m_hBitmap);
    ASSERT_NE(nullptr, Item(925).m_hBitmap);
    EXPECT_EQ(RGB(40, 40, 30), PixelOf(Item(920).m_hBitmap));
    EXPECT_EQ(RGB(40, 90, 30), PixelOf(Item(925).m_hBitmap));
    BITMAP bm = {};
    // The picture for 998 measures 24 by 32.
    GetObjectW(Item(998).m_hBitmap, sizeof(bm), &bm);
    EXPECT_EQ(24, bm.bmWidth);
    EXPECT_EQ(32, bm.bmHeight);
}

TEST_F(ExMenu, AllSeventyNineIdsWithASeparatorBeforeEach) {
    SetupValues menu;
    std::wstring separators, expected = L"-";
    for (int id = EXMENU_FIRST_ID; id <= EXMENU_LAST_ID; ++id) {
        menu.push_back({std::to_wstring(id), L"C:\\Drv\\Tool.exe"});
        // Separator position id - 919 is the 1-based place of each shown entry (1 for 920). Every
        // entry therefore gets a separator before it, and the popup reads "- - 920 - 921 ..." with
        // 79 entries.
        separators += (separators.empty() ? L"" : L",") + std::to_wstring(id - 919);
        expected += L" - " + std::to_wstring(id);
    }
    // Position 80 is beyond the 79 entries, so it is never reached and adds nothing.
    menu.push_back({L"Separators", separators + L",80"}); // an 80th position is never met
    EXPECT_TRUE(Build(menu));
    EXPECT_EQ(Narrow(expected), Layout());
    for (int id = EXMENU_FIRST_ID; id <= EXMENU_LAST_ID; ++id) {
        EXPECT_NE(nullptr, Item(id).m_hBitmap) << id;
        EXPECT_NE(L'\0', Item(id).m_szMenuName[0]) << id;
    }
}

TEST_F(ExMenu, SeparatorsGoBeforeTheListedShownEntries) {
    // "2,4" followed by 128 copies of ",0" is 3 + 256 = 259 characters, the longest Separators
    // value accepted.
    const std::wstring pad259 = L"2,4" + [] {
        std::wstring s;
        for (int i = 0; i < 128; ++i)
            s += L",0";
        return s;
    }();
    ASSERT_EQ(259u, pad259.size());
    // The cases follow one rule. Shown entries are counted from 1 and compared with the next
    // listed position in turn, and a match puts a separator before that entry. With "4,2" the
    // separator goes before 923 and 2 is never reached. A zero, empty, negative, overflowing or
    // non-rising value, or one beyond the five entries, stops all later separators. Blanks, a "+"
    // sign and trailing letters around a number are tolerated, as "  3 , +4x" shows.
    struct Case {
        std::wstring separators;
        const char* layout;
    } cases[] = {
        {L"2,4", "- 920 - 921 922 - 923 924"},
        {L"4,2", "- 920 921 922 - 923 924"},
        {L"0,2", "- 920 921 922 923 924"},
        {L"1", "- - 920 921 922 923 924"},
        {L"2,2,4", "- 920 - 921 922 923 924"},
        {L"5,6,1", "- 920 921 922 923 - 924"},
        {L"  3 , +4x", "- 920 921 - 922 - 923 924"},
        {L"", "- 920 921 922 923 924"},
        {L"   ", "- 920 921 922 923 924"},
        {L",2", "- 920 921 922 923 924"},
        {L"2,,4", "- 920 - 921 922 923 924"},
        {L"99999999999,2", "- 920 921 922 923 924"},
        {L"2,-99999999999,4", "- 920 - 921 922 923 924"},
        {L"2,2147483647", "- 920 - 921 922 923 924"},
        {pad259, "- 920 - 921 922 - 923 924"},
    };
    for (const Case& c : cases) {
        SetupValues menu = Entries({920, 921, 922, 923, 924});
        menu.push_back({L"Separators", c.separators});
        EXPECT_TRUE(Build(menu)) << Narrow(c.separators);
        EXPECT_EQ(c.layout, Layout()) << "\"" << Narrow(c.separators) << "\"";
    }
    // 260 characters do not fit: only the leading separator is added.
    SetupValues menu = Entries({920, 921});
    menu.push_back({L"Separators", pad259 + L"0"});
    // A 260-character value is rejected: Build returns FALSE, only the leading separator is added,
    // and no record is filled.
    EXPECT_FALSE(Build(menu));
    EXPECT_EQ("-", Layout());
    EXPECT_EQ(0, Item(920).m_nID);
}

TEST_F(ExMenu, ParseSeparatorsKeepsAtMostSeventyNinePositions) {
    std::wstring text;
    // The values run 1 to 9, then 0, then 1 again, so position i holds (i + 1) % 10. Only the
    // first EXMENU_COUNT of the 90 values are kept.
    for (int i = 1; i <= 90; ++i)
        text += (i > 1 ? L"," : L"") + std::to_wstring(i % 10);
    int positions[EXMENU_COUNT];
    ASSERT_TRUE(ParseSeparators(text.c_str(), positions));
    for (int i = 0; i < EXMENU_COUNT; ++i)
        EXPECT_EQ((i + 1) % 10, positions[i]) << i;
    // On a 260-character text the call fails and clears the positions, leaving positions[0] at 0.
    EXPECT_FALSE(ParseSeparators(std::wstring(260, L'1').c_str(), positions));
    EXPECT_EQ(0, positions[0]);
    // A null text counts as no separators and succeeds.
    EXPECT_TRUE(ParseSeparators(nullptr, positions));
}

TEST_F(ExMenu, MissingTextsHideEntriesAndMissingPicturesLeaveThemPlain) {
    SetupValues menu = Entries({920, 921, 930, 935, 940, 950});
    menu.push_back({L"Separators", L"3"});
    // 930 and 935 have no text in the gap library, so they are neither shown nor counted, and "3"
    // puts the separator before 940, the third shown entry. 921 and 940 have no pictures and are
    // shown plain.
    EXPECT_TRUE(Build(menu, {}, m_hGaps, m_hGaps));
    // 930 and 935 have no text: not shown and not counted.
    EXPECT_EQ("- 920 921 - 940 950", Layout());
    EXPECT_EQ(0, Item(930).m_nID);
    EXPECT_NE(nullptr, Item(920).m_hBitmap);
    EXPECT_EQ(nullptr, Item(921).m_hBitmap);
    EXPECT_EQ(nullptr, Item(940).m_hBitmap);
    EXPECT_STREQ(L"Gap 940", Item(940).m_szMenuName);
    // Texts from one library, pictures from another.
    EXPECT_TRUE(Build(Entries({920, 921}), {}, m_hGaps, m_hRes));
    EXPECT_STREQ(L"Gap 921", Item(921).m_szMenuName);
    EXPECT_EQ(RGB(80, 40, 30), PixelOf(Item(921).m_hBitmap));
}

TEST_F(ExMenu, NoTableOrNoResourceLibraryAddsNoEntries) {
    ASSERT_TRUE(m_driver.SetValues({}, {}, Entries({920})));
    HMENU hPopup = CreatePopupMenu();
    ExMenuSource source = {m_driver.PrinterName().c_str(), Driver().c_str(), m_hRes, m_hRes};
    // A null table with a count of 0 succeeds but adds only the separator.
    EXPECT_TRUE(AddExMenu(hPopup, source, nullptr, 0));
    EXPECT_EQ(1, GetMenuItemCount(hPopup));
    CExMenuItem items[EXMENU_COUNT];
    // Without resource libraries the call still succeeds, adds a second separator to the same
    // popup and leaves the records untouched.
    source.hResDll = source.hBmpDll = nullptr;
    EXPECT_TRUE(AddExMenu(hPopup, source, items, EXMENU_COUNT));
    EXPECT_EQ(2, GetMenuItemCount(hPopup));
    EXPECT_EQ(0, items[0].m_nID);
    DestroyMenu(hPopup);
}

TEST_F(ExMenu, TheInkOrderEntryShowsOnlyWhileInkOrderingIsOn) {
    // An entry whose parameter starts with DepExe is the ink-order entry. It stays hidden until
    // the ink-order key exists under HKEY_LOCAL_MACHINE.
    const SetupValues driverKey = {{L"DepExe", kInkOrderDepExe}};
    SetupValues menu = Entries({920});
    menu.push_back({L"935", kInkOrderParam});
    EXPECT_TRUE(Build(menu, driverKey));
    EXPECT_EQ("- 920", Layout()) << "no ink-order key";

    ASSERT_TRUE(RegWriteString(HKEY_LOCAL_MACHINE, InkOrderKey(), L"", L""));
    EXPECT_TRUE(Build(menu, driverKey));
    EXPECT_EQ("- 920 935", Layout()) << "with the ink-order key";
    ASSERT_TRUE(RegDeleteTreeAt(HKEY_LOCAL_MACHINE, InkOrderKey()));

    // The first matching id is the ink-order entry; a later match is an ordinary entry.
    menu.push_back({L"930", L"c:\\tools\\inkord.exe menu"});
    EXPECT_TRUE(Build(menu, driverKey));
    EXPECT_EQ("- 920 935", Layout());

    // Without a backslash in "DepExe" there is no ink-order entry.
    EXPECT_TRUE(Build(menu, {{L"DepExe", L"inkord.exe"}}));
    EXPECT_EQ("- 920 930 935", Layout());
}

TEST_F(ExMenu, TheInkOrderTestReadsTheMachinesMenuKeyWhenItExists) {
    const SetupValues driverKey = {{L"DepExe", kInkOrderDepExe}};
    SetupValues menu = Entries({920, 921});
    menu.push_back({L"935", kInkOrderParam});
    const std::wstring menuKey = L"Software\\NIVRO\\ORV3\\Driver\\" + Driver() + L"\\Menu";
    // The machine's key names 921 as the ink-order program, and has no 935.
    ASSERT_TRUE(RegWriteString(HKEY_LOCAL_MACHINE, menuKey, L"921", kInkOrderParam));
    EXPECT_TRUE(Build(menu, driverKey));
    EXPECT_EQ("- 920 935", Layout());
}

TEST_F(ExMenu, ParametersOf259And260Characters) {
    std::wstring param259 = kInkOrderParam;
    // param259 is the ink-order parameter padded with 'x' to 259 characters; 931's value is one
    // character longer.
    param259.resize(259, L'x');
    const SetupValues driverKey = {{L"DepExe", kInkOrderDepExe},
                                   {L"DriverUpdateName", L"C:\\Drv\\upd\\setup.exe"}};
    // Both are shown; only the one that fits its buffer is the ink-order entry (hidden).
    EXPECT_TRUE(Build({{L"930", param259}, {L"931", param259 + L"x"}}, driverKey));
    // Only 930's 259 characters fit the matching buffer, so 930 is the hidden ink-order entry, and
    // the 260-character 931 is shown as an ordinary entry.
    EXPECT_EQ("- 931", Layout());

    std::wstring update259 = L"%sSETUP.EXE /x";
    update259.resize(259, L'x');
    ASSERT_TRUE(
        m_driver.SetValues(driverKey, {}, {{L"940", update259}, {L"941", update259 + L"x"}}));
    // Read directly, Param returns the whole 260-character value, even though that value is too
    // long to be recognised as a driver-update item.
    CExMenuConfig config;
    config.Load(m_driver.PrinterName().c_str(), Driver().c_str());
    EXPECT_EQ(update259 + L"x", config.Param(941));
    EXPECT_TRUE(config.IsDriverUpdateItem(940));
    EXPECT_FALSE(config.IsDriverUpdateItem(941)) << "does not fit its buffer";
}

TEST_F(ExMenu, DriverUpdateAndDepExeNamesComeFromTheDriverKey) {
    ASSERT_TRUE(m_driver.SetValues(
        {{L"DriverUpdateName", L"C:\\Drv\\upd\\setup.exe"}, {L"DepExe", L"C:\\Tools\\inkord.exe"}},
        {}, {{L"950", L"%ssetup.exe /x"}, {L"951", L"%sSETUP.EXE /x"}}));
    CExMenuConfig config;
    config.Load(m_driver.PrinterName().c_str(), Driver().c_str());
    WCHAR name[260], path[260];
    ASSERT_TRUE(config.GetDriverUpdateExeName(name, 260, path, 260));
    EXPECT_STREQ(L"SETUP.EXE", name);
    EXPECT_STREQ(L"C:\\Drv\\upd\\", path);
    EXPECT_TRUE(config.GetDriverUpdateExeName(name, 260, nullptr, 0));
    // "SETUP.EXE" needs 10 units including its NUL, so a 9-unit buffer fails and the name is
    // cleared.
    EXPECT_FALSE(config.GetDriverUpdateExeName(name, 9, path, 260)) << "name does not fit";
    EXPECT_STREQ(L"", name);
    ASSERT_TRUE(config.GetDriverUpdateExeName(name, 260, nullptr, 0));
    // Both the lower-case and the upper-case parameter count as driver-update items.
    // IsDriverUpdateMenu on the raw text, however, matches only the upper-case one against the
    // upper-cased name.
    EXPECT_TRUE(config.IsDriverUpdateItem(950));
    EXPECT_TRUE(config.IsDriverUpdateItem(951));
    EXPECT_FALSE(config.IsDriverUpdateItem(952));
    EXPECT_FALSE(IsDriverUpdateMenu(config.Param(950).c_str(), name)) << "compared as stored";
    EXPECT_TRUE(IsDriverUpdateMenu(config.Param(951).c_str(), name));
    // The DepExe file name comes back upper cased as "INKORD.EXE", which needs 11 units, so a
    // buffer of 10 fails.
    EXPECT_TRUE(config.GetDepExeName(name, 260));
    EXPECT_STREQ(L"INKORD.EXE", name);
    EXPECT_FALSE(config.GetDepExeName(name, 10)) << "does not fit";

    ASSERT_TRUE(m_driver.SetValues({{L"DepExe", L"inkord.exe"}}));
    config.Load(m_driver.PrinterName().c_str(), Driver().c_str());
    // With a DepExe that has no backslash, GetDepExeName succeeds with an empty name. With no
    // DriverUpdateName the update lookup fails, and 951 no longer counts.
    EXPECT_TRUE(config.GetDepExeName(name, 260));
    EXPECT_STREQ(L"", name);
    EXPECT_FALSE(config.GetDriverUpdateExeName(name, 260, path, 260)) << "no DriverUpdateName";
    EXPECT_FALSE(config.IsDriverUpdateItem(951));
}

// One reading for all values answers each as a lookup of that one value would.
TEST_F(ExMenu, OneReadingAnswersAsALookupPerValue) {
    // Lines marked P1 feed the driver key and P3 lines feed its Menu key, as the lookups below
    // show. The lines cover repeats, names differing only in case, numeric values, a padded id, a
    // platform tag, an id beyond the range and a P2 line.
    ASSERT_TRUE(m_driver.SetEnterLines("REGENTER=P1,\"depexe\",\"C:\\Tools\\A.EXE\"\r\n"
                                       "REGENTER=P1,\"DepExe\",\"C:\\Tools\\B.EXE\"\r\n"
                                       "REGENTER=P1,\"DriverUpdateName\",5\r\n"
                                       "REGENTER=P1,\"920\",\"not the menu key\"\r\n"
                                       "REGENTER=P1,\"DriverUpdateName\",\"C:\\U\\S.EXE\"\r\n"
                                       "REGENTER=P3,\"920\",\"C:\\First.exe\"\r\n"
                                       "REGENTER=P3,\"920\",\"C:\\Second.exe\"\r\n"
                                       "REGENTER=P3,\"0921\",\"C:\\Padded.exe\"\r\n"
                                       "REGENTER=P3,\"922\",7\r\n"
                                       "REGENTER=P3,\"923\",\"C:\\X.exe\",WIN9X\r\n"
                                       "REGENTER=P3,\"998\",\"C:\\Last.exe\"\r\n"
                                       "REGENTER=P3,\"999\",\"C:\\Beyond.exe\"\r\n"
                                       "REGENTER=P3,\"SEPARATORS\",\"3,4\"\r\n"
                                       "REGENTER=P2,\"997\",\"C:\\Profile.exe\"\r\n"));
    CExMenuConfig config;
    config.Load(m_driver.PrinterName().c_str(), Driver().c_str());
    CDrvInfo info;
    const std::wstring key = L"Software\\NIVRO\\ORV3\\Driver\\" + Driver();
    auto lookup = [&](const std::wstring& path, const wchar_t* name) {
        return info.GetSettingByPrinter(m_driver.PrinterName(), path, name);
    };
    // Of "depexe" and "DepExe" the first line is kept, and a numeric first DriverUpdateName leaves
    // the value empty even though a later line holds a string. In every case the one-pass reading
    // must equal GetSettingByPrinter's answer for that name.
    EXPECT_EQ(L"C:\\Tools\\A.EXE", config.m_strDepExe);
    EXPECT_EQ(lookup(key, L"DepExe"), config.m_strDepExe);
    EXPECT_EQ(L"", config.m_strDriverUpdateName) << "the first is a number";
    EXPECT_EQ(lookup(key, L"DriverUpdateName"), config.m_strDriverUpdateName);
    EXPECT_EQ(L"3,4", config.m_strSeparators);
    EXPECT_EQ(lookup(key + L"\\Menu", L"Separators"), config.m_strSeparators);
    // Every id in the range is checked against the per-value lookup, so the padded "0921", the
    // numeric 922 and the WIN9X-tagged 923 must be treated the same way by both readings.
    for (int id = EXMENU_FIRST_ID; id <= EXMENU_LAST_ID; ++id)
        EXPECT_EQ(lookup(key + L"\\Menu", std::to_wstring(id).c_str()), config.Param(id)) << id;
    EXPECT_EQ(L"C:\\Second.exe", config.Param(920)) << "a repeat in the next line replaces";
    EXPECT_EQ(L"C:\\Last.exe", config.Param(998));
    // 999 lies past EXMENU_LAST_ID and reads as empty.
    EXPECT_EQ(L"", config.Param(999));

    CExMenuConfig none;
    // An empty printer name, or a driver name that does not match, leaves every parameter empty.
    none.Load(L"", Driver().c_str());
    EXPECT_EQ(L"", none.Param(920));
    none.Load(m_driver.PrinterName().c_str(), L"Other Driver");
    EXPECT_EQ(L"", none.Param(920));
}
