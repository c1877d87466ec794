#pragma once
// A driver's setup data file in memory, with its line, section, key and field readers.
#include "driverdata/ByteReader.h"

#include <string>

class CSetupDataFile {
public:
    CSetupDataFile() = default;
    virtual ~CSetupDataFile() = default;
    CSetupDataFile(const CSetupDataFile&) = delete;
    CSetupDataFile& operator=(const CSetupDataFile&) = delete;

    int Load(const std::wstring& strPath) { return m_Reader.Load(strPath); }
    void Unload() { m_Reader.Unload(); }

    // One line as it stands, its line feed included; a comment becomes a bare line feed.
    // Zero bytes end a line too and are never part of it. 1 when the output is not empty.
    int ReadRawLine(std::wstring& strLine);
    // The next line that is not empty after trimming; 0 with an empty output at the end.
    int ReadLine(std::wstring& strLine);
    // Positions just after the first header "[name]" (letters in any case).
    int FindSection(const std::wstring& strName);
    // The value of the next "key=value" line with the key before the next section header.
    int FindKey(const std::wstring& strKey, std::wstring& strValue);

    static int SplitKeyValue(const std::wstring& strLine, std::wstring& strKey,
                             std::wstring& strValue);
    // Field nIndex of a comma-separated value, with each pair of double quotes made one.
    static std::wstring GetField(const std::wstring& strValue, int nIndex);
    static void GetField(const std::wstring& strValue, int nIndex, std::wstring& strField);
    // Fields 0 to nCount - 1 in one pass, as GetField gives them.
    static void GetFields(const std::wstring& strValue, std::wstring* pFields, int nCount);
    static std::wstring Unquote(const std::wstring& strValue);

    CByteReader m_Reader;

private:
    std::wstring m_strLine; // the line being read, kept to reuse its storage

    static void TakeField(const std::wstring& strValue, size_t nBegin, size_t nEnd,
                          std::wstring& strField);
};
