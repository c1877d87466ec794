/*
 * Turns a command line into a CCmdLineInfo record. GetOption walks the text one slash option at a
 * time and cuts out its value, SetOption stores each name and value through the two member-pointer
 * tables, and ParseOptions repeats this until GetOption fails. An FU option makes ReadParamFile
 * replace m_szCmdLine with that file's text and parse it over the fields already set. Afterwards
 * CompleteFromPrinter and then CompleteModelID fill in a driver, port and model ID that were not
 * given.
 */
#include "app/CmdLineInfo.h"

#include "common/DbgLog.h"
#include "common/StrUtil.h"
#include "common/TempFile.h"
#include "settings/InstallPath.h"
#include "settings/PrinterInfo.h"

#include <climits>
#include <cwchar>

namespace {

// The scanner collects a name in a buffer of this many units; longer names are cut.
constexpr size_t kNameBuffer = 80;

bool IsDigit(WCHAR ch) {
    return ch >= L'0' && ch <= L'9';
}

// A digit ends a name, so "/NVM5" reads as the name NVM followed by the length 5.
bool EndsName(WCHAR ch) {
    return IsDigit(ch) || ch == L'"' || ch == L'/' || ch == L' ' || ch == L'\t' || ch == L'\r' ||
           ch == L'\n';
}

// Collects the name starting at nFrom into szName (cut to kNameBuffer - 1 units); returns the
// position of the character that ended it.
size_t ReadName(const WCHAR* pszText, size_t cchText, size_t nFrom, WCHAR (&szName)[kNameBuffer]) {
    size_t j = nFrom;
    size_t cch = 0;
    // Characters past the buffer are still skipped, so the returned position is the real end of
    // the name. For example, a 100-character name stores 79 units and returns the position after
    // all 100.
    for (; j < cchText && !EndsName(pszText[j]); ++j)
        if (cch < kNameBuffer - 1)
            szName[cch++] = pszText[j];
    szName[cch] = L'\0';
    return j;
}

size_t FindQuote(const WCHAR* pszText, size_t cchText, size_t nFrom) {
    for (size_t k = nFrom; k < cchText; ++k)
        if (pszText[k] == L'"')
            return k;
    // cchText means no quote follows; GetOption reads that as "no quote found".
    return cchText;
}

// Counts the characters of the first quoted section from nFrom; nQuote receives the position of
// its opening quote. An unclosed section runs to the end of the line or text.
size_t MeasureQuoted(const WCHAR* pszText, size_t cchText, size_t nFrom, size_t& nQuote) {
    nQuote = cchText;
    size_t cch = 0;
    for (size_t k = nFrom; k < cchText; ++k) {
        WCHAR ch = pszText[k];
        if (ch == L'\n')
            break;
        // Before the opening quote, a slash means the next option begins, so this option has no
        // quoted value. After the quote, a slash is an ordinary value character.
        if (nQuote == cchText) {
            if (ch == L'/')
                break;
            if (ch == L'"')
                nQuote = k;
        } else if (ch == L'"') {
            break;
        } else {
            ++cch;
        }
    }
    return cch;
}

bool EndsBareWord(WCHAR ch) {
    return ch == L' ' || ch == L'\t' || ch == L'\r' || ch == L'\n' || ch == L'/' || ch == L'"';
}

// A value written without quotes ("/EF HKCU"): the word after the name and its blanks.
size_t MeasureBareWord(const WCHAR* pszText, size_t cchText, size_t nFrom, size_t& nStart) {
    size_t k = nFrom;
    // Blanks are skipped first, so "/EF   HKCU" sets nStart at H and gives a length of 4.
    while (k < cchText && (pszText[k] == L' ' || pszText[k] == L'\t'))
        ++k;
    nStart = k;
    while (k < cchText && !EndsBareWord(pszText[k]))
        ++k;
    return k - nStart;
}

// Copies cch characters from nFrom (fewer when the text ends first).
void CopyValue(const WCHAR* pszText, size_t cchText, size_t nFrom, size_t cch, WCHAR* pszValue) {
    // When nFrom is past the text, an empty string is written; pszValue needs room for cch + 1
    // units.
    size_t cchAvail = nFrom < cchText ? cchText - nFrom : 0;
    size_t cchCopy = cch < cchAvail ? cch : cchAvail;
    wmemcpy(pszValue, pszText + nFrom, cchCopy);
    pszValue[cchCopy] = L'\0';
}

// A signed decimal number: leading blanks skipped, reading stops at the first non-digit,
// clamped to the range of int.
int ReadDecimal(const WCHAR* pszText) {
    while (*pszText == L' ' || *pszText == L'\t')
        ++pszText;
    bool fNegative = *pszText == L'-';
    if (*pszText == L'-' || *pszText == L'+')
        ++pszText;
    long long nValue = 0;
    for (; IsDigit(*pszText); ++pszText) {
        nValue = nValue * 10 + (*pszText - L'0');
        // The clamp is at INT_MAX + 1, not INT_MAX, so "-2147483648" and longer negatives give
        // INT_MIN, while positives are cut to INT_MAX below; "12ab" gives 12 and an empty text
        // gives 0.
        if (nValue > static_cast<long long>(INT_MAX) + 1)
            nValue = static_cast<long long>(INT_MAX) + 1;
    }
    if (fNegative)
        return static_cast<int>(-nValue);
    return nValue > INT_MAX ? INT_MAX : static_cast<int>(nValue);
}

std::wstring TempFolderOrCurrent() {
    WCHAR szFolder[TRAY_MAX_PATH] = L"";
    DWORD cch = GetTempPathW(TRAY_MAX_PATH, szFolder);
    // GetTempPathW returns the needed size when the buffer is too small. ".\\" then makes a joined
    // file name relative to the current folder.
    if (cch == 0 || cch >= TRAY_MAX_PATH)
        return L".\\";
    return szFolder;
}

struct StringOption {
    const WCHAR* pszName;
    std::wstring CCmdLineInfo::*pMember;
};

struct FlagOption {
    const WCHAR* pszName;
    int CCmdLineInfo::*pMember;
};

// Reset clears every member listed here and SetOption searches this table before the flags, so a
// new string option needs only a row.
const StringOption kStringOptions[] = {
    {L"P", &CCmdLineInfo::m_szPrinterName}, {L"D", &CCmdLineInfo::m_szDriverName},
    {L"O", &CCmdLineInfo::m_szPortName},    {L"M", &CCmdLineInfo::m_szModelID},
    {L"J", &CCmdLineInfo::m_szJ},           {L"NVM", &CCmdLineInfo::m_szNVM},
    {L"T", &CCmdLineInfo::m_szT},           {L"L", &CCmdLineInfo::m_szL},
    {L"N", &CCmdLineInfo::m_szN},           {L"IC", &CCmdLineInfo::m_szIC},
    {L"X", &CCmdLineInfo::m_szX},           {L"PS", &CCmdLineInfo::m_szPS},
    {L"RP", &CCmdLineInfo::m_szRP},
};

const FlagOption kFlagOptions[] = {
    {L"R", &CCmdLineInfo::m_fRemove},  {L"S", &CCmdLineInfo::m_fS},
    {L"U", &CCmdLineInfo::m_fU},       {L"C", &CCmdLineInfo::m_fC},
    {L"E", &CCmdLineInfo::m_fE},       {L"I", &CCmdLineInfo::m_fIconInstall},
    {L"DP", &CCmdLineInfo::m_fDP},     {L"A", &CCmdLineInfo::m_fA},
    {L"PPOP", &CCmdLineInfo::m_fPPOP}, {L"BSR", &CCmdLineInfo::m_fBSR},
    {L"TD", &CCmdLineInfo::m_fTD},
};

} // namespace

CCmdLineInfo::CCmdLineInfo() {
    Reset();
}

CCmdLineInfo::CCmdLineInfo(const WCHAR* pszCmdLine) {
    Reset();
    // A null command line parses as an empty one. The result of ParseCmdLine is not kept here.
    m_szCmdLine = pszCmdLine != nullptr ? pszCmdLine : L"";
    ParseCmdLine();
}

// EF, HWND and SPL have no table row, so their members are cleared by hand; m_szCmdLine is left as
// it is.
void CCmdLineInfo::Reset() {
    for (const StringOption& option : kStringOptions)
        (this->*option.pMember).clear();
    for (const FlagOption& option : kFlagOptions)
        this->*option.pMember = 0;
    m_szTempPath.clear();
    m_szParamFile.clear();
    m_IconFrom = 0;
    m_fSPL = 0;
    m_nHWND = 0;
}

int CCmdLineInfo::ParseValueLength(size_t nStart, size_t& nEnd) {
    nEnd = nStart;
    if (nStart > m_szCmdLine.size())
        return 0;
    // c_str() is terminated, so the scan ends at the end of the text as at any NUL.
    const WCHAR* pszText = m_szCmdLine.c_str();
    int nLength = 0;
    size_t k = nStart;
    for (; pszText[k] != L'\0' && pszText[k] != L'\n' && pszText[k] != L'"' && pszText[k] != L'/';
         ++k) {
        // Non-digits before the stop are skipped and all digits are joined, so " 1 2" gives 12.
        // The value saturates at INT_MAX instead of overflowing.
        if (!IsDigit(pszText[k]))
            continue;
        int nDigit = pszText[k] - L'0';
        nLength = nLength > (INT_MAX - nDigit) / 10 ? INT_MAX : nLength * 10 + nDigit;
    }
    // nEnd is one before the stop character, so GetOption's next step examines that quote or slash
    // itself. For example, in /P "X" with nStart 2, the quote at 3 stops the scan and nEnd is 2.
    if (k > nStart)
        nEnd = k - 1;
    return nLength;
}

int CCmdLineInfo::GetOption(int nIndex, WCHAR* pszName, size_t cchName, WCHAR* pszValue,
                            size_t cchValue) {
    if (pszName == nullptr || cchName == 0 || pszValue == nullptr || cchValue == 0)
        return -1;
    // A missing option therefore returns with both outputs empty.
    pszName[0] = L'\0';
    pszValue[0] = L'\0';
    const WCHAR* pszText = m_szCmdLine.c_str();
    const size_t cchText = wcslen(pszText);
    WCHAR szName[kNameBuffer] = L"";
    size_t i = 0, j = 0, p = 0, n = 0;
    bool fQuoted = false, fFound = false;
    int c = 0;
    while (i < cchText) {
        // A slash inside a quoted section belongs to a value. fQuoted toggles on each quote seen
        // while the last option had no length.
        if (!fQuoted && pszText[i] == L'/') {
            j = ReadName(pszText, cchText, i + 1, szName);
            n = static_cast<size_t>(ParseValueLength(j, p));
            if (c == nIndex) {
                fFound = true;
                break;
            }
            ++c;
            // With a length the scan jumps to the last character of the value.
            i = n > 0 ? p + n + 1 : p;
            // This stops before pszText is indexed when a length jumps to or past the end of the
            // text.
            if (i >= cchText)
                break;
        }
        // The quotes of a length-form value must not toggle fQuoted. In /NVM5"hello" the jump
        // lands on the final o, and the closing quote is passed over because n is 5.
        if (n == 0 && pszText[i] == L'"')
            fQuoted = !fQuoted;
        ++i;
    }
    if (!fFound)
        return -1;

    size_t cchResult = n;
    size_t nQuote = cchText;
    size_t nStart = cchText;
    bool fRead = false;
    // Length form: for /NVM5"hello", p is 4 and n is 5. The first quote after p is at 5, so
    // "hello" is copied from 6 and 5 is returned.
    if (n > 0) {
        fRead = p + n + 1 < cchText;
        if (fRead)
            nQuote = FindQuote(pszText, cchText, p);
    } else {
        // Quoted form: for /P "My Printer", p is the blank at 2 and the quote is at 3, so 10
        // characters are copied from 4.
        cchResult = MeasureQuoted(pszText, cchText, p, nQuote);
        fRead = cchResult > 0 && p + cchResult + 1 < cchText;
        if (nQuote == cchText) {
            // Bare form, used only when no quote opens before a slash or line end: for /EF HKCU,
            // the word HKCU is measured from the name's end j.
            cchResult = MeasureBareWord(pszText, cchText, j, nStart);
            fRead = cchResult > 0;
        }
    }
    if (nQuote != cchText)
        nStart = nQuote + 1;
    // A length with no quote after it, or a value that does not fit cchValue with its terminator,
    // fails the call, and ParseOptions stops at this option.
    if (fRead && ((n > 0 && nQuote == cchText) || cchResult >= cchValue))
        return -1;
    if (fRead)
        CopyValue(pszText, cchText, nStart, cchResult, pszValue);
    // The name, already cut to 79 units, may still not fit cchName; the value is then cleared too.
    if (!SafeCopy(pszName, cchName, szName)) {
        pszValue[0] = L'\0';
        return -1;
    }
    return static_cast<int>(cchResult);
}

// The first matching table row wins. Names in neither table and not EF, HWND or SPL, such as FU,
// are ignored here.
void CCmdLineInfo::SetOption(const WCHAR* pszName, const WCHAR* pszValue) {
    if (pszName == nullptr)
        return;
    const WCHAR* pszText = pszValue != nullptr ? pszValue : L"";
    for (const StringOption& option : kStringOptions)
        if (EqualsNoCaseAscii(pszName, option.pszName)) {
            this->*option.pMember = pszText;
            return;
        }
    for (const FlagOption& option : kFlagOptions)
        if (EqualsNoCaseAscii(pszName, option.pszName)) {
            this->*option.pMember = 1;
            return;
        }
    if (EqualsNoCaseAscii(pszName, L"EF")) {
        // Values other than HKCU and HKLM leave m_IconFrom unchanged.
        if (EqualsNoCaseAscii(pszText, L"HKCU"))
            m_IconFrom = 1;
        else if (EqualsNoCaseAscii(pszText, L"HKLM"))
            m_IconFrom = 2;
    } else if (EqualsNoCaseAscii(pszName, L"HWND")) {
        DbgLog(L"/HWND");
        m_nHWND = ReadDecimal(pszText);
    } else if (EqualsNoCaseAscii(pszName, L"SPL")) {
        DbgLog(L"/SPL");
        m_fSPL = 1;
    }
}

int CCmdLineInfo::ParseCmdLine() {
    // Returns 0 only when a parameter file named by the command line itself cannot be read; the
    // completion steps are then skipped.
    if (!ParseOptions(0))
        return 0;
    CompleteFromPrinter();
    // This runs after CompleteFromPrinter because it needs the driver name. The results of both
    // steps are ignored here.
    CompleteModelID();
    return 1;
}

int CCmdLineInfo::ParseOptions(int nDepth) {
    WCHAR szName[TRAY_MAX_PATH] = L"";
    WCHAR szValue[TRAY_MAX_PATH] = L"";
    bool fParamFile = false;
    // A value that does not fit ends the parsing at that option.
    for (int k = 0; GetOption(k, szName, TRAY_MAX_PATH, szValue, TRAY_MAX_PATH) != -1; ++k) {
        SetOption(szName, szValue);
        // The last FU in the text decides which file is read.
        if (EqualsNoCaseAscii(szName, L"FU")) {
            m_szParamFile = szValue;
            fParamFile = true;
        }
    }
    // A file that names itself, directly or through others, is followed only so deep.
    if (!fParamFile || nDepth >= kMaxParamFileDepth)
        return 1;
    // No Reset happens before the file's options are parsed, so they override values the command
    // line set.
    return ReadParamFile(nDepth);
}

int CCmdLineInfo::ReadParamFile(int nDepth) {
    if (m_szParamFile.empty())
        return 0;
    CTempFile file;
    const BYTE* pData = nullptr;
    DWORD cbData = 0;
    if (!file.ReadAll(m_szParamFile.c_str(), &pData, &cbData)) {
        // The name is tried as given first, then inside the temp folder. m_szTempPath is kept for
        // DeleteParamFile.
        m_szTempPath = TempFolderOrCurrent();
        WCHAR szPath[TRAY_MAX_PATH];
        if (!SafeFormat(szPath, TRAY_MAX_PATH, L"%ls%ls", m_szTempPath.c_str(),
                        m_szParamFile.c_str()))
            return 0;
        if (!file.ReadAll(szPath, &pData, &cbData)) {
            DeleteParamFile(szPath);
            return 0;
        }
    }
    // UTF-16 up to the first NUL; half a code unit at the end of an odd-sized file is dropped.
    const WCHAR* pszText = reinterpret_cast<const WCHAR*>(pData);
    m_szCmdLine.assign(pszText, wcsnlen(pszText, (cbData - 2) / sizeof(WCHAR)));
    // A nested file that cannot be read only leaves its own options out.
    ParseOptions(nDepth + 1);
    // An auto-start entry (EF) names its file again at the next log-on: keep it then.
    if (m_IconFrom == 0)
        file.Delete();
    return 1;
}

BOOL CCmdLineInfo::DeleteParamFile(const WCHAR* pszFileName) {
    // Existence is tested by opening the file for reading: first the name as given, then the temp
    // folder joined with the name.
    if (pszFileName == nullptr || pszFileName[0] == L'\0')
        return FALSE;
    if (m_szTempPath.empty())
        m_szTempPath = TempFolderOrCurrent();
    WCHAR szPath[TRAY_MAX_PATH];
    FILE* pFile = _wfopen(pszFileName, L"r");
    if (pFile != nullptr) {
        fclose(pFile);
        return DeleteFileW(pszFileName);
    }
    if (!SafeFormat(szPath, TRAY_MAX_PATH, L"%ls%ls", m_szTempPath.c_str(), pszFileName))
        return FALSE;
    pFile = _wfopen(szPath, L"r");
    if (pFile == nullptr)
        return FALSE;
    fclose(pFile);
    return DeleteFileW(szPath);
}

int CCmdLineInfo::CompleteFromPrinter() {
    // When only one of driver and port was given, both are replaced by the looked-up values.
    if (!m_szDriverName.empty() && !m_szPortName.empty())
        return 1;
    if (m_szPrinterName.empty())
        return 0;
    WCHAR szDriver[TRAY_MAX_PATH];
    WCHAR szPort[TRAY_MAX_PATH];
    if (!GetPrinterDriverAndPort(m_szPrinterName.c_str(), szDriver, TRAY_MAX_PATH, szPort,
                                 TRAY_MAX_PATH))
        return 0;
    // The members change only after a successful lookup.
    m_szDriverName = szDriver;
    m_szPortName = szPort;
    return 1;
}

int CCmdLineInfo::CompleteModelID() {
    // An explicit /M model ID is kept without a lookup. The result is 1 only when a non-empty ID
    // ends up stored.
    if (!m_szModelID.empty())
        return 1;
    if (m_szDriverName.empty())
        return 0;
    WCHAR szModelID[TRAY_MAX_PATH];
    GetModelIdFromDriver(m_szPrinterName.c_str(), m_szDriverName.c_str(), szModelID,
                         TRAY_MAX_PATH);
    m_szModelID = szModelID;
    return m_szModelID.empty() ? 0 : 1;
}
