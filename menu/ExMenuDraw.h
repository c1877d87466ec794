#pragma once
// Measuring and painting the owner-drawn extension entries, with the shield mark over the
// driver-update entry's picture.
#include "menu/ExMenuItem.h"

#include <windows.h>

// What drawing needs of the driver's configuration, read once when the popup is about to open
// (one lookup for all entries) and used for every paint while it is open.
class CExMenuDrawSnapshot {
public:
    CExMenuDrawSnapshot() { Clear(); }
    void Refresh(const WCHAR* pszPrinterName, const WCHAR* pszDriverName);
    void Clear();
    BOOL IsDriverUpdateItem(int nID) const;

private:
    bool m_afDriverUpdate[EXMENU_COUNT];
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

// Both leave a message for an item without a record alone.
void OnMeasureItem(MEASUREITEMSTRUCT* pMeasure, CExMenuItem* pItems, int nItems);
void OnDrawItem(const DRAWITEMSTRUCT* pDraw, CExMenuItem* pItems, int nItems,
                const CExMenuDrawSnapshot& snapshot,
                SHIELDDRAWER pfnShield = Nv_SHGetStockSmallIconInfo);
