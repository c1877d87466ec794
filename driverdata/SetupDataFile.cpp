/*
 * Reads an INI-like setup data file held as bytes in m_Reader, one line at a time. ReadRawLine
 * widens one line's bytes, ReadLine skips lines that trim to empty, FindSection rewinds and looks
 * for a "[name]" header, and FindKey continues from there up to the next header. FieldEnd,
 * GetField and GetFields split values at commas outside a leading double-quoted part, and
 * TakeField turns doubled quotes into single ones. FindKey is meant to follow a successful
 * FindSection.
 */
#include "driverdata/SetupDataFile.h"

#include "driverdata/ValueText.h"

namespace {

// Bytes 0x80-0xFF are widened with their sign: U+FF80-U+FFFF.
wchar_t WidenByte(BYTE b) {
    return static_cast<wchar_t>(static_cast<WORD>(static_cast<signed char>(b)));
}

bool IsSectionHeader(const std::wstring& strLine) {
    return !strLine.empty() && strLine.front() == L'[' && strLine.back() == L']';
}

// Where key and value of "key = value" lie in a line, each trimmed.
struct KeyValueRange {
    size_t keyBegin, keyEnd, valueBegin, valueEnd;
};

bool FindKeyValue(const std::wstring& strLine, KeyValueRange* pRange) {
    size_t eq = strLine.find(L'=');
    if (eq == std::wstring::npos)
        return false;
    // Each side of the first '=' is trimmed from both ends, so "a = b=c" gives the key "a" and the
    // value "b=c".
    size_t kb = 0, ke = eq, vb = eq + 1, ve = strLine.size();
    while (kb < ke && IsTrimSpace(strLine[kb]))
        ++kb;
    while (ke > kb && IsTrimSpace(strLine[ke - 1]))
        --ke;
    while (vb < ve && IsTrimSpace(strLine[vb]))
        ++vb;
    while (ve > vb && IsTrimSpace(strLine[ve - 1]))
        --ve;
    *pRange = {kb, ke, vb, ve};
    // A line with an empty key or an empty value, such as "=x" or "key=", is not a key line.
    return kb < ke && vb < ve;
}

bool KeyEquals(const std::wstring& strLine, const KeyValueRange& r, const std::wstring& strKey) {
    return EqualsNoCase(std::wstring_view(strLine).substr(r.keyBegin, r.keyEnd - r.keyBegin),
                        strKey);
}

// End of the field that starts at nBegin: the comma that closes it, or the value's end.
size_t FieldEnd(const std::wstring& strValue, size_t nBegin) {
    size_t nFrom = nBegin;
    // Commas inside a leading quoted part are passed over: in "a,b"x,c the first field runs up to
    // the comma after the x.
    if (nBegin < strValue.size() && strValue[nBegin] == L'"') {
        size_t nClose = strValue.find(L'"', nBegin + 1);
        // An unclosed quote runs to the end of the value.
        if (nClose == std::wstring::npos)
            return strValue.size();
        nFrom = nClose + 1;
    }
    size_t nComma = strValue.find(L',', nFrom);
    return nComma == std::wstring::npos ? strValue.size() : nComma;
}

} // namespace

int CSetupDataFile::ReadRawLine(std::wstring& strLine) {
    // The line's bytes are found first and widened in one go.
    strLine.clear();
    const BYTE* pData = m_Reader.m_pData;
    const UINT32 nSize = m_Reader.m_nSize;
    UINT32 i = m_Reader.m_nPos;
    while (i < nSize && pData[i] == 0) // zero bytes before a line are passed over
        ++i;
    UINT32 j = i;
    bool fCommentEnd = false;
    while (j < nSize) {
        BYTE b = pData[j];
        if (b == 0) {
            m_Reader.m_nPos = j + 1; // a zero byte ends the line and is consumed
            break;
        }
        // A "//" ends the line's text. SkipLine starts at the second '/', and when it returns
        // nonzero a '\n' stands in for the comment, so the line ends as it would at a line break.
        if (b == '/' && j + 1 < nSize && pData[j + 1] == '/') {
            m_Reader.m_nPos = j + 1;
            fCommentEnd = m_Reader.SkipLine() != 0;
            break;
        }
        ++j;
        // The newline belongs to the widened text, because j has already moved past it.
        if (b == '\n') {
            m_Reader.m_nPos = j;
            break;
        }
    }
    // Reaching the end of the data without a line end consumes everything that is left.
    if (j >= nSize && !fCommentEnd)
        m_Reader.m_nPos = nSize;
    strLine.resize(j - i + (fCommentEnd ? 1 : 0));
    for (UINT32 k = i; k < j; ++k)
        strLine[k - i] = WidenByte(pData[k]);
    if (fCommentEnd)
        strLine.back() = L'\n';
    return strLine.empty() ? 0 : 1;
}

int CSetupDataFile::ReadLine(std::wstring& strLine) {
    while (!m_Reader.AtEnd()) {
        ReadRawLine(strLine);
        TrimSpace(strLine);
        if (!strLine.empty())
            return 1;
    }
    strLine.clear();
    return 0;
}

int CSetupDataFile::FindSection(const std::wstring& strName) {
    m_Reader.Rewind();
    const std::wstring strHeader = L"[" + strName + L"]";
    // The whole trimmed line must equal the header, with case ignored, so "[install]" matches but
    // "[Install] ; x" does not.
    while (ReadLine(m_strLine))
        if (EqualsNoCase(m_strLine, strHeader))
            return 1;
    return 0;
}

int CSetupDataFile::FindKey(const std::wstring& strKey, std::wstring& strValue) {
    strValue.clear();
    KeyValueRange r;
    while (ReadLine(m_strLine)) {
        // Any header ends the search and is consumed, so a later FindKey without a new FindSection
        // would read on into the next section.
        if (IsSectionHeader(m_strLine))
            return 0;
        if (FindKeyValue(m_strLine, &r) && KeyEquals(m_strLine, r, strKey)) {
            strValue.assign(m_strLine, r.valueBegin, r.valueEnd - r.valueBegin);
            return 1;
        }
    }
    return 0;
}

int CSetupDataFile::SplitKeyValue(const std::wstring& strLine, std::wstring& strKey,
                                  std::wstring& strValue) {
    strKey.clear();
    strValue.clear();
    KeyValueRange r;
    if (!FindKeyValue(strLine, &r))
        return 0;
    strKey.assign(strLine, r.keyBegin, r.keyEnd - r.keyBegin);
    strValue.assign(strLine, r.valueBegin, r.valueEnd - r.valueBegin);
    return 1;
}

std::wstring CSetupDataFile::GetField(const std::wstring& strValue, int nIndex) {
    std::wstring strField;
    GetField(strValue, nIndex, strField);
    return strField;
}

void CSetupDataFile::GetField(const std::wstring& strValue, int nIndex, std::wstring& strField) {
    strField.clear();
    if (nIndex < 0)
        return;
    size_t nBegin = 0;
    for (int i = 0; i < nIndex; ++i) {
        size_t nEnd = FieldEnd(strValue, nBegin);
        // An index past the last comma gives an empty field: in "a,b", index 1 is "b" and index 2
        // is empty.
        if (nEnd >= strValue.size())
            return;
        nBegin = nEnd + 1;
    }
    TakeField(strValue, nBegin, FieldEnd(strValue, nBegin), strField);
}

void CSetupDataFile::GetFields(const std::wstring& strValue, std::wstring* pFields, int nCount) {
    size_t nBegin = 0;
    bool fEnded = false;
    for (int i = 0; i < nCount; ++i) {
        pFields[i].clear();
        if (fEnded)
            continue;
        const size_t nEnd = FieldEnd(strValue, nBegin);
        TakeField(strValue, nBegin, nEnd, pFields[i]);
        // Once a field reaches the value's end, the remaining slots stay cleared.
        fEnded = nEnd >= strValue.size();
        nBegin = nEnd + 1;
    }
}

void CSetupDataFile::TakeField(const std::wstring& strValue, size_t nBegin, size_t nEnd,
                               std::wstring& strField) {
    strField.clear();
    // A field that opens a quote and never closes it reads as empty.
    if (nBegin < nEnd && strValue[nBegin] == L'"' && strValue.find(L'"', nBegin + 1) >= nEnd)
        return;
    // Each pair of adjacent double quotes becomes one, scanning from the left.
    strField.reserve(nEnd - nBegin);
    // Outer quotes are kept; only doubled quotes collapse, and callers unquote separately, as
    // ParseEnterLine does for the value name.
    for (size_t i = nBegin; i < nEnd; ++i) {
        strField.push_back(strValue[i]);
        if (strValue[i] == L'"' && i + 1 < nEnd && strValue[i + 1] == L'"')
            ++i;
    }
}

std::wstring CSetupDataFile::Unquote(const std::wstring& strValue) {
    return UnquoteValue(strValue);
}
