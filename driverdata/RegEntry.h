#pragma once
// The registry keys and values that a driver's setup data file describes.
#include "driverdata/SafePtrList.h"

#include <string>

// One REGPATH line: a short path id for a key below HKEY_LOCAL_MACHINE.
class CRegPathEntry : public CListEntry {
public:
    CRegPathEntry(std::wstring strPathId, std::wstring strKeyPath)
        : m_strPathId(std::move(strPathId)), m_strKeyPath(std::move(strKeyPath)) {}
    ~CRegPathEntry() override = default;

    std::wstring m_strPathId;
    std::wstring m_strKeyPath; // without the "HKEY_LOCAL_MACHINE\" prefix
};

// One REGENTER line: a string or number value under the key of a path id.
class CRegEnterEntry : public CListEntry {
public:
    CRegEnterEntry() : m_dwType(REG_SZ), m_dwValue(0) {}
    ~CRegEnterEntry() override = default;

    std::wstring m_strPathId;
    std::wstring m_strValueName;
    DWORD m_dwType;          // REG_SZ or REG_DWORD
    std::wstring m_strValue; // REG_SZ: the expanded text
    LONG m_dwValue;          // REG_DWORD: the number
};
