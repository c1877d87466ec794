/*
 * Finds a message box by enumerating top-level windows until one matches, polling every 20 ms
 * until the timeout, then reads its text control or clicks one of its buttons. FindRequest carries
 * the match rules into MatchBox and the found window back out.
 */
#include "support/TestMessageBox.h"

namespace {

// The message box template gives its text control this id.
const int kTextControlId = 0xFFFF;

struct FindRequest {
    const std::wstring* caption;
    DWORD pid;
    HWND found;
};

BOOL CALLBACK MatchBox(HWND hWnd, LPARAM lParam) {
    FindRequest* request = reinterpret_cast<FindRequest*>(lParam);
    WCHAR className[16] = L"";
    GetClassNameW(hWnd, className, 16);
    // The class name buffer holds 16 characters, enough for "#32770"; longer names are cut off and
    // cannot match.
    if (wcscmp(className, L"#32770") != 0 || !IsWindowVisible(hWnd))
        return TRUE;
    DWORD pid = 0;
    GetWindowThreadProcessId(hWnd, &pid);
    if (request->pid != 0 && pid != request->pid)
        return TRUE;
    WCHAR title[512] = L"";
    GetWindowTextW(hWnd, title, 512);
    if (*request->caption != title)
        return TRUE;
    request->found = hWnd;
    // Returning FALSE stops EnumWindows at the first match.
    return FALSE;
}

std::wstring WindowText(HWND hWnd) {
    int len = GetWindowTextLengthW(hWnd);
    std::wstring text(static_cast<size_t>(len) + 1, L'\0');
    int got = GetWindowTextW(hWnd, &text[0], len + 1);
    // The text can shrink between the two calls, so the string is cut to the length actually
    // copied.
    text.resize(got > 0 ? static_cast<size_t>(got) : 0);
    return text;
}

} // namespace

HWND FindMessageBox(const std::wstring& caption, DWORD timeoutMs, DWORD pid) {
    DWORD start = GetTickCount();
    for (;;) {
        FindRequest request = {&caption, pid, nullptr};
        EnumWindows(MatchBox, reinterpret_cast<LPARAM>(&request));
        if (request.found != nullptr)
            return request.found;
        // Unsigned subtraction keeps the elapsed time right across a wrap of the tick count.
        if (GetTickCount() - start >= timeoutMs)
            return nullptr;
        Sleep(20);
    }
}

std::wstring MessageBoxText(HWND hBox) {
    HWND hText = GetDlgItem(hBox, kTextControlId);
    return hText != nullptr ? WindowText(hText) : std::wstring();
}

bool PressMessageBoxButton(HWND hBox, int buttonId) {
    HWND hButton = GetDlgItem(hBox, buttonId);
    if (hButton == nullptr || !IsWindowEnabled(hButton))
        return false;
    // A click, as the mouse gives it: pressed and released inside the button.
    DWORD_PTR ignored = 0;
    return SendMessageTimeoutW(hButton, BM_CLICK, 0, 0, SMTO_NORMAL, 5000, &ignored) != 0;
}
