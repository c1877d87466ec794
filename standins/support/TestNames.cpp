/*
 * Makes names unique by process id and an atomic per-process counter, and finds the running
 * program's folder.
 */
#include "support/TestNames.h"

#include <windows.h>
#include <atomic>
#include <cwchar>

std::wstring UniqueName(const std::wstring& prefix) {
    static std::atomic<unsigned> counter{0};
    WCHAR buf[64];
    swprintf(buf, 64, L"-%X-%u", GetCurrentProcessId(), ++counter);
    return prefix + buf;
}

std::wstring ModuleDir() {
    WCHAR path[MAX_PATH] = L"";
    DWORD n = GetModuleFileNameW(nullptr, path, MAX_PATH);
    std::wstring s(path, n);
    size_t slash = s.find_last_of(L'\\');
    // Keeps the trailing backslash; a path without one gives an empty folder.
    return slash == std::wstring::npos ? std::wstring() : s.substr(0, slash + 1);
}
