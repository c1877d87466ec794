/*
 * Reads a driver's setup data file into two lists. REGPATH lines give path ids for keys below
 * HKEY_LOCAL_MACHINE, and REGENTER lines give string or number values under a path id. A load
 * finds the driver's files, reads the path list, and reads the value list only when some paths
 * were found; unless both lists end up non-empty, both are emptied. Entries are constructed in
 * m_Arena, so deleting them only runs their destructors. FindValue goes from a key path to its
 * path id, then to the first value with that id and name.
 */
#include "driverdata/SetupData.h"

#include "driverdata/DriverFiles.h"
#include "driverdata/DrvValues.h"
#include "driverdata/OsVersion.h"
#include "driverdata/RegEntry.h"
#include "driverdata/SetupDataFile.h"
#include "driverdata/TraceText.h"
#include "driverdata/ValueText.h"

#include <algorithm>
#include <climits>
#include <memory>
#include <new>

namespace {

const wchar_t kInstall[] = L"Install";
const wchar_t kMachinePrefix[] = L"HKEY_LOCAL_MACHINE\\";

// Field nIndex of a value, trimmed, into strField (whose storage is reused).
void TrimmedField(const std::wstring& strValue, int nIndex, std::wstring& strField) {
    CSetupDataFile::GetField(strValue, nIndex, strField);
    TrimSpace(strField);
}

// Letters count from 10 in either case, so 'f' and 'F' are 15 and 'z' is 35; 99 marks any other
// character and lies above every base used here.
int DigitValue(wchar_t ch) {
    if (ch >= L'0' && ch <= L'9')
        return ch - L'0';
    if (ch >= L'a' && ch <= L'z')
        return ch - L'a' + 10;
    if (ch >= L'A' && ch <= L'Z')
        return ch - L'A' + 10;
    return 99;
}

// The usual string-to-long reading from nPos on: blanks, a sign, digits of the base (after an
// optional "0x" in base 16); clamped to 32 bits.
LONG ParseLong(const std::wstring& strText, size_t nPos, int nBase) {
    size_t i = nPos;
    while (i < strText.size() && IsTrimSpace(strText[i]))
        ++i;
    bool fNegative = false;
    if (i < strText.size() && (strText[i] == L'+' || strText[i] == L'-'))
        fNegative = strText[i++] == L'-';
    // The prefix is skipped only when a hex digit follows it, so "0x" alone reads the digit 0 and
    // stops at the 'x'.
    if (nBase == 16 && i + 2 < strText.size() && strText[i] == L'0' &&
        (strText[i + 1] == L'x' || strText[i + 1] == L'X') && DigitValue(strText[i + 2]) < 16)
        i += 2;
    // Accumulation stops at LONG_MAX + 1, so the loop cannot overflow, and "-2147483648" still
    // ends at LONG_MIN after negation, while the positive "2147483648" clamps to LONG_MAX.
    const long long nLimit = static_cast<long long>(LONG_MAX) + 1;
    long long nValue = 0;
    for (; i < strText.size() && DigitValue(strText[i]) < nBase; ++i)
        nValue = std::min(nValue * nBase + DigitValue(strText[i]), nLimit);
    if (fNegative)
        nValue = -nValue;
    return static_cast<LONG>(std::max<long long>(LONG_MIN, std::min<long long>(LONG_MAX, nValue)));
}

LONG ParseNumber(const std::wstring& strData) {
    // Only a leading "0x" selects base 16, read from position 2, so "0x1F" gives 31; "-0x10" reads
    // as decimal and stops at the 'x', giving 0.
    if (strData.size() >= 2 && strData[0] == L'0' && (strData[1] == L'x' || strData[1] == L'X'))
        return ParseLong(strData, 2, 16);
    return ParseLong(strData, 0, 10);
}

bool IsStringData(const std::wstring& strData) {
    // Data counts as text when it names a directory macro or is wrapped in double quotes; anything
    // else becomes a number. strData must not be empty, which ParseEnterLine checks first.
    return ContainsNoCase(strData, L"DRIVERDIR") || ContainsNoCase(strData, L"SYSTEMDIR") ||
           (strData.front() == L'"' && strData.back() == L'"');
}

// Fields read in one pass; a line with more tags reads the rest one by one.
constexpr int kSplitFields = 8;

// Tags from field 3 on, up to the first empty one; no tags apply everywhere.
bool AppliesHere(const std::wstring& strValue, const OSVERSIONINFOW& version, std::wstring* pFields,
                 std::wstring& strTag) {
    // Tags start at field 3, after path id, value name and data. The first kSplitFields fields are
    // already split and trimmed; tags beyond them are read one at a time into strTag. With tags
    // "A" and "B" and an empty fifth field, the line applies if A or B matches and is dropped
    // otherwise.
    if (pFields[3].empty())
        return true;
    for (int i = 3;; ++i) {
        // strField may be bound to strTag before TrimmedField fills it; as a reference it sees the
        // new text.
        const std::wstring& strField = i < kSplitFields ? pFields[i] : strTag;
        if (i >= kSplitFields)
            TrimmedField(strValue, i, strTag);
        if (strField.empty())
            return false;
        if (MatchOsTag(strField, version))
            return true;
    }
}

// A REGPATH line's entry in the arena, or null when the line is not usable.
CRegPathEntry* ParsePathLine(const std::wstring& strValue, std::pmr::memory_resource* pArena) {
    std::wstring strPathId, strKeyPath;
    TrimmedField(strValue, 0, strPathId);
    TrimmedField(strValue, 1, strKeyPath);
    UnquoteInPlace(strKeyPath);
    // The search is case-sensitive and the prefix may lie anywhere: it and everything before it
    // are cut, so "X\HKEY_LOCAL_MACHINE\SOFTWARE\A" keeps "SOFTWARE\A".
    size_t nPrefix = strKeyPath.find(kMachinePrefix);
    if (nPrefix == std::wstring::npos)
        return nullptr;
    strKeyPath.erase(0, nPrefix + wcslen(kMachinePrefix));
    if (strPathId.empty() || strKeyPath.empty())
        return nullptr;
    // The arena operator new returns null instead of throwing, and that null goes back to the
    // caller just like an unusable line.
    auto* pEntry = new (pArena) CRegPathEntry(pArena);
    if (pEntry != nullptr) {
        pEntry->m_strPathId.assign(strPathId);
        pEntry->m_strKeyPath.assign(strKeyPath);
    }
    return pEntry;
}

// What reading REGENTER lines needs: the platform, asked once per read, and scratch strings
// that only lend their storage.
struct EnterLineScratch {
    OSVERSIONINFOW version;
    std::wstring fields[kSplitFields]; // trimmed
    std::wstring strTag, strExpanded;
};

// Fills a REGENTER line's entry; false when the line is dropped.
bool ParseEnterLine(const std::wstring& strValue, const std::wstring& strDriverDir,
                    CRegEnterEntry* pEntry, EnterLineScratch& s) {
    CSetupDataFile::GetFields(strValue, s.fields, kSplitFields);
    for (std::wstring& strField : s.fields)
        TrimSpace(strField);
    const std::wstring& strPathId = s.fields[0];
    std::wstring& strValueName = s.fields[1];
    UnquoteInPlace(strValueName);
    const std::wstring& strData = s.fields[2];
    if (strPathId.empty() || strValueName.empty() || strData.empty())
        return false;
    // Type and value are written before the platform check, so a dropped line may leave them set
    // in the reused entry; the next usable line overwrites every field.
    if (IsStringData(strData)) {
        ExpandDirMacro(strData, strDriverDir, s.strExpanded);
        if (s.strExpanded.empty())
            return false;
        pEntry->m_dwType = REG_SZ;
        pEntry->m_dwValue = 0;
        pEntry->m_strValue.assign(s.strExpanded);
    } else {
        pEntry->m_dwType = REG_DWORD;
        pEntry->m_dwValue = ParseNumber(strData);
        pEntry->m_strValue.clear();
    }
    // The platform check comes after the data checks, so a line with empty data is dropped
    // whatever its tags say.
    if (!AppliesHere(strValue, s.version, s.fields, s.strTag))
        return false;
    pEntry->m_strPathId.assign(strPathId);
    pEntry->m_strValueName.assign(strValueName);
    return true;
}

bool SameValue(const CRegEnterEntry* a, const CRegEnterEntry* b) {
    return a->m_strPathId == b->m_strPathId && a->m_strValueName == b->m_strValueName;
}

} // namespace

CSetupData::~CSetupData() {
    RemoveAll();
}

void CSetupData::RemoveAll() {
    m_PathList.RemoveAllAndDelete();
    m_EnterList.RemoveAllAndDelete();
}

// Only the entries are destroyed; m_Arena is not released, so memory from earlier loads stays
// until the object goes away.
int CSetupData::LoadByPrinter(const std::wstring& strPrinterName) {
    RemoveAll();
    DriverFiles files;
    FindFilesByPrinter(strPrinterName, &files);
    return LoadFrom(SetupDataPathOf(files), files.strDir);
}

int CSetupData::LoadByDriver(const std::wstring& strDriverName) {
    RemoveAll();
    DriverFiles files;
    FindFilesByDriver(strDriverName, &files);
    return LoadFrom(SetupDataPathOf(files), files.strDir);
}

int CSetupData::LoadFrom(const std::wstring& strSetupDataPath, const std::wstring& strDriverDir) {
    if (!strSetupDataPath.empty()) {
        std::unique_ptr<CSetupDataFile> pFile(new (std::nothrow) CSetupDataFile);
        if (pFile && pFile->Load(strSetupDataPath) && ReadPathList(*pFile) == 1)
            ReadEnterListInDir(strDriverDir, *pFile);
    }
    // Both lists must hold entries, so a file with paths but no usable values loads as 0 and keeps
    // nothing.
    if (m_PathList.IsEmpty() || m_EnterList.IsEmpty()) {
        RemoveAll();
        return 0;
    }
    return 1;
}

int CSetupData::ReadPathList(CSetupDataFile& file) {
    m_PathList.RemoveAllAndDelete();
    if (file.FindSection(kInstall)) {
        CSafePtrList::CAppender list(m_PathList);
        std::wstring strValue;
        while (file.FindKey(L"REGPATH", strValue)) {
            CRegPathEntry* pEntry = ParsePathLine(strValue, &m_Arena);
            if (pEntry == nullptr)
                continue;
            if (!list.Append(pEntry)) {
                delete pEntry;
                break;
            }
        }
    }
    // The trace text is built only while a trace window exists.
    if (g_hTraceWnd != nullptr)
        AppendTraceText(FormatPathTrace(m_PathList));
    return m_PathList.IsEmpty() ? 0 : 1;
}

int CSetupData::ReadEnterList(const std::wstring& strPrinterName, CSetupDataFile& file) {
    DriverFiles files;
    FindFilesByPrinter(strPrinterName, &files);
    return ReadEnterListInDir(files.strDir, file);
}

int CSetupData::ReadEnterListByDriver(const std::wstring& strDriverName, CSetupDataFile& file) {
    DriverFiles files;
    FindFilesByDriver(strDriverName, &files);
    return ReadEnterListInDir(files.strDir, file);
}

int CSetupData::ReadEnterListInDir(const std::wstring& strDriverDir, CSetupDataFile& file) {
    m_EnterList.RemoveAllAndDelete();
    if (strDriverDir.empty())
        return 0;
    if (file.FindSection(kInstall)) {
        CSafePtrList::CAppender list(m_EnterList);
        std::wstring strValue;
        EnterLineScratch scratch;
        // The platform is asked once for the whole section, and every line's tag check shares it.
        scratch.version = {};
        QueryOsVersion(&scratch.version);
        // One entry is filled line after line until a line is usable, then handed to the list.
        std::unique_ptr<CRegEnterEntry> pEntry;
        while (file.FindKey(L"REGENTER", strValue)) {
            // A new entry is made only after the previous one has gone into the list; after a
            // dropped line, the same entry is filled again by the next line.
            if (!pEntry)
                pEntry.reset(new (&m_Arena) CRegEnterEntry(&m_Arena));
            if (!pEntry)
                break;
            if (!ParseEnterLine(strValue, strDriverDir, pEntry.get(), scratch))
                continue;
            auto* pLast = static_cast<CRegEnterEntry*>(list.Tail());
            // Only the tail is compared, case-sensitively by id and name. A value that repeats the
            // line right before it replaces that line, while a repeat with other lines in between
            // stays as a second entry, which FindValue never reaches.
            if (pLast != nullptr && SameValue(pLast, pEntry.get()))
                list.DeleteTail();
            // When the append fails, pEntry still owns the entry, and the unique_ptr runs its
            // destructor on leaving scope; the memory stays in the arena.
            if (!list.Append(pEntry.get()))
                break;
            pEntry.release();
        }
    }
    if (g_hTraceWnd != nullptr)
        AppendTraceText(FormatEnterTrace(m_EnterList));
    return m_EnterList.IsEmpty() ? 0 : 1;
}

std::wstring CSetupData::FindValue(const std::wstring& strKeyPath,
                                   const std::wstring& strValueName) {
    auto* pPath = static_cast<CRegPathEntry*>(m_PathList.FindFirst([&](CListEntry* p) {
        return EqualsNoCase(static_cast<CRegPathEntry*>(p)->m_strKeyPath, strKeyPath);
    }));
    if (pPath == nullptr)
        return std::wstring();
    auto* pEnter = static_cast<CRegEnterEntry*>(m_EnterList.FindFirst([&](CListEntry* p) {
        auto* pCandidate = static_cast<CRegEnterEntry*>(p);
        return EqualsNoCase(pCandidate->m_strPathId, pPath->m_strPathId) &&
               EqualsNoCase(pCandidate->m_strValueName, strValueName);
    }));
    // A matching number value gives an empty string just as no match does; the search does not go
    // on to a later entry of the same name.
    if (pEnter == nullptr || pEnter->m_dwType != REG_SZ)
        return std::wstring();
    return std::wstring(pEnter->m_strValue);
}
