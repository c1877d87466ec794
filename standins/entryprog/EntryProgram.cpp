// Stand-in for the programs that extension entries start and for the driver-update program
// (tests copy it under the names they configure). It shows nothing; it appends one line
//   "exe=<its own path>\tcmdline=<command line>\tfile=<path after /FU>\tbytes=<file in hex>"
// (UTF-8) to the file named by ENTRYPROG_CALL_LOG, so that tests can check how it was started
// and the exact bytes of the parameter file it was handed.
#include <windows.h>

#include <string>

namespace {

std::string Utf8(const std::wstring& text) {
    int cb = WideCharToMultiByte(CP_UTF8, 0, text.c_str(), -1, nullptr, 0, nullptr, nullptr);
    if (cb <= 1)
        return std::string();
    std::string out(static_cast<size_t>(cb), '\0');
    WideCharToMultiByte(CP_UTF8, 0, text.c_str(), -1, &out[0], cb, nullptr, nullptr);
    out.resize(static_cast<size_t>(cb - 1));
    return out;
}

std::wstring ParamFilePath(const std::wstring& cmdLine) {
    size_t option = cmdLine.find(L"/FU \"");
    size_t close = option == std::wstring::npos ? option : cmdLine.find(L'"', option + 5);
    return close == std::wstring::npos ? std::wstring()
                                       : cmdLine.substr(option + 5, close - option - 5);
}

std::string HexBytes(const std::wstring& path) {
    HANDLE h = CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                           FILE_ATTRIBUTE_NORMAL, nullptr);
    if (h == INVALID_HANDLE_VALUE)
        return std::string();
    std::string hex;
    unsigned char buffer[4096];
    DWORD got = 0;
    while (ReadFile(h, buffer, sizeof(buffer), &got, nullptr) && got > 0) {
        for (DWORD i = 0; i < got; ++i) {
            const char digits[] = "0123456789abcdef";
            hex += digits[buffer[i] >> 4];
            hex += digits[buffer[i] & 15];
        }
    }
    CloseHandle(h);
    return hex;
}

} // namespace

int WINAPI wWinMain(HINSTANCE, HINSTANCE, LPWSTR, int) {
    WCHAR logPath[MAX_PATH] = L"";
    if (GetEnvironmentVariableW(L"ENTRYPROG_CALL_LOG", logPath, MAX_PATH) == 0)
        return 0;
    WCHAR exePath[MAX_PATH] = L"";
    GetModuleFileNameW(nullptr, exePath, MAX_PATH);
    const std::wstring cmdLine = GetCommandLineW();
    const std::wstring paramFile = ParamFilePath(cmdLine);
    const std::string line = "exe=" + Utf8(exePath) + "\tcmdline=" + Utf8(cmdLine) +
                             "\tfile=" + Utf8(paramFile) + "\tbytes=" + HexBytes(paramFile) + "\n";
    HANDLE h = CreateFileW(logPath, FILE_APPEND_DATA, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                           OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (h == INVALID_HANDLE_VALUE)
        return 1;
    DWORD written = 0;
    WriteFile(h, line.data(), static_cast<DWORD>(line.size()), &written, nullptr);
    CloseHandle(h);
    return 0;
}
