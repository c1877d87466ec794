/*
 * Appends timestamped lines to a log file that is on only when DbgLogOpen gets a path and finds a
 * non-zero value under the HKEY_CURRENT_USER key. Each DbgLog call goes through WriteLine, which
 * opens the file for appending, writes the prefix and one line, and closes it again under the
 * shared lock.
 */
#include "common/DbgLog.h"

#include "common/StrUtil.h"

#include <cstdio>
#include <mutex>

namespace {

// Set only by DbgLogOpen; while zero, every write returns 0.
int g_fLogEnable = 0;
WCHAR g_szLogPath[TRAY_MAX_PATH];
FILE* g_pStream = nullptr;
// The worker thread logs too: one lock around each line keeps lines whole and the stream private.
std::mutex g_logMutex;

const WCHAR kLogKey[] = L"SOFTWARE\\NIVRO\\ORV3";

// Returns 1 when a line was written, and 0 when logging is off or the file cannot be opened.
int WriteLine(const WCHAR* pszLabel, const WCHAR* pszText, const int* pnValue) {
    if (!g_fLogEnable)
        return 0;
    std::lock_guard<std::mutex> lock(g_logMutex);
    g_pStream = _wfopen(g_szLogPath, L"a+");
    if (g_pStream == nullptr)
        return 0;
    WCHAR szPrefix[64];
    // For example, process 0x1A4 at tick 125432 gives "01A4;    2:05.432; ".
    DbgFormatPrefix(szPrefix, 64, GetCurrentProcessId(), GetTickCount());
    fputws(szPrefix, g_pStream);
    if (pszLabel == nullptr)
        fwprintf(g_pStream, L"%ls\n", pszText);
    else if (pnValue == nullptr)
        fwprintf(g_pStream, L"%ls : %ls\n", pszLabel, pszText);
    else
        fwprintf(g_pStream, L"%ls : %d\n", pszLabel, *pnValue);
    fclose(g_pStream);
    g_pStream = nullptr;
    return 1;
}

} // namespace

void DbgFormatPrefix(WCHAR* pszOut, size_t cchOut, DWORD dwPid, DWORD dwTick) {
    SafeFormat(pszOut, cchOut, L"%04X;%5u:%02u.%03u; ", dwPid, dwTick / 60000u,
               (dwTick / 1000u) % 60u, dwTick % 1000u);
}

int DbgLogOpen(const WCHAR* pszPath, const WCHAR* pszValueName) {
    std::lock_guard<std::mutex> lock(g_logMutex);
    g_fLogEnable = 0;
    g_pStream = nullptr;
    ZeroMemory(g_szLogPath, sizeof(g_szLogPath));
    if (pszPath == nullptr || pszPath[0] == L'\0')
        return 0;
    // The path stays empty and logging off when SafeCopy fails.
    if (!SafeCopy(g_szLogPath, pszPath))
        return 0;
    HKEY hKey = nullptr;
    if (RegOpenKeyExW(HKEY_CURRENT_USER, kLogKey, 0, KEY_READ, &hKey) != ERROR_SUCCESS)
        return 0;
    DWORD dwValue = 0;
    DWORD cbData = sizeof(dwValue);
    LONG status = RegQueryValueExW(hKey, pszValueName, nullptr, nullptr,
                                   reinterpret_cast<BYTE*>(&dwValue), &cbData);
    RegCloseKey(hKey);
    // A missing value or a value of zero leaves logging off.
    if (status != ERROR_SUCCESS || dwValue == 0)
        return 0;
    g_fLogEnable = 1;
    return 1;
}

int DbgLog(const WCHAR* pszText) {
    if (pszText == nullptr)
        return 0;
    return WriteLine(nullptr, pszText, nullptr);
}

int DbgLogStr(const WCHAR* pszLabel, const WCHAR* pszText) {
    if (pszLabel == nullptr || pszText == nullptr)
        return 0;
    return WriteLine(pszLabel, pszText, nullptr);
}

int DbgLogInt(const WCHAR* pszLabel, int nValue) {
    if (pszLabel == nullptr)
        return 0;
    return WriteLine(pszLabel, nullptr, &nValue);
}

// Closes only a stream that WriteLine left open; it returns 1 either way.
int DbgLogClose() {
    std::lock_guard<std::mutex> lock(g_logMutex);
    if (g_pStream != nullptr) {
        fclose(g_pStream);
        g_pStream = nullptr;
    }
    return 1;
}
