#pragma once
// The one object of a process that stands for its printer: the hidden window through which all
// events arrive, the notification-area icon, the popup menu and the two timers.
#include "common/StrUtil.h"
#include "menu/ExMenuDraw.h"
#include "menu/ExMenuItem.h"
#include "utility/UtyCall.h"

#include <windows.h>
#include <shellapi.h>

// Callback message of the notification-area icon.
constexpr UINT WM_TRAYNOTIFY = WM_USER + 100;
// Another instance asks this one to re-read its icon choice.
constexpr UINT WM_ICONREFRESH = WM_USER + 200;
constexpr UINT_PTR IDT_PRINTERCHECK = 2;
constexpr UINT_PTR IDT_MASKCHECK = 4;
constexpr UINT ID_STATUS_WINDOW = 900;
constexpr UINT ID_PREFERENCES = 901;
// Commands of the extension entries; the ids in use run from 920 to 998.
constexpr UINT ID_EXMENU_FIRST = 920;
constexpr UINT ID_EXMENU_LAST = 999;
constexpr WORD IDR_TRAY_MENU = 801;
constexpr WORD IDI_TRAY_FIRST = 700;
constexpr int TRAY_ICON_COUNT = 3;
constexpr DWORD MASK_CHECK_MS = 3000;

extern const WCHAR kTrayWindowClass[]; // "TrayIconWClass"
extern const WCHAR kTrayWindowTitle[]; // "ORV3 TrayIcon"

class CMainFrame {
public:
    CMainFrame();
    // The teardown; each step tests its own member, so a second call is harmless. Always 0.
    virtual int DestroyWindow();
    virtual ~CMainFrame();
    CMainFrame(const CMainFrame&) = delete;
    CMainFrame& operator=(const CMainFrame&) = delete;

    BOOL Create(const WCHAR* pszClassName, const WCHAR* pszWindowName, DWORD dwStyle,
                HINSTANCE hInstance, LPVOID pParam);
    static LRESULT CALLBACK WndProc(HWND hWnd, UINT uMsg, WPARAM wParam, LPARAM lParam);
    // 1 running; 0 end quietly; -1 end and clean up this printer's auto-start and settings.
    int StartUp();
    BOOL LoadResDll(const WCHAR* pszPath);

    // Instance map: 1 when this instance holds the printer's entry and may run.
    int DuplicationChk();

    // Icon, timers and printer watch.
    BOOL LoadRegSet();
    BOOL SetTrayIcon(int nIndex, BOOL fAdd);
    BOOL OnIconRefresh();
    // The notification area restarted: the icon is added again from the same record.
    BOOL OnTaskbarCreated();
    void OnTimer(UINT_PTR nIDEvent);
    BOOL ChkDelPrn();
    BOOL DisableIconReg();

    // Status window and monitoring preferences.
    void OnStatusWindow();
    void OnPreferences();
    BOOL StartOrvExe(const WCHAR* pszProgram, BOOL fPreferences);
    BOOL StartExe(WCHAR* pszCmdLine);

    // The tray menu: extension entries, owner drawing, the icon's callback and the commands.
    BOOL AddExMenu(HMENU hPopup);
    void OnMeasureItem(WPARAM wParam, MEASUREITEMSTRUCT* pMeasure);
    void OnDrawItem(WPARAM wParam, DRAWITEMSTRUCT* pDraw);
    // 1 when the printer is gone and the window was asked to close, else 0.
    int OnTrayNotify(WPARAM wParam, LPARAM lParam);
    void OnUniAux(UINT nID);
    // Waits until a running utility call has finished.
    void CheckUtyCall();

    WCHAR m_szPortName[TRAY_MAX_PATH];
    WCHAR m_szModelID[TRAY_MAX_PATH];
    WCHAR m_szPrinterName[TRAY_MAX_PATH];
    WCHAR m_szDriverName[TRAY_MAX_PATH];
    WCHAR m_szRegKey[TRAY_MAX_PATH];
    HWND m_hWnd;
    HMENU m_hMenu;
    HANDLE m_hMapFile;
    WCHAR m_szCaption[TRAY_MAX_PATH];
    WCHAR m_szErrStatus[TRAY_MAX_PATH];
    WCHAR m_szErrPrefs[TRAY_MAX_PATH];
    WCHAR m_szErrMemory[TRAY_MAX_PATH];
    WCHAR m_szErrFile[TRAY_MAX_PATH];
    int m_fRemove;
    int m_fIconInstall;
    HICON m_hIcons[TRAY_ICON_COUNT];
    int m_nIconIndex;
    NOTIFYICONDATAW m_nid;
    HMODULE m_hResDll;
    HMODULE m_hBmpDll;
    int m_fBmpDllLoaded;
    WCHAR m_szResDllPath[TRAY_MAX_PATH];
    WCHAR m_szDatPath[TRAY_MAX_PATH];
    UINT_PTR m_nPrinterTimer;
    UINT m_nEndTime;
    UINT_PTR m_nMaskTimer;
    CExMenuItem* m_pExMenuItems;
    int m_nExMenuItems;
    CUtyCall m_UtyCall;
    // What drawing needs of the driver's configuration, read when the popup opens.
    CExMenuDrawSnapshot m_DrawSnapshot;

private:
    BOOL CopyFixedTexts();
    BOOL PreparePopup();
    void ReleaseResDlls();
    // The name the printer is known by: its name, or its port for a port-only instance.
    const WCHAR* DisplayName() const;
    void OnCommand(UINT nID);
    BOOL ReadIconChoice(HKEY hKey);
    BOOL LaunchStatusProgram(BOOL fPreferences, const WCHAR* pszErrText);
};

// The one frame of the process, reached by the window procedure.
extern CMainFrame* g_pMainFrame;
