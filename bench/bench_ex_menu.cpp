// Cost of the tray popup's extension entries with all 79 configured, each with a picture:
// building them with one reading of the driver's setup data against one lookup per value,
// reading the drawing snapshot when the popup opens, and one full paint of the 79 entries
// against a paint that looks the driver-update test up per entry. Medians, measured in this run.
#include "driverdata/DrvInfo.h"
#include "menu/ExMenu.h"
#include "menu/ExMenuDraw.h"
#include "support/TestClock.h"
#include "support/TestDriverKey.h"
#include "support/TestNames.h"
#include "support/TestScreen.h"

#include <windows.h>
#include <cstdio>
#include <memory>
#include <string>

namespace {

constexpr int kItemWidth = 300;

// The 79 entries, one of them the driver update, with separators.
SetupValues MenuValues() {
    SetupValues menu;
    for (int id = EXMENU_FIRST_ID; id <= EXMENU_LAST_ID; ++id)
        menu.push_back({std::to_wstring(id), id == 922
                                                 ? L"%sSETUP.EXE /x"
                                                 : L"C:\\Drv\\Tool.exe " + std::to_wstring(id)});
    menu.push_back({L"Separators", L"10,20,30,40"});
    return menu;
}

// Paints every entry; beforeEach runs before each entry is drawn.
template <typename F>
void PaintAll(HDC hdc, CExMenuItem* pItems, const CExMenuDrawSnapshot& snapshot, F beforeEach) {
    const int nHeight = GetSystemMetrics(SM_CYMENU);
    for (int i = 0; i < EXMENU_COUNT; ++i) {
        beforeEach(EXMENU_FIRST_ID + i);
        DRAWITEMSTRUCT draw = {};
        draw.CtlType = ODT_MENU;
        draw.itemID = static_cast<UINT>(EXMENU_FIRST_ID + i);
        draw.itemAction = ODA_DRAWENTIRE;
        draw.hDC = hdc;
        draw.rcItem = RECT{0, i * nHeight, kItemWidth, (i + 1) * nHeight};
        OnDrawItem(&draw, pItems, EXMENU_COUNT, snapshot);
    }
}

bool Measure(int reps) {
    CDriverKeySetup driver;
    if (!driver.Install() || !driver.SetValues({{L"DriverUpdateName", L"C:\\Drv\\upd\\SETUP.EXE"},
                                                {L"DepExe", L"C:\\Tools\\INKORD.EXE"}},
                                               {}, MenuValues())) {
        std::printf("could not install the benchmark printer\n");
        return false;
    }
    HMODULE hRes = LoadLibraryW((ModuleDir() + L"NVRES409.DLL").c_str());
    if (hRes == nullptr) {
        std::printf("no resource library\n");
        return false;
    }
    const std::wstring printer = driver.PrinterName(), drv = driver.DriverName();
    const std::wstring driverKey = L"Software\\NIVRO\\ORV3\\Driver\\" + drv;
    const std::wstring menuKey = driverKey + L"\\Menu";
    ExMenuSource source = {printer.c_str(), drv.c_str(), hRes, hRes};

    std::unique_ptr<CExMenuItem[]> items(new CExMenuItem[EXMENU_COUNT]);
    int nShown = 0;
    const double build = MedianMs(reps, [&] {
        items.reset(new CExMenuItem[EXMENU_COUNT]);
        HMENU hPopup = CreatePopupMenu();
        AddExMenu(hPopup, source, items.get(), EXMENU_COUNT);
        nShown = GetMenuItemCount(hPopup);
        DestroyMenu(hPopup);
    });
    // What building reads with a lookup per value: DepExe, DriverUpdateName, Separators, the
    // ink-order test of every id (none matches) and every id's parameter.
    CDrvInfo info;
    const double perValue = MedianMs(reps / 4 + 1, [&] {
        info.GetSettingByPrinter(printer, driverKey, L"DepExe");
        info.GetSettingByPrinter(printer, driverKey, L"DriverUpdateName");
        info.GetSettingByPrinter(printer, menuKey, L"Separators");
        for (int id = EXMENU_FIRST_ID; id <= EXMENU_LAST_ID; ++id) {
            info.GetSettingByPrinter(printer, menuKey, std::to_wstring(id));
            info.GetSettingByPrinter(printer, menuKey, std::to_wstring(id));
        }
    });

    CExMenuDrawSnapshot snapshot;
    const double refresh = MedianMs(reps, [&] { snapshot.Refresh(printer.c_str(), drv.c_str()); });
    CTestCanvas canvas(kItemWidth, EXMENU_COUNT * GetSystemMetrics(SM_CYMENU));
    const double paint =
        MedianMs(reps, [&] { PaintAll(canvas.Dc(), items.get(), snapshot, [](int) {}); });
    // The driver-update test looked up for every entry drawn: two lookups per entry.
    const double paintLookingUp = MedianMs(reps / 4 + 1, [&] {
        PaintAll(canvas.Dc(), items.get(), snapshot, [&](int id) {
            info.GetSettingByPrinter(printer, driverKey, L"DriverUpdateName");
            info.GetSettingByPrinter(printer, menuKey, std::to_wstring(id));
        });
    });
    FreeLibrary(hRes);

    std::printf("79 extension entries with pictures (%d popup items); medians of %d runs\n", nShown,
                reps);
    std::printf("  AddExMenu, one reading for all values        %8.2f ms\n", build);
    std::printf("  the same values, one lookup each (161)        %8.2f ms\n", perValue);
    std::printf("  drawing snapshot read at popup opening        %8.2f ms\n", refresh);
    std::printf("  one paint of the 79 entries                   %8.2f ms\n", paint);
    std::printf("  one paint, two lookups per entry drawn        %8.2f ms\n", paintLookingUp);
    std::printf("  opening + paint with the snapshot             %8.2f ms\n", refresh + paint);
    return true;
}

} // namespace

int main() {
    return Measure(20) ? 0 : 1;
}
