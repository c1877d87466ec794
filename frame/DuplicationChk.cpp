// One instance per printer: claim the printer in the instance map, or hand over to the
// instance that already serves it.
#include "frame/MainFrame.h"

#include "common/DbgLog.h"
#include "instance/InstanceMap.h"

int CMainFrame::DuplicationChk() {
    DbgLog(L"CMainFrame::DuplicationChk : start");
    m_hMapFile = nullptr;
    HWND hOther = nullptr;
    DbgLog(L"enter : MultiExecuteCheck");
    // On 0, this instance records its window under the printer's entry and keeps m_hMapFile open.
    // On 1, a running instance whose window is known is told either to close (remove mode) or to
    // reload its icon. Any other result shows the memory error.
    int r = MultiExecuteCheck(m_szPrinterName, m_szPortName, MAP_SELECTOR_TRAY, -1, &hOther,
                              &m_hMapFile);
    DbgLog(L"exit : MultiExecuteCheck");
    DbgLogInt(L"result", r);
    if (r == 0) {
        DbgLog(L"enter : SethWindow");
        DbgLogInt(L"exit : SethWindow",
                  SethWindow(m_szPrinterName, m_szPortName, m_hWnd, MAP_SELECTOR_TRAY));
        DbgLog(L"CMainFrame::DuplicationChk : end");
        return 1;
    }
    if (r == 1) {
        if (hOther != nullptr) {
            if (m_fRemove == 1)
                PostMessageW(hOther, WM_CLOSE, 0, 0);
            else
                PostMessageW(hOther, WM_ICONREFRESH, 0, m_nIconIndex);
        }
    } else {
        MessageBoxW(nullptr, m_szErrMemory, m_szCaption, MB_OK);
    }
    // Every return of 0 passes here, so the map handle stays open only when this instance runs.
    if (m_hMapFile != nullptr) {
        CloseHandle(m_hMapFile);
        m_hMapFile = nullptr;
    }
    DbgLog(L"CMainFrame::DuplicationChk : end2");
    return 0;
}
