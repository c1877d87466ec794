// The tray menu as the frame hands it on: its extension entries, their drawing, the icon's
// clicks and the entries' commands.
#include "frame/MainFrame.h"

#include "common/DbgLog.h"
#include "menu/ExMenu.h"
#include "menu/ExMenuCommand.h"
#include "menu/TrayPopup.h"

BOOL CMainFrame::AddExMenu(HMENU hPopup) {
    const ExMenuSource source = {m_szPrinterName, m_szDriverName, m_hResDll, m_hBmpDll};
    return ::AddExMenu(hPopup, source, m_pExMenuItems, m_nExMenuItems);
}

void CMainFrame::OnMeasureItem(WPARAM /*wParam*/, MEASUREITEMSTRUCT* pMeasure) {
    ::OnMeasureItem(pMeasure, m_pExMenuItems, m_nExMenuItems, m_DrawSnapshot.MeasureContext());
}

void CMainFrame::OnDrawItem(WPARAM /*wParam*/, DRAWITEMSTRUCT* pDraw) {
    ::OnDrawItem(pDraw, m_pExMenuItems, m_nExMenuItems, m_DrawSnapshot);
}

int CMainFrame::OnTrayNotify(WPARAM /*wParam*/, LPARAM lParam) {
    const UINT uMouseMsg = static_cast<UINT>(lParam);
    if (uMouseMsg != WM_LBUTTONDBLCLK && uMouseMsg != WM_RBUTTONDOWN)
        return 0;
    // A printer that is gone has been cleaned up by ChkDelPrn; the instance ends.
    if (m_fIconInstall != 1 && !ChkDelPrn()) {
        PostMessageW(m_hWnd, WM_CLOSE, 0, 0);
        return 1;
    }
    if (uMouseMsg == WM_LBUTTONDBLCLK)
        OnStatusWindow();
    else if (m_hMenu != nullptr)
        ShowTrayPopup(m_hWnd, GetSubMenu(m_hMenu, 0), m_DrawSnapshot, m_szPrinterName,
                      m_szDriverName);
    return 0;
}

void CMainFrame::OnUniAux(UINT nID) {
    const ExMenuCommandContext context = {
        m_szPrinterName,
        m_szModelID,
        m_szDriverName,
        m_szPortName,
        TRAY_MAX_PATH,
        &m_UtyCall,
        [this](WCHAR* pszCmdLine) { return StartExe(pszCmdLine); }};
    ::OnUniAux(static_cast<int>(nID), context);
}

void CMainFrame::CheckUtyCall() {
    DbgLog(L"CMainFrame::CheckUtyCall");
    m_UtyCall.CheckUtyCall();
}
