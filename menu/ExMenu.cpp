/*
 * Appends the extension entries to the tray popup. The configuration for the printer and driver
 * decides which IDs from EXMENU_FIRST_ID to EXMENU_LAST_ID have a parameter, the resource library
 * gives their text and the bitmap library their images. The separator list places separators
 * between shown entries. Each shown entry is owner-drawn with its item record's name buffer as
 * item data, so the records in pItems must outlive the menu.
 */
#include "menu/ExMenu.h"

#include "common/DbgLog.h"
#include "menu/ExMenuConfig.h"
#include "menu/InkOrder.h"

#include <climits>
#include <cwchar>

namespace {

// The entry's text from the resource library; empty when there is none or when it is the
// ink-order entry while ink ordering is off.
void LoadMenuName(HMODULE hResDll, int nID, WCHAR (&szName)[TRAY_MAX_PATH]) {
    // A missing library or string leaves the name empty, and AddExMenu then skips the entry.
    szName[0] = L'\0';
    if (hResDll != nullptr &&
        LoadStringW(hResDll, static_cast<UINT>(nID), szName, TRAY_MAX_PATH) <= 0)
        szName[0] = L'\0';
    DbgLogStr(L"MenuName", szName);
}

void FillRecord(CExMenuItem* pItem, HMODULE hBmpDll, int nID, const WCHAR* pszName) {
    // The previous bitmap is freed so that rebuilding the menu with the same records does not keep
    // the old images.
    if (pItem->m_hBitmap != nullptr)
        DeleteObject(pItem->m_hBitmap);
    // A DIB section: the popup copies it on every paint, and DIB to DIB copies are the cheap
    // ones.
    pItem->m_hBitmap =
        hBmpDll != nullptr
            ? static_cast<HBITMAP>(LoadImageW(hBmpDll, MAKEINTRESOURCEW(nID), IMAGE_BITMAP, 0, 0,
                                              LR_CREATEDIBSECTION))
            : nullptr;
    DbgLogInt(L"Bmp Handle", static_cast<int>(reinterpret_cast<INT_PTR>(pItem->m_hBitmap)));
    pItem->m_nID = nID;
    DbgLogInt(L"ID", nID);
    SafeCopy(pItem->m_szMenuName, pszName);
}

} // namespace

BOOL ParseSeparators(const WCHAR* pszValue, int (&anPositions)[EXMENU_COUNT]) {
    for (int& nPosition : anPositions)
        nPosition = 0;
    WCHAR szText[TRAY_MAX_PATH];
    if (!SafeCopy(szText, pszValue))
        return FALSE;
    // An empty list leaves every position at 0, which no shown count equals, so no separator is
    // placed between entries.
    if (szText[0] == L'\0')
        return TRUE;
    WCHAR* pszPiece = szText;
    for (int nSlot = 0; nSlot < EXMENU_COUNT && pszPiece != nullptr; ++nSlot) {
        WCHAR* pszComma = wcschr(pszPiece, L',');
        if (pszComma != nullptr)
            *pszComma = L'\0';
        const long nValue = wcstol(pszPiece, nullptr, 10);
        // A value outside int's range leaves its slot at 0.
        if (nValue != LONG_MAX && nValue != LONG_MIN && nValue <= INT_MAX && nValue >= INT_MIN)
            anPositions[nSlot] = static_cast<int>(nValue);
        pszPiece = pszComma != nullptr ? pszComma + 1 : nullptr;
    }
    return TRUE;
}

BOOL AddExMenu(HMENU hPopup, const ExMenuSource& source, CExMenuItem* pItems, int nItems) {
    DbgLog(L"CMainFrame::AddExMenu");
    // This separator always precedes the extension entries, even when none is shown.
    AppendMenuW(hPopup, MF_SEPARATOR, 0, nullptr);

    CExMenuConfig config;
    config.Load(source.pszPrinterName, source.pszDriverName);

    WCHAR szDepExe[TRAY_MAX_PATH];
    config.GetDepExeName(szDepExe, TRAY_MAX_PATH);
    const BOOL fInkOrder = IsEnableInkOrder(source.pszDriverName);
    // The ink-order entry is found through the dependent program's name and is dropped in the loop
    // below when ink ordering is off.
    const int nInkOrderID = CInkOrderTest(source.pszDriverName, config).FindInkOrderId(szDepExe);

    WCHAR szUpdateName[TRAY_MAX_PATH];
    // The result is only logged; the update entry is shown through its parameter, as every other
    // ID in the loop is.
    if (config.GetDriverUpdateExeName(szUpdateName, TRAY_MAX_PATH, nullptr, 0))
        DbgLog(L"CMainFrame::AddExMenu  bIsDriverUpdate = TRUE");

    DbgLogStr(L"CMainFrame::AddExMenu : csSeparators", config.m_strSeparators.c_str());
    int anPositions[EXMENU_COUNT];
    if (!ParseSeparators(config.m_strSeparators.c_str(), anPositions))
        return FALSE;

    int nShown = 0, nNextPosition = 0;
    for (int nID = EXMENU_FIRST_ID; nID <= EXMENU_LAST_ID; ++nID) {
        CExMenuItem* pItem = FindExMenuItem(pItems, nItems, nID);
        if (pItem == nullptr || config.Param(nID).empty())
            continue;
        WCHAR szName[TRAY_MAX_PATH];
        LoadMenuName(source.hResDll, nID, szName);
        if (nID == nInkOrderID && !fInkOrder)
            szName[0] = L'\0';
        if (szName[0] == L'\0')
            continue;
        // nShown counts only entries that will be appended, and only the next unmatched position
        // is compared, so positions must rise; e.g. "2,5" puts separators before the 2nd and 5th
        // shown entries.
        ++nShown;
        if (nNextPosition < EXMENU_COUNT && anPositions[nNextPosition] == nShown) {
            AppendMenuW(hPopup, MF_SEPARATOR, 0, nullptr);
            ++nNextPosition;
        }
        FillRecord(pItem, source.hBmpDll, nID, szName);
        // For MF_OWNERDRAW the pointer is not text but item data, handed back in the measure and
        // draw messages.
        BOOL fAppended = AppendMenuW(hPopup, MF_OWNERDRAW, static_cast<UINT_PTR>(nID),
                                     reinterpret_cast<LPCWSTR>(pItem->m_szMenuName));
        DbgLogInt(L"AppendMenu", fAppended);
    }
    return TRUE;
}
