// The value services of the driver information: directory macros and platform tags.
#include "driverdata/DrvValues.h"

#include "driverdata/OsVersion.h"
#include "driverdata/ValueText.h"

#include <windows.h>
#include <vector>

namespace {

// The system folder, whatever its length; empty when it cannot be had.
std::wstring SystemDirectory() {
    WCHAR szDir[MAX_PATH];
    UINT nChars = GetSystemDirectoryW(szDir, MAX_PATH);
    if (nChars < MAX_PATH)
        return std::wstring(szDir, nChars);
    std::vector<WCHAR> buf(nChars + 1, L'\0');
    UINT nGot = GetSystemDirectoryW(buf.data(), nChars + 1);
    if (nGot == 0 || nGot > nChars)
        return std::wstring();
    return std::wstring(buf.data(), nGot);
}

const wchar_t kDriverDir[] = L"DRIVERDIR";
const wchar_t kSystemDir[] = L"SYSTEMDIR";
constexpr size_t kMacroLength = 9; // both macros

// Where the first macro that the value holds (the driver folder's first) ends, or npos.
size_t FindMacroEnd(const std::wstring& strValue, bool* pfDriverDir) {
    size_t nPos = strValue.find(kDriverDir);
    *pfDriverDir = nPos != std::wstring::npos;
    if (nPos == std::wstring::npos)
        nPos = strValue.find(kSystemDir);
    return nPos == std::wstring::npos ? nPos : nPos + kMacroLength;
}

// "BUILD64" and "BUILD32" name the bitness that this program was built for.
bool IsBuild64() {
    return sizeof(void*) == 8;
}

} // namespace

std::wstring ExpandDirMacro(const std::wstring& strValue, const std::wstring& strDriverDir) {
    if (strValue.empty() || strDriverDir.empty())
        return std::wstring();
    if (EqualsNoCase(strValue, kDriverDir))
        return strDriverDir;
    if (EqualsNoCase(strValue, kSystemDir)) {
        std::wstring strSystemDir = SystemDirectory();
        if (!strSystemDir.empty())
            return strSystemDir;
    }

    bool fDriverDir = false;
    size_t nEnd = FindMacroEnd(strValue, &fDriverDir);
    if (nEnd == std::wstring::npos)
        return UnquoteValue(strValue);
    // Only "macro+rest" names a file below the macro's folder.
    if (nEnd >= strValue.size() || strValue[nEnd] != L'+')
        return std::wstring();
    std::wstring strRest(strValue, nEnd + 1);
    UnquoteInPlace(strRest);
    TrimSpace(strRest);
    if (strRest.empty())
        return std::wstring();
    return (fDriverDir ? strDriverDir : SystemDirectory()) + strRest;
}

int MatchOsTag(const std::wstring& strTag) {
    if (strTag.empty() || EqualsNoCase(strTag, L"ALL"))
        return 1;
    if (EqualsNoCase(strTag, L"BUILD64"))
        return IsBuild64() ? 1 : 0;
    if (EqualsNoCase(strTag, L"BUILD32"))
        return IsBuild64() ? 0 : 1;

    OSVERSIONINFOW version = {};
    QueryOsVersion(&version);
    const bool fNT = version.dwPlatformId == VER_PLATFORM_WIN32_NT;
    const DWORD nMajor = version.dwMajorVersion, nMinor = version.dwMinorVersion;
    bool fMatch = false;
    if (EqualsNoCase(strTag, L"WIN9X"))
        fMatch = version.dwPlatformId == VER_PLATFORM_WIN32_WINDOWS;
    else if (EqualsNoCase(strTag, L"WINNT"))
        fMatch = fNT;
    else if (EqualsNoCase(strTag, L"WINNT40"))
        fMatch = fNT && nMajor == 4;
    else if (EqualsNoCase(strTag, L"WIN2000"))
        fMatch = fNT && nMajor >= 5;
    else if (EqualsNoCase(strTag, L"WIN2KLATER"))
        fMatch = fNT && ((nMajor == 5 && nMinor >= 1) || nMajor >= 6);
    return fMatch ? 1 : 0;
}
