/*
 * Chooses a language section of the data file and reads settings from it. The "Language" section
 * lists lines of the form section=primary,sub in hex. ReadLanguageTable splits them,
 * MatchLanguageEntry picks one for a language ID, and SelectLanguageSection accepts a pick only
 * when its ResDll file exists beside the data file. It tries the user's language, then US English,
 * then the first entry with an existing file. Section names come back through a byte-sized buffer,
 * and a return of -4 reports the size needed.
 */
#include "settings/LanguageTable.h"

#include "common/StrUtil.h"
#include "settings/FileExists.h"
#include "settings/UserLanguage.h"

#include <new>

namespace {

const WCHAR kLanguageSection[] = L"Language";
const WCHAR kResDllKey[] = L"ResDll";
constexpr DWORD kSectionStep = 130;
constexpr LANGID kUsEnglish = 0x409;
constexpr WORD kEnglishPrimary = 9;

// Reads the table in file order; 0, or -3 when memory runs out.
int ReadLanguageTable(const WCHAR* pszDataFile, std::vector<LanguageEntry>& entries) {
    try {
        entries.clear();
        std::wstring text;
        DWORD cch = 0;
        DWORD cchRead = 0;
        do {
            cch += kSectionStep;
            text.assign(cch, L'\0');
            // GetPrivateProfileSectionW returns the size minus two when the section does not fit,
            // so the buffer grows by one step and the section is read again: a return of 128 from
            // 130 means retrying with 260.
            cchRead = GetPrivateProfileSectionW(kLanguageSection, &text[0], cch, pszDataFile);
        } while (cchRead == cch - 2);
        size_t start = 0;
        for (size_t i = 0; i < cchRead; ++i) {
            if (text[i] == L'\0') {
                entries.push_back(ParseLanguageEntry(text.substr(start, i - start)));
                start = i + 1;
            }
        }
        return 0;
    } catch (const std::bad_alloc&) {
        return -3;
    }
}

// Copies the name when the capacity (bytes) holds it with its terminator.
int CopySectionName(WCHAR* pszOut, DWORD* pcbOut, const std::wstring& strName) {
    // Example: "ENG" needs (3 + 1) * 2 = 8 bytes.
    DWORD cbNeeded = static_cast<DWORD>((strName.size() + 1) * sizeof(WCHAR));
    if (*pcbOut < cbNeeded) {
        *pcbOut = cbNeeded;
        return -4;
    }
    return SafeCopy(pszOut, *pcbOut / sizeof(WCHAR), strName.c_str()) ? 0 : -1;
}

// Folder part of the data file's path with its backslash. A bare file name is where the INI
// reader finds it: in the Windows folder.
std::wstring DataFileFolder(const WCHAR* pszDataFile) {
    const WCHAR* pszSlash = wcsrchr(pszDataFile, L'\\');
    if (pszSlash != nullptr)
        return std::wstring(pszDataFile, pszSlash + 1);
    WCHAR szWindows[TRAY_MAX_PATH];
    UINT cch = GetWindowsDirectoryW(szWindows, TRAY_MAX_PATH);
    // Zero means failure, and a count at or above the capacity means the buffer was too small.
    if (cch == 0 || cch >= TRAY_MAX_PATH)
        return std::wstring();
    return std::wstring(szWindows, cch) + L"\\";
}

// Length of the section's "ResDll" name when that file exists beside the data file, else 0.
int ResDllExists(const WCHAR* pszSection, const WCHAR* pszDataFile) {
    if (pszSection[0] == L'\0')
        return 0;
    WCHAR szName[TRAY_MAX_PATH];
    DWORD cch =
        GetPrivateProfileStringW(pszSection, kResDllKey, L"", szName, TRAY_MAX_PATH, pszDataFile);
    if (cch == 0)
        return 0;
    WCHAR szPath[TRAY_MAX_PATH];
    std::wstring strFolder = DataFileFolder(pszDataFile);
    // ResDll names are resolved against the data file's folder, not the current folder.
    if (strFolder.empty() ||
        !SafeFormat(szPath, TRAY_MAX_PATH, L"%ls%ls", strFolder.c_str(), szName))
        return 0;
    // The name's length doubles as the positive success value of SelectLanguageSection.
    return FileExists(szPath) ? static_cast<int>(cch) : 0;
}

// The first section in table order whose resource library exists.
int PickFirstExisting(WCHAR* pszOut, DWORD* pcbOut, const WCHAR* pszDataFile) {
    std::vector<LanguageEntry> entries;
    int result = ReadLanguageTable(pszDataFile, entries);
    if (result != 0)
        return result;
    for (const LanguageEntry& entry : entries)
        if (ResDllExists(entry.strSection.c_str(), pszDataFile))
            return CopySectionName(pszOut, pcbOut, entry.strSection);
    // When no section has an existing file, the result is an empty name, still with result 0.
    return CopySectionName(pszOut, pcbOut, std::wstring());
}

// The text from start up to stop (npos: to the end).
std::wstring Between(const std::wstring& strLine, size_t start, size_t stop) {
    // substr takes a length, so the stop index is turned into stop - start.
    return strLine.substr(start, stop == std::wstring::npos ? stop : stop - start);
}

} // namespace

// Reads hex digits and skips any other character; only the last four digits survive the 16-bit
// shifts. "0x09" gives 9 ('x' is skipped) and "12345" gives 0x2345.
WORD HexValue(const std::wstring& strText) {
    WORD value = 0;
    for (WCHAR ch : strText) {
        int digit = -1;
        if (ch >= L'0' && ch <= L'9')
            digit = ch - L'0';
        else if (ch >= L'A' && ch <= L'F')
            digit = ch - L'A' + 10;
        else if (ch >= L'a' && ch <= L'f')
            digit = ch - L'a' + 10;
        if (digit >= 0)
            value = static_cast<WORD>((value << 4) | digit);
    }
    return value;
}

LanguageEntry ParseLanguageEntry(const std::wstring& strLine) {
    LanguageEntry entry;
    // Without "=", the whole line is the section and both language fields stay empty; without a
    // comma, only the sub field stays empty.
    size_t equals = strLine.find(L'=');
    entry.strSection = strLine.substr(0, equals);
    if (equals == std::wstring::npos)
        return entry;
    size_t comma = strLine.find(L',', equals + 1);
    entry.strPrimary = Between(strLine, equals + 1, comma);
    if (comma == std::wstring::npos)
        return entry;
    entry.strSub = Between(strLine, comma + 1, strLine.find(L',', comma + 1));
    return entry;
}

size_t MatchLanguageEntry(const std::vector<LanguageEntry>& entries, LANGID langId) {
    const WORD primary = PRIMARYLANGID(langId);
    const WORD sub = SUBLANGID(langId);
    size_t primaryMatch = entries.size();
    size_t english = entries.size();
    for (size_t i = 0; i < entries.size(); ++i) {
        WORD entryPrimary = HexValue(entries[i].strPrimary);
        // Priority: an exact primary and sub match, then the first primary match, then the first
        // English entry, then entry 0.
        if (entryPrimary == primary) {
            if (HexValue(entries[i].strSub) == sub)
                return i;
            if (primaryMatch == entries.size())
                primaryMatch = i;
        } else if (entryPrimary == kEnglishPrimary && english == entries.size()) {
            english = i;
        }
    }
    if (primaryMatch != entries.size())
        return primaryMatch;
    return english != entries.size() ? english : 0;
}

int PickLanguageEntry(WCHAR* pszOut, DWORD* pcbOut, const WCHAR* pszDataFile, LANGID langId) {
    if (pszOut == nullptr || pcbOut == nullptr || pszDataFile == nullptr)
        return -1;
    // The output is cleared only when it has room for at least one WCHAR.
    if (*pcbOut >= sizeof(WCHAR))
        pszOut[0] = L'\0';
    std::vector<LanguageEntry> entries;
    int result = ReadLanguageTable(pszDataFile, entries);
    if (result != 0)
        return result;
    if (entries.empty())
        return CopySectionName(pszOut, pcbOut, std::wstring());
    return CopySectionName(pszOut, pcbOut, entries[MatchLanguageEntry(entries, langId)].strSection);
}

int SelectLanguageSection(WCHAR* pszOut, DWORD* pcbOut, const WCHAR* pszDataFile) {
    if (pszOut == nullptr || pcbOut == nullptr || pszDataFile == nullptr || pszDataFile[0] == L'\0')
        return -1;
    const DWORD cbCapacity = *pcbOut;
    for (LANGID langId : {QueryUserLangId(), kUsEnglish}) {
        *pcbOut = cbCapacity;
        int result = PickLanguageEntry(pszOut, pcbOut, pszDataFile, langId);
        // Negative results (bad input, no memory, or -4 for too small) end the search at once.
        if (result < 0)
            return result;
        // A section is accepted only if its ResDll file exists, and the returned value is the
        // length of that file's name.
        int cchResDll = ResDllExists(pszOut, pszDataFile);
        if (cchResDll > 0)
            return cchResDll;
    }
    *pcbOut = cbCapacity;
    // Neither language has a usable library, so the first table entry with one wins; otherwise the
    // section is empty.
    return PickFirstExisting(pszOut, pcbOut, pszDataFile);
}

int ReadLanguageSetting(const WCHAR* pszKey, WCHAR* pszOut, DWORD cbOut, const WCHAR* pszDataFile) {
    if (pszOut == nullptr || cbOut < sizeof(WCHAR))
        return -1;
    pszOut[0] = L'\0';
    if (pszKey == nullptr || pszKey[0] == L'\0')
        return -1;
    WCHAR szSection[TRAY_MAX_PATH];
    DWORD cbSection = sizeof(szSection);
    // An empty section means no language has a library, so nothing is read.
    if (SelectLanguageSection(szSection, &cbSection, pszDataFile) < 0 || szSection[0] == L'\0')
        return -1;
    // cbOut is in bytes, but the INI reader takes a count of characters.
    DWORD cch = GetPrivateProfileStringW(szSection, pszKey, L"", pszOut, cbOut / sizeof(WCHAR),
                                         pszDataFile);
    return cch == 0 ? -1 : 0;
}
