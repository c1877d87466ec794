/*
 * Finds top-level windows by class, title and owning process, and polls until tray windows or a
 * tracked popup appear or go away. TopLevelWindows packs its filters into a Search, passes its
 * address through the LPARAM of EnumWindows, and MatchWindow appends each window that passes to
 * found. TrayWindows fixes the class and title, and the two tray waits repeat it every 20 ms
 * against GetTickCount. VisiblePopupOf checks the one "#32768" window that FindWindowW returns,
 * and WaitForPopup polls it every 10 ms.
 */
#include "support/TestTrayWindow.h"

#include <cwchar>

namespace {

struct Search {
    const wchar_t* pszClass;
    const wchar_t* pszTitle;
    DWORD pid;
    std::vector<HWND> found;
};

// Returning TRUE every time keeps EnumWindows going, so every matching window is collected in
// enumeration order, not just the first.
BOOL CALLBACK MatchWindow(HWND hWnd, LPARAM lParam) {
    Search* search = reinterpret_cast<Search*>(lParam);
    WCHAR className[32] = L"";
    WCHAR title[32] = L"";
    GetClassNameW(hWnd, className, 32);
    GetWindowTextW(hWnd, title, 32);
    DWORD pid = 0;
    GetWindowThreadProcessId(hWnd, &pid);
    // A null title or a pid of 0 turns that filter off; the class is always compared.
    if (wcscmp(className, search->pszClass) == 0 &&
        (search->pszTitle == nullptr || wcscmp(title, search->pszTitle) == 0) &&
        (search->pid == 0 || search->pid == pid))
        search->found.push_back(hWnd);
    return TRUE;
}

} // namespace

std::vector<HWND> TopLevelWindows(const wchar_t* pszClass, const wchar_t* pszTitle, DWORD pid) {
    Search search = {pszClass, pszTitle, pid, {}};
    EnumWindows(MatchWindow, reinterpret_cast<LPARAM>(&search));
    return search.found;
}

std::vector<HWND> TrayWindows(DWORD pid) {
    return TopLevelWindows(L"TrayIconWClass", L"ORV3 TrayIcon", pid);
}

HWND WaitForTrayWindow(DWORD pid, DWORD timeoutMs) {
    DWORD start = GetTickCount();
    for (;;) {
        std::vector<HWND> found = TrayWindows(pid);
        if (!found.empty())
            return found.front();
        // Unsigned subtraction keeps the elapsed time right across the wrap of GetTickCount.
        if (GetTickCount() - start >= timeoutMs)
            return nullptr;
        Sleep(20);
    }
}

bool WaitForNoTrayWindow(DWORD pid, DWORD timeoutMs) {
    DWORD start = GetTickCount();
    // The window list is checked before the time, so a timeout of 0 still returns true when the
    // window is already gone.
    while (!TrayWindows(pid).empty()) {
        if (GetTickCount() - start >= timeoutMs)
            return false;
        Sleep(20);
    }
    return true;
}

HWND VisiblePopupOf(DWORD pid) {
    // FindWindowW returns a single window of the class; when that one is hidden or belongs to
    // another process, the answer is nullptr.
    HWND hPopup = FindWindowW(L"#32768", nullptr);
    if (hPopup == nullptr || !IsWindowVisible(hPopup))
        return nullptr;
    DWORD owner = 0;
    GetWindowThreadProcessId(hPopup, &owner);
    return pid == 0 || owner == pid ? hPopup : nullptr;
}

HWND WaitForPopup(DWORD pid, DWORD timeoutMs) {
    const DWORD start = GetTickCount();
    // The do-while checks at least once, so a timeout of 0 still finds a popup that is already
    // showing.
    do {
        if (HWND hPopup = VisiblePopupOf(pid))
            return hPopup;
        Sleep(10);
    } while (GetTickCount() - start < timeoutMs);
    return nullptr;
}
