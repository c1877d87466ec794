// The resource library (menu, texts) and the bitmap library (icons, pictures), loaded for the
// start-up only: what is taken from them are copies that outlive the libraries.
#include "frame/MainFrame.h"

#include "common/DbgLog.h"
#include "settings/InstallPath.h"

BOOL CMainFrame::LoadResDll(const WCHAR* pszPath) {
    DbgLog(L"CMainFrame::LoadResDll");
    m_hResDll = LoadLibraryW(pszPath);
    if (m_hResDll == nullptr) {
        MessageBoxW(m_hWnd, m_szErrFile, m_szCaption, MB_OK);
        return FALSE;
    }
    WCHAR szBmpDll[TRAY_MAX_PATH];
    m_hBmpDll = m_hResDll;
    if (GetBmpDllPath(szBmpDll, TRAY_MAX_PATH, m_szDriverName, m_szModelID, m_szPrinterName) &&
        szBmpDll[0] != L'\0') {
        HMODULE hBmpDll = LoadLibraryW(szBmpDll);
        if (hBmpDll != nullptr) {
            m_hBmpDll = hBmpDll;
            m_fBmpDllLoaded = 1;
        }
    }
    return TRUE;
}

void CMainFrame::ReleaseResDlls() {
    if (m_hResDll != nullptr) {
        FreeLibrary(m_hResDll);
        m_hResDll = nullptr;
    }
    if (m_hBmpDll != nullptr && m_fBmpDllLoaded == 1) {
        FreeLibrary(m_hBmpDll);
        m_fBmpDllLoaded = 0;
    }
    m_hBmpDll = nullptr;
}
