// Stand-in for a printer driver's registry helper library. Ordinals 2, 4 and 7 create, open and
// close keys in the real registry; each call is appended as one line to the file named by the
// environment variable REGHELPER_CALL_LOG (when set), so that tests, also in child processes,
// can see what reached the library. The other ordinals do nothing.
#include <windows.h>

#include <string>

namespace {

std::string Utf8(const WCHAR* psz) {
    int cb = WideCharToMultiByte(CP_UTF8, 0, psz, -1, nullptr, 0, nullptr, nullptr);
    if (cb <= 1)
        return std::string();
    std::string out(static_cast<size_t>(cb), '\0');
    WideCharToMultiByte(CP_UTF8, 0, psz, -1, &out[0], cb, nullptr, nullptr);
    out.resize(static_cast<size_t>(cb) - 1);
    return out;
}

std::string Hex(ULONG_PTR value) {
    std::string out;
    do {
        out.insert(out.begin(), "0123456789ABCDEF"[value & 0xF]);
        value >>= 4;
    } while (value != 0);
    return out;
}

std::string Field(const char* name, const std::string& value) {
    return std::string("\t") + name + "=" + value;
}

// A null text is left out of the line, so that it reads apart from an empty one.
std::string TextField(const char* name, const WCHAR* psz) {
    return psz == nullptr ? std::string() : Field(name, Utf8(psz));
}

std::string HandleField(const char* name, const void* p) {
    return Field(name, Hex(reinterpret_cast<ULONG_PTR>(p)));
}

void Record(const std::string& fields) {
    WCHAR szPath[MAX_PATH];
    DWORD cch = GetEnvironmentVariableW(L"REGHELPER_CALL_LOG", szPath, MAX_PATH);
    if (cch == 0 || cch >= MAX_PATH)
        return;
    HANDLE hFile = CreateFileW(szPath, FILE_APPEND_DATA, FILE_SHARE_READ | FILE_SHARE_WRITE,
                               nullptr, OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (hFile == INVALID_HANDLE_VALUE)
        return;
    std::string line = fields + "\r\n";
    DWORD cbWritten = 0;
    WriteFile(hFile, line.data(), static_cast<DWORD>(line.size()), &cbWritten, nullptr);
    CloseHandle(hFile);
}

} // namespace

extern "C" {

LONG WINAPI HelperCreateKey(HKEY hKey, LPCWSTR pszSubKey, DWORD dwReserved, LPWSTR pszClass,
                            DWORD dwOptions, REGSAM samDesired, LPSECURITY_ATTRIBUTES pSecurity,
                            PHKEY phkResult, LPDWORD pdwDisposition) {
    LONG status = RegCreateKeyExW(hKey, pszSubKey, dwReserved, pszClass, dwOptions, samDesired,
                                  pSecurity, phkResult, pdwDisposition);
    Record(
        "ordinal=2" + HandleField("root", hKey) + TextField("subkey", pszSubKey) +
        Field("reserved", Hex(dwReserved)) + TextField("class", pszClass) +
        Field("options", Hex(dwOptions)) + Field("sam", Hex(samDesired)) +
        HandleField("security", pSecurity) + Field("status", std::to_string(status)) +
        HandleField("key", status == ERROR_SUCCESS ? *phkResult : nullptr) +
        Field("disposition", Hex(status == ERROR_SUCCESS && pdwDisposition ? *pdwDisposition : 0)));
    return status;
}

LONG WINAPI HelperOpenKey(HKEY hKey, LPCWSTR pszSubKey, DWORD dwOptions, REGSAM samDesired,
                          PHKEY phkResult) {
    LONG status = RegOpenKeyExW(hKey, pszSubKey, dwOptions, samDesired, phkResult);
    Record("ordinal=4" + HandleField("root", hKey) + TextField("subkey", pszSubKey) +
           Field("options", Hex(dwOptions)) + Field("sam", Hex(samDesired)) +
           Field("status", std::to_string(status)) +
           HandleField("key", status == ERROR_SUCCESS ? *phkResult : nullptr));
    return status;
}

LONG WINAPI HelperCloseKey(HKEY hKey) {
    LONG status = RegCloseKey(hKey);
    Record("ordinal=7" + HandleField("key", hKey) + Field("status", std::to_string(status)));
    return status;
}

// The library's other entry points; nothing of them is used.
#define HELPER_NOP(n)                                                                              \
    LONG WINAPI HelperNop##n(void) {                                                               \
        return 0;                                                                                  \
    }
HELPER_NOP(1)
HELPER_NOP(3)
HELPER_NOP(5)
HELPER_NOP(6)
HELPER_NOP(8)
HELPER_NOP(9)
HELPER_NOP(10)
HELPER_NOP(11)
HELPER_NOP(12)
HELPER_NOP(13)
HELPER_NOP(14)
HELPER_NOP(15)
HELPER_NOP(16)
HELPER_NOP(17)
HELPER_NOP(18)
HELPER_NOP(19)
HELPER_NOP(20)

} // extern "C"
