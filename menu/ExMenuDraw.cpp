/*
 * Measures and paints the owner-drawn extension entries. Refresh fills the snapshot before the
 * popup opens, taking one display information context for OnMeasureItem and one driver-update flag
 * per id from a freshly loaded configuration. OnDrawItem finds the record for the item id, fills
 * the background, and places the picture and text through LayoutExMenuItem. It calls the shield
 * drawer over the picture of an entry flagged as driver update, and that drawer fetches the stock
 * shield icon from Shell32 at run time.
 */
#include "menu/ExMenuDraw.h"

#include "common/DbgLog.h"
#include "menu/ExMenuConfig.h"

#include <shellapi.h>
#include <cwchar>

namespace {

constexpr int kBitmapLeft = 4;
constexpr int kIndentWithoutBitmap = 20;
constexpr int kTextGap = 10;
constexpr int kShieldOffset = 5;
constexpr int kShieldShrink = 4;

// This matches SHGetStockIconInfo, which is looked up at run time rather than linked.
typedef HRESULT(WINAPI* SHGETSTOCKICONINFO)(SHSTOCKICONID, UINT, SHSTOCKICONINFO*);

// Copies the picture at its full size, without transparency.
void DrawBitmap(HDC hdc, HBITMAP hBitmap, POINT pt, SIZE size) {
    // A memory context is needed to select the bitmap as the BitBlt source. The old object is
    // restored before DeleteDC, so the bitmap does not stay selected.
    HDC hdcMem = CreateCompatibleDC(hdc);
    if (hdcMem == nullptr)
        return;
    HGDIOBJ hOld = SelectObject(hdcMem, hBitmap);
    BitBlt(hdc, pt.x, pt.y, size.cx, size.cy, hdcMem, 0, 0, SRCCOPY);
    SelectObject(hdcMem, hOld);
    DeleteDC(hdcMem);
}

SIZE BitmapSize(HBITMAP hBitmap) {
    BITMAP bm = {};
    // If GetObjectW fails, the zeroed structure gives a 0 by 0 size and nothing is copied.
    GetObjectW(hBitmap, sizeof(bm), &bm);
    return SIZE{bm.bmWidth, bm.bmHeight};
}

} // namespace

void CExMenuDrawSnapshot::Clear() {
    for (bool& f : m_afDriverUpdate)
        f = false;
    // Clear also runs from the destructor, so the measuring context never outlives the snapshot.
    CloseMeasureContext();
}

void CExMenuDrawSnapshot::CloseMeasureContext() {
    if (m_hdcMeasure != nullptr) {
        DeleteDC(m_hdcMeasure);
        m_hdcMeasure = nullptr;
    }
}

void CExMenuDrawSnapshot::Refresh(const WCHAR* pszPrinterName, const WCHAR* pszDriverName) {
    // Clearing first means an early return below leaves every flag false instead of keeping an
    // earlier printer's flags.
    Clear();
    // A null context is tolerated here, because OnMeasureItem then makes its own context for each
    // item.
    m_hdcMeasure = CreateICW(L"DISPLAY", nullptr, nullptr, nullptr);
    CExMenuConfig config;
    config.Load(pszPrinterName, pszDriverName);
    WCHAR szName[TRAY_MAX_PATH], szPath[TRAY_MAX_PATH];
    // Without a driver-update name, no entry gets the shield.
    if (!config.GetDriverUpdateExeName(szName, TRAY_MAX_PATH, szPath, TRAY_MAX_PATH))
        return;
    for (int i = 0; i < EXMENU_COUNT; ++i)
        m_afDriverUpdate[i] = config.IsDriverUpdateMenu(EXMENU_FIRST_ID + i, szName) != FALSE;
}

BOOL CExMenuDrawSnapshot::IsDriverUpdateItem(int nID) const {
    const int nIndex = nID - EXMENU_FIRST_ID;
    // The range is checked first, so ids outside 920-998 never index the flags.
    return nIndex >= 0 && nIndex < EXMENU_COUNT && m_afDriverUpdate[nIndex];
}

ExMenuItemLayout LayoutExMenuItem(const RECT& rcItem, const SIZE* pBitmap, SIZE sizeText) {
    const int nItemHeight = rcItem.bottom - rcItem.top;
    ExMenuItemLayout layout = {};
    // Without a picture the text starts 20 + 10 pixels in; with one it starts after the picture's
    // width + 4 + 10.
    int nTextOffset = kIndentWithoutBitmap;
    if (pBitmap != nullptr) {
        layout.ptBitmap.x = rcItem.left + kBitmapLeft;
        // For example, an item 20 high with a picture 16 high puts the picture (20 - 16) / 2 = 2
        // pixels below the top.
        layout.ptBitmap.y = rcItem.top + (nItemHeight - pBitmap->cy) / 2;
        layout.rcShield.left = layout.ptBitmap.x + kShieldOffset;
        layout.rcShield.top = layout.ptBitmap.y + kShieldOffset;
        // Right and bottom hold a width and height 4 less than the picture, the same figures the
        // shield drawer computes itself.
        layout.rcShield.right = pBitmap->cx - kShieldShrink;
        layout.rcShield.bottom = pBitmap->cy - kShieldShrink;
        // For example, a 16-pixel-wide picture with rcItem.left 0 puts the picture at x 4 and the
        // text at 0 + 16 + 4 + 10 = 30.
        nTextOffset = pBitmap->cx + kBitmapLeft;
    }
    layout.ptText.x = rcItem.left + nTextOffset + kTextGap;
    layout.ptText.y = rcItem.top + (nItemHeight - sizeText.cy) / 2;
    return layout;
}

int Nv_SHGetStockSmallIconInfo(HDC hdc, int x, int y, int nWidth, int nHeight) {
    DbgLog(L"Nv_SHGetStockSmallIconInfo");
    // GetModuleHandleW adds no reference to the module, so nothing has to be freed afterwards.
    HMODULE hMod = GetModuleHandleW(L"Shell32.dll");
    DbgLogInt(L"hMod", static_cast<int>(reinterpret_cast<INT_PTR>(hMod)));
    if (hMod == nullptr)
        return -1;
    auto pShStockIconInfo =
        reinterpret_cast<SHGETSTOCKICONINFO>(GetProcAddress(hMod, "SHGetStockIconInfo"));
    DbgLogInt(L"pShStockIconInfo", static_cast<int>(reinterpret_cast<INT_PTR>(pShStockIconInfo)));
    if (pShStockIconInfo == nullptr)
        return -1;
    SHSTOCKICONINFO info = {};
    info.cbSize = sizeof(info);
    // Asks for the small shield icon as an icon handle.
    const HRESULT hRes = pShStockIconInfo(SIID_SHIELD, SHGSI_ICON | SHGSI_SMALLICON, &info);
    if (hRes == S_OK)
        DbgLog(L"Success hRes == S_OK");
    else
        DbgLogInt(L"Error hRes", static_cast<int>(hRes));
    DbgLogInt(L"hiconShield", static_cast<int>(reinterpret_cast<INT_PTR>(info.hIcon)));
    // The shield sits 5 pixels in from the picture's corner and is 4 pixels smaller. For example,
    // a 16 by 16 picture gets a 12 by 12 shield at (x + 5, y + 5).
    if (hRes == S_OK && info.hIcon != nullptr) {
        BOOL bDraw =
            DrawIconEx(hdc, x + kShieldOffset, y + kShieldOffset, info.hIcon,
                       nWidth - kShieldShrink, nHeight - kShieldShrink, 0, nullptr, DI_NORMAL);
        DbgLogInt(L"LastError", static_cast<int>(GetLastError()));
        DbgLogInt(L"bDraw", bDraw);
    }
    // The icon returned by the query is destroyed whether or not it was drawn.
    if (info.hIcon != nullptr)
        DestroyIcon(info.hIcon);
    // S_OK converts to 0.
    return static_cast<int>(hRes);
}

void OnMeasureItem(MEASUREITEMSTRUCT* pMeasure, CExMenuItem* pItems, int nItems, HDC hdcMeasure) {
    if (pMeasure == nullptr)
        return;
    // Items that have no record in the table are left unmeasured here.
    const CExMenuItem* pItem = FindExMenuItem(pItems, nItems, static_cast<int>(pMeasure->itemID));
    if (pItem == nullptr)
        return;
    // The shared context is used when one is given; otherwise one is made here and deleted at the
    // end.
    HDC hdc = hdcMeasure != nullptr ? hdcMeasure : CreateICW(L"DISPLAY", nullptr, nullptr, nullptr);
    if (hdc == nullptr)
        return;
    SIZE size = {};
    GetTextExtentPoint32W(hdc, pItem->m_szMenuName,
                          static_cast<int>(wcsnlen(pItem->m_szMenuName, TRAY_MAX_PATH)), &size);
    // The width is the check-mark width plus the text width, and the height is the system menu
    // height regardless of the picture's size.
    pMeasure->itemWidth = static_cast<UINT>(GetSystemMetrics(SM_CXMENUCHECK) + size.cx);
    pMeasure->itemHeight = static_cast<UINT>(GetSystemMetrics(SM_CYMENU));
    // Only a context made here is deleted, never the shared one.
    if (hdc != hdcMeasure)
        DeleteDC(hdc);
}

void OnDrawItem(const DRAWITEMSTRUCT* pDraw, CExMenuItem* pItems, int nItems,
                const CExMenuDrawSnapshot& snapshot, SHIELDDRAWER pfnShield) {
    if (pDraw == nullptr)
        return;
    const CExMenuItem* pItem = FindExMenuItem(pItems, nItems, static_cast<int>(pDraw->itemID));
    if (pItem == nullptr)
        return;
    DbgLog(L"CMainFrame::OnDrawItem ExMenuDrawn");
    HDC hdc = pDraw->hDC;
    const bool fSelected = (pDraw->itemState & ODS_SELECTED) != 0;
    // The brush is deleted right after the fill, since FillRect does not free it.
    HBRUSH hBrush = CreateSolidBrush(GetSysColor(fSelected ? COLOR_HIGHLIGHT : COLOR_MENU));
    FillRect(hdc, &pDraw->rcItem, hBrush);
    DeleteObject(hBrush);

    const int cchText = static_cast<int>(wcsnlen(pItem->m_szMenuName, TRAY_MAX_PATH));
    SIZE sizeText = {};
    GetTextExtentPoint32W(hdc, pItem->m_szMenuName, cchText, &sizeText);
    SIZE sizeBitmap = {};
    if (pItem->m_hBitmap != nullptr)
        sizeBitmap = BitmapSize(pItem->m_hBitmap);
    const ExMenuItemLayout layout = LayoutExMenuItem(
        pDraw->rcItem, pItem->m_hBitmap != nullptr ? &sizeBitmap : nullptr, sizeText);
    if (pItem->m_hBitmap != nullptr) {
        DrawBitmap(hdc, pItem->m_hBitmap, layout.ptBitmap, sizeBitmap);
        // The shield is drawn only over a picture, so a driver-update entry without a picture gets
        // none.
        if (snapshot.IsDriverUpdateItem(static_cast<int>(pDraw->itemID)) && pfnShield != nullptr) {
            DbgLog(L"DriverUpdateMenuDrawn");
            pfnShield(hdc, layout.ptBitmap.x, layout.ptBitmap.y, sizeBitmap.cx, sizeBitmap.cy);
        }
    }
    // Both colors are put back after the text is drawn, leaving the menu's device context as it
    // was.
    const COLORREF crOldText =
        SetTextColor(hdc, GetSysColor(fSelected ? COLOR_HIGHLIGHTTEXT : COLOR_MENUTEXT));
    const COLORREF crOldBack =
        SetBkColor(hdc, GetSysColor(fSelected ? COLOR_HIGHLIGHT : COLOR_MENU));
    TextOutW(hdc, layout.ptText.x, layout.ptText.y, pItem->m_szMenuName, cchText);
    SetBkColor(hdc, crOldBack);
    SetTextColor(hdc, crOldText);
}
