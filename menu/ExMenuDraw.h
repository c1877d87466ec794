#pragma once
// Measuring and painting the owner-drawn extension entries, with the shield mark over the
// driver-update entry's picture.
#include "menu/ExMenuItem.h"

#include <windows.h>

// What drawing needs of the driver's configuration, read once when the popup is about to open
// (one lookup for all entries) and used for every paint while it is open, and one information
// context of the display for measuring all entries (making one per entry costs more than the
// rest of the popup under Wine).
class CExMenuDrawSnapshot {
public:
    CExMenuDrawSnapshot() { Clear(); }
    ~CExMenuDrawSnapshot() { Clear(); }
    CExMenuDrawSnapshot(const CExMenuDrawSnapshot&) = delete;
    CExMenuDrawSnapshot& operator=(const CExMenuDrawSnapshot&) = delete;

    void Refresh(const WCHAR* pszPrinterName, const WCHAR* pszDriverName);
    // Forgets the values and deletes the measuring context.
    void Clear();
    // When the popup has closed: nothing is measured until the next Refresh.
    void CloseMeasureContext();
    BOOL IsDriverUpdateItem(int nID) const;
    // Null except between Refresh and CloseMeasureContext (or Clear).
    HDC MeasureContext() const { return m_hdcMeasure; }

private:
    bool m_afDriverUpdate[EXMENU_COUNT];
    HDC m_hdcMeasure = nullptr;
};

// Where an entry's parts go in its rectangle; halves round towards zero, so a picture or text
// taller than the item starts above its top.
struct ExMenuItemLayout {
    POINT ptBitmap;
    POINT ptText;
    RECT rcShield; // left, top, width and height of the shield mark
};
// pBitmap: the picture's size, or null for an entry without one.
ExMenuItemLayout LayoutExMenuItem(const RECT& rcItem, const SIZE* pBitmap, SIZE sizeText);

// Draws the shield mark for a picture at (x, y) of the size; -1 when the system has no
// stock-icon query, else the query's result.
int Nv_SHGetStockSmallIconInfo(HDC hdc, int x, int y, int nWidth, int nHeight);
typedef int (*SHIELDDRAWER)(HDC, int, int, int, int);

// Both leave a message for an item without a record alone. hdcMeasure: an information context
// of the display to measure in; null makes one for this item.
void OnMeasureItem(MEASUREITEMSTRUCT* pMeasure, CExMenuItem* pItems, int nItems,
                   HDC hdcMeasure = nullptr);
void OnDrawItem(const DRAWITEMSTRUCT* pDraw, CExMenuItem* pItems, int nItems,
                const CExMenuDrawSnapshot& snapshot,
                SHIELDDRAWER pfnShield = Nv_SHGetStockSmallIconInfo);
