/*
 * Creates the process's hidden tray window and runs its start-up: fixed texts, the instance check,
 * settings, the resource library, the icon, the popup and the timers, which DestroyWindow undoes.
 * Every window message goes through the static WndProc to g_pMainFrame, and messages that arrive
 * while it is null go only to the default procedure.
 */
#include "frame/MainFrame.h"

#include "common/DbgLog.h"
#include "driverdata/PrinterAccess.h"
#include "instance/InstanceMap.h"
#include "settings/InstallPath.h"

#include <cwchar>
#include <new>

const WCHAR kTrayWindowClass[] = L"TrayIconWClass";
const WCHAR kTrayWindowTitle[] = L"ORV3 TrayIcon";

namespace {

// Sent by the shell to every top-level window when the notification area starts anew.
UINT g_uTaskbarCreated = 0;

} // namespace

// The menu records are allocated without throwing, and a failure leaves m_nExMenuItems at 0. This
// relies on m_pExMenuItems being declared before m_nExMenuItems, since members are initialised in
// declaration order.
CMainFrame::CMainFrame()
    : m_hWnd(nullptr), m_hMenu(nullptr), m_hMapFile(nullptr), m_fRemove(0), m_fIconInstall(0),
      m_hIcons(), m_nIconIndex(0), m_hResDll(nullptr), m_hBmpDll(nullptr), m_fBmpDllLoaded(0),
      m_nPrinterTimer(0), m_nEndTime(0), m_nMaskTimer(0),
      m_pExMenuItems(new (std::nothrow) CExMenuItem[EXMENU_COUNT]),
      m_nExMenuItems(m_pExMenuItems != nullptr ? EXMENU_COUNT : 0) {
    for (WCHAR* psz :
         {m_szPortName, m_szModelID, m_szPrinterName, m_szDriverName, m_szRegKey, m_szResDllPath,
          m_szDatPath, m_szCaption, m_szErrStatus, m_szErrPrefs, m_szErrMemory, m_szErrFile})
        psz[0] = L'\0';
    // A zeroed m_nid has a null hWnd, which DestroyWindow and OnTaskbarCreated read as no icon
    // shown.
    ZeroMemory(&m_nid, sizeof(m_nid));
}

// The window is not destroyed here: the process ends right after. The records delete their own
// pictures.
CMainFrame::~CMainFrame() {
    delete[] m_pExMenuItems;
}

BOOL CMainFrame::Create(const WCHAR* pszClassName, const WCHAR* pszWindowName, DWORD dwStyle,
                        HINSTANCE hInstance, LPVOID pParam) {
    // The message id is registered before the window exists, so WndProc can recognise the shell's
    // restart message from the first message on.
    g_uTaskbarCreated = RegisterWindowMessageW(L"TaskbarCreated");
    WNDCLASSW wc = {};
    wc.style = CS_BYTEALIGNWINDOW;
    wc.lpfnWndProc = WndProc;
    wc.hInstance = hInstance;
    wc.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_SCROLLBAR + 1);
    wc.lpszClassName = pszClassName;
    RegisterClassW(&wc);
    m_hWnd = CreateWindowExW(0, pszClassName, pszWindowName, dwStyle, CW_USEDEFAULT, CW_USEDEFAULT,
                             CW_USEDEFAULT, CW_USEDEFAULT, nullptr, nullptr, hInstance, pParam);
    return m_hWnd != nullptr;
}

void CMainFrame::OnCommand(UINT nID) {
    if (nID == ID_STATUS_WINDOW)
        OnStatusWindow();
    else if (nID == ID_PREFERENCES)
        OnPreferences();
    else if (nID >= ID_EXMENU_FIRST && nID <= ID_EXMENU_LAST)
        OnUniAux(nID);
}

LRESULT CALLBACK CMainFrame::WndProc(HWND hWnd, UINT uMsg, WPARAM wParam, LPARAM lParam) {
    // The procedure keeps no per-window data and uses the global frame, so only one frame per
    // process receives messages.
    CMainFrame* pFrame = g_pMainFrame;
    if (pFrame != nullptr) {
        switch (uMsg) {
        // CheckUtyCall waits for a running utility call before DestroyWindow removes the icon, map
        // entry and timers. PostQuitMessage then ends the message loop.
        case WM_DESTROY:
            DbgLog(L"WM_DESTROY");
            pFrame->CheckUtyCall();
            pFrame->DestroyWindow();
            PostQuitMessage(0);
            break;
        // WM_CLOSE is only logged here and then reaches DefWindowProcW, which destroys the window
        // and so leads to WM_DESTROY.
        case WM_CLOSE:
            DbgLog(L"WM_CLOSE");
            break;
        case WM_COMMAND:
            pFrame->OnCommand(LOWORD(wParam));
            break;
        case WM_TIMER:
            pFrame->OnTimer(wParam);
            break;
        case WM_ICONREFRESH:
            pFrame->OnIconRefresh();
            break;
        case WM_TRAYNOTIFY:
            pFrame->OnTrayNotify(wParam, lParam);
            break;
        case WM_MEASUREITEM:
            pFrame->OnMeasureItem(wParam, reinterpret_cast<MEASUREITEMSTRUCT*>(lParam));
            break;
        case WM_DRAWITEM:
            pFrame->OnDrawItem(wParam, reinterpret_cast<DRAWITEMSTRUCT*>(lParam));
            break;
        default:
            // The test for 0 keeps a failed registration from matching a message numbered 0.
            if (uMsg == g_uTaskbarCreated && uMsg != 0)
                pFrame->OnTaskbarCreated();
            break;
        }
    }
    return DefWindowProcW(hWnd, uMsg, wParam, lParam);
}

BOOL CMainFrame::CopyFixedTexts() {
    // The && chain stops at the first failed copy, and StartUp then returns -1.
    return SafeCopy(m_szCaption, L"NIVRO Orvane 3") &&
           SafeCopy(m_szErrStatus, L"\nUnable to open Printer Status window for this printer.") &&
           SafeCopy(m_szErrPrefs,
                    L"\nUnable to open Monitoring Preferences window for this printer.") &&
           SafeCopy(m_szErrMemory, L"Insufficient memory.") &&
           SafeCopy(m_szErrFile, L"Could not find specified file.");
}

const WCHAR* CMainFrame::DisplayName() const {
    return m_szPrinterName[0] != L'\0' ? m_szPrinterName : m_szPortName;
}

// The popup's first entry names the printer, in bold, and opens the status window.
BOOL CMainFrame::PreparePopup() {
    // The menu comes from the resource library, so this must run after LoadResDll and before
    // ReleaseResDlls.
    m_hMenu = LoadMenuW(m_hResDll, MAKEINTRESOURCEW(IDR_TRAY_MENU));
    HMENU hPopup = m_hMenu != nullptr ? GetSubMenu(m_hMenu, 0) : nullptr;
    if (hPopup == nullptr)
        return FALSE;
    const WCHAR* pszText = DisplayName();
    // ModifyMenuW gives the first item the name and the status command. The second call makes it
    // the default item, which the menu shows in bold.
    ModifyMenuW(hPopup, 0, MF_BYPOSITION, ID_STATUS_WINDOW, pszText);
    MENUITEMINFOW mii = {};
    mii.cbSize = sizeof(mii);
    mii.fMask = MIIM_TYPE | MIIM_STATE;
    if (GetMenuItemInfoW(hPopup, ID_STATUS_WINDOW, FALSE, &mii)) {
        mii.fType = MFT_STRING;
        mii.dwTypeData = const_cast<WCHAR*>(pszText);
        mii.fState = MFS_DEFAULT;
        SetMenuItemInfoW(hPopup, ID_STATUS_WINDOW, FALSE, &mii);
    }
    return TRUE;
}

int CMainFrame::StartUp() {
    DbgLog(L"CMainFrame::StartUp");
    if (!CopyFixedTexts())
        return -1;
    // DuplicationChk returns 0 when another instance serves the printer or an error was shown, and
    // this instance then ends quietly.
    if (DuplicationChk() == 0)
        return 0;
    if (m_fRemove == 1) {
        // No instance for the printer runs: nothing to remove.
        ReleaseMapPrinter(m_hMapFile, m_szPrinterName, m_szPortName, MAP_SELECTOR_TRAY);
        // The entry that DuplicationChk just claimed is released, so the map is left as it was
        // before the start.
        CloseHandle(m_hMapFile);
        m_hMapFile = nullptr;
        return 0;
    }
    if (IsOrvInvalid(m_szPrinterName) == 1) {
        DbgLog(L"Orv is invalid.");
        return -1;
    }
    int fDatPath =
        GetDataFilePath(m_szDatPath, TRAY_MAX_PATH, m_szDriverName, m_szModelID, m_szPrinterName);
    DbgLogStr(L"m_szDatPath", m_szDatPath);
    if (!fDatPath || m_szDatPath[0] == L'\0')
        return -1;
    // LoadRegSet also returns FALSE when the settings disable the icon, so a disabled icon leads
    // to -1 as well.
    if (!LoadRegSet() || !LoadResDll(m_szResDllPath))
        return -1;
    if (!SetTrayIcon(m_nIconIndex, TRUE))
        return 0;
    if (!PreparePopup())
        return 0;
    AddExMenu(GetSubMenu(m_hMenu, 0));
    ReleaseResDlls();
    if (m_szDatPath[0] != L'\0')
        m_nEndTime = GetPrivateProfileIntW(m_szModelID, L"TrayIconEndTime", 0, m_szDatPath);
    // TrayIconEndTime is in milliseconds, as SetTimer takes it; for example, 60000 runs the
    // printer check once a minute. A value of 0 or a missing key means no printer timer.
    if (m_nEndTime != 0)
        m_nPrinterTimer = SetTimer(m_hWnd, IDT_PRINTERCHECK, m_nEndTime, nullptr);
    m_nMaskTimer = SetTimer(m_hWnd, IDT_MASKCHECK, MASK_CHECK_MS, nullptr);
    return 1;
}

int CMainFrame::DestroyWindow() {
    DbgLog(L"CMainFrame::DestroyWindow");
    if (m_nMaskTimer != 0) {
        KillTimer(m_hWnd, m_nMaskTimer);
        m_nMaskTimer = 0;
    }
    // The map entry is released before its handle is closed, and both happen only when this
    // instance claimed it.
    if (m_hMapFile != nullptr) {
        ReleaseMapPrinter(m_hMapFile, m_szPrinterName, m_szPortName, MAP_SELECTOR_TRAY);
        CloseHandle(m_hMapFile);
        m_hMapFile = nullptr;
    }
    if (m_nid.hWnd != nullptr) {
        Shell_NotifyIconW(NIM_DELETE, &m_nid);
        m_nid.hWnd = nullptr;
    }
    if (m_hMenu != nullptr) {
        DestroyMenu(m_hMenu);
        m_hMenu = nullptr;
    }
    if (m_nPrinterTimer != 0) {
        KillTimer(m_hWnd, m_nPrinterTimer);
        m_nPrinterTimer = 0;
    }
    // ChkDelPrn runs last: if the printer can no longer be opened, it removes the auto-start
    // value, the parameter file and the settings entry on the way out.
    ChkDelPrn();
    return 0;
}
