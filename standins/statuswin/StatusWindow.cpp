// Stand-in for the product's status-window program. It shows nothing; it appends its whole
// command line (its own quoted path included) and, when the command line names a parameter file
// with /FU "...", that file's bytes (all of them, a terminating NUL included) to the file named by
// the environment variable STATUSWIN_CALL_LOG (UTF-16, one record per start), so that tests can
// check how the program was started.
#include <windows.h>

#include <string>

namespace {

std::wstring ParamFileText(const std::wstring& cmdLine) {
    size_t option = cmdLine.find(L"/FU");
    size_t open = option == std::wstring::npos ? option : cmdLine.find(L'"', option);
    size_t close = open == std::wstring::npos ? open : cmdLine.find(L'"', open + 1);
    if (close == std::wstring::npos)
        return std::wstring();
    std::wstring path = cmdLine.substr(open + 1, close - open - 1);
    HANDLE h = CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                           FILE_ATTRIBUTE_NORMAL, nullptr);
    if (h == INVALID_HANDLE_VALUE)
        return std::wstring();
    DWORD size = GetFileSize(h, nullptr);
    std::wstring text(size / sizeof(wchar_t), L'\0');
    DWORD got = 0;
    if (size == INVALID_FILE_SIZE || !ReadFile(h, &text[0], size & ~1u, &got, nullptr))
        text.clear();
    CloseHandle(h);
    return text;
}

void Append(const std::wstring& logPath, const std::wstring& record) {
    HANDLE h = CreateFileW(logPath.c_str(), FILE_APPEND_DATA, FILE_SHARE_READ, nullptr, OPEN_ALWAYS,
                           FILE_ATTRIBUTE_NORMAL, nullptr);
    if (h == INVALID_HANDLE_VALUE)
        return;
    DWORD written = 0;
    WriteFile(h, record.data(), static_cast<DWORD>(record.size() * sizeof(wchar_t)), &written,
              nullptr);
    CloseHandle(h);
}

} // namespace

int WINAPI wWinMain(HINSTANCE, HINSTANCE, LPWSTR, int) {
    WCHAR logPath[MAX_PATH] = L"";
    if (GetEnvironmentVariableW(L"STATUSWIN_CALL_LOG", logPath, MAX_PATH) == 0)
        return 0;
    std::wstring cmdLine = GetCommandLineW();
    Append(logPath, L"cmdline=" + cmdLine + L"\n" + L"file=" + ParamFileText(cmdLine) + L"\n");
    return 0;
}
