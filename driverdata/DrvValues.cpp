// The value services of the driver information: directory macros and platform tags.
#include "driverdata/DrvInfo.h"

#include "driverdata/OsVersion.h"
#include "driverdata/ValueText.h"

#include <windows.h>
#include <vector>

namespace {

std::wstring SystemDirectory() {
    UINT nChars = GetSystemDirectoryW(nullptr, 0);
    if (nChars == 0)
        return std::wstring();
    std::vector<WCHAR> buf(nChars + 1, L'\0');
    UINT nGot = GetSystemDirectoryW(buf.data(), nChars + 1);
    if (nGot == 0 || nGot > nChars)
        return std::wstring();
    return std::wstring(buf.data(), nGot);
}

// The macro that value holds (driver folder first), its directory, and where it ends.
bool FindMacro(const std::wstring& strValue, const std::wstring& strDriverDir,
               const std::wstring& strSystemDir, std::wstring* pDir, size_t* pEnd) {
    static const wchar_t kDriverDir[] = L"DRIVERDIR";
    static const wchar_t kSystemDir[] = L"SYSTEMDIR";
    size_t nPos = strValue.find(kDriverDir);
    if (nPos != std::wstring::npos) {
        *pDir = strDriverDir;
        *pEnd = nPos + wcslen(kDriverDir);
        return true;
    }
    nPos = strValue.find(kSystemDir);
    if (nPos != std::wstring::npos) {
        *pDir = strSystemDir;
        *pEnd = nPos + wcslen(kSystemDir);
        return true;
    }
    return false;
}

} // namespace

std::wstring ExpandDirMacro(const std::wstring& strValue, const std::wstring& strDriverDir) {
    if (strValue.empty() || strDriverDir.empty())
        return std::wstring();
    const std::wstring strSystemDir = SystemDirectory();
    const std::wstring strUpper = ToUpperAscii(strValue);
    std::wstring strResult;
    if (strUpper == L"DRIVERDIR")
        strResult = strDriverDir;
    else if (strUpper == L"SYSTEMDIR")
        strResult = strSystemDir;
    if (!strResult.empty())
        return strResult;

    std::wstring strMacroDir;
    size_t nEnd = 0;
    if (!FindMacro(strValue, strDriverDir, strSystemDir, &strMacroDir, &nEnd))
        return UnquoteValue(strValue);
    // Only "macro+rest" names a file below the macro's folder.
    if (nEnd >= strValue.size() || strValue[nEnd] != L'+')
        return std::wstring();
    std::wstring strRest = UnquoteValue(strValue.substr(nEnd + 1));
    TrimSpace(strRest);
    if (strRest.empty())
        return std::wstring();
    return strMacroDir + strRest;
}

int MatchOsTag(const std::wstring& strTag) {
    const std::wstring strUpper = ToUpperAscii(strTag);
    if (strUpper.empty() || strUpper == L"ALL")
        return 1;
#ifdef _WIN64
    const bool f64 = true;
#else
    const bool f64 = false;
#endif
    if (strUpper == L"BUILD64")
        return f64 ? 1 : 0;
    if (strUpper == L"BUILD32")
        return f64 ? 0 : 1;

    OSVERSIONINFOW version = {};
    QueryOsVersion(&version);
    const bool fNT = version.dwPlatformId == VER_PLATFORM_WIN32_NT;
    const DWORD nMajor = version.dwMajorVersion, nMinor = version.dwMinorVersion;
    if (strUpper == L"WIN9X")
        return version.dwPlatformId == VER_PLATFORM_WIN32_WINDOWS ? 1 : 0;
    if (strUpper == L"WINNT")
        return fNT ? 1 : 0;
    if (strUpper == L"WINNT40")
        return fNT && nMajor == 4 ? 1 : 0;
    if (strUpper == L"WIN2000")
        return fNT && nMajor >= 5 ? 1 : 0;
    if (strUpper == L"WIN2KLATER")
        return fNT && ((nMajor == 5 && nMinor >= 1) || nMajor >= 6) ? 1 : 0;
    return 0;
}
