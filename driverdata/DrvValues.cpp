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
    // GetSystemDirectoryW returns the length copied, or the size needed including the terminator
    // when MAX_PATH is too small; a failure returns 0, which gives an empty string here.
    UINT nChars = GetSystemDirectoryW(szDir, MAX_PATH);
    if (nChars < MAX_PATH)
        return std::wstring(szDir, nChars);
    std::vector<WCHAR> buf(nChars + 1, L'\0');
    UINT nGot = GetSystemDirectoryW(buf.data(), nChars + 1);
    // A count above nChars means the folder grew between the two calls.
    if (nGot == 0 || nGot > nChars)
        return std::wstring();
    return std::wstring(buf.data(), nGot);
}

const wchar_t kDriverDir[] = L"DRIVERDIR";
const wchar_t kSystemDir[] = L"SYSTEMDIR";
constexpr size_t kMacroLength = 9; // both macros

// Where the first macro that the value holds (the driver folder's first) ends, or npos.
size_t FindMacroEnd(const std::wstring& strValue, bool* pfDriverDir) {
    // This is a case-sensitive search, unlike the whole-value tests in ExpandDirMacro; in
    // "DRIVERDIR+x.ini" the macro ends at 9, where the '+' stands.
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
    std::wstring strOut;
    ExpandDirMacro(strValue, strDriverDir, strOut);
    return strOut;
}

void ExpandDirMacro(const std::wstring& strValue, const std::wstring& strDriverDir,
                    std::wstring& strOut) {
    strOut.clear();
    // With no driver folder every value expands to empty, SYSTEMDIR included.
    if (strValue.empty() || strDriverDir.empty())
        return;
    if (EqualsNoCase(strValue, kDriverDir)) {
        strOut.assign(strDriverDir);
        return;
    }
    if (EqualsNoCase(strValue, kSystemDir)) {
        strOut = SystemDirectory();
        if (!strOut.empty())
            return;
    }

    // When the system folder cannot be had, "SYSTEMDIR" falls through to here: the search ends at
    // the value's end, and the output stays empty.
    bool fDriverDir = false;
    size_t nEnd = FindMacroEnd(strValue, &fDriverDir);
    if (nEnd == std::wstring::npos) {
        strOut.assign(strValue);
        UnquoteInPlace(strOut);
        return;
    }
    // Only "macro+rest" names a file below the macro's folder.
    if (nEnd >= strValue.size() || strValue[nEnd] != L'+')
        return;
    // The rest, unquoted and then trimmed, follows the folder directly.
    size_t nBegin = nEnd + 1, nStop = strValue.size();
    // A rest made of one lone quote names nothing and leaves the output empty.
    if (nStop - nBegin == 1 && strValue[nBegin] == L'"')
        return;
    if (nStop - nBegin >= 2 && strValue[nBegin] == L'"' && strValue[nStop - 1] == L'"') {
        ++nBegin;
        --nStop;
    }
    while (nBegin < nStop && IsTrimSpace(strValue[nBegin]))
        ++nBegin;
    while (nStop > nBegin && IsTrimSpace(strValue[nStop - 1]))
        --nStop;
    if (nBegin == nStop)
        return;
    // The rest follows the folder with no separator added: with folder "C:\d", DRIVERDIR+"\a.ini"
    // gives "C:\d\a.ini". Text in front of the macro is not carried over, and if the system folder
    // cannot be had, the output is the rest alone.
    if (fDriverDir)
        strOut.assign(strDriverDir);
    else
        strOut = SystemDirectory();
    strOut.append(strValue, nBegin, nStop - nBegin);
}

int MatchOsTag(const std::wstring& strTag) {
    OSVERSIONINFOW version = {};
    QueryOsVersion(&version);
    return MatchOsTag(strTag, version);
}

int MatchOsTag(const std::wstring& strTag, const OSVERSIONINFOW& version) {
    // An empty tag or ALL matches every system.
    if (strTag.empty() || EqualsNoCase(strTag, L"ALL"))
        return 1;
    if (EqualsNoCase(strTag, L"BUILD64"))
        return IsBuild64() ? 1 : 0;
    if (EqualsNoCase(strTag, L"BUILD32"))
        return IsBuild64() ? 0 : 1;

    const bool fNT = version.dwPlatformId == VER_PLATFORM_WIN32_NT;
    const DWORD nMajor = version.dwMajorVersion, nMinor = version.dwMinorVersion;
    bool fMatch = false;
    // An unknown tag gives 0. WIN2000 takes every NT version from 5 on, while WIN2KLATER needs 5.1
    // or later: NT 5.0 matches WIN2000 only, 6.0 matches both, and 4.0 matches WINNT and WINNT40.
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
