#pragma once
// The registry keys and values that a driver's setup data file describes.
#include "driverdata/SafePtrList.h"

#include <memory_resource>
#include <string>

// Entries and their strings live in the arena of the setup data that reads them: a file of
// many lines then costs a few large allocations instead of several small ones per line.
// Deleting an entry runs its destructor; the arena frees the memory when it goes away.
class CArenaEntry : public CListEntry {
public:
    static void* operator new(size_t nSize, std::pmr::memory_resource* pArena) noexcept {
        try {
            return pArena->allocate(nSize, alignof(std::max_align_t));
        } catch (...) {
            return nullptr;
        }
    }
    static void operator delete(void*) {}
    static void operator delete(void*, std::pmr::memory_resource*) {}
};

// One REGPATH line: a short path id for a key below HKEY_LOCAL_MACHINE.
class CRegPathEntry : public CArenaEntry {
public:
    explicit CRegPathEntry(std::pmr::memory_resource* pArena)
        : m_strPathId(pArena), m_strKeyPath(pArena) {}
    ~CRegPathEntry() override = default;

    std::pmr::wstring m_strPathId;
    std::pmr::wstring m_strKeyPath; // without the "HKEY_LOCAL_MACHINE\" prefix
};

// One REGENTER line: a string or number value under the key of a path id.
class CRegEnterEntry : public CArenaEntry {
public:
    explicit CRegEnterEntry(std::pmr::memory_resource* pArena)
        : m_strPathId(pArena), m_strValueName(pArena), m_dwType(REG_SZ), m_strValue(pArena),
          m_dwValue(0) {}
    ~CRegEnterEntry() override = default;

    std::pmr::wstring m_strPathId;
    std::pmr::wstring m_strValueName;
    DWORD m_dwType;               // REG_SZ or REG_DWORD
    std::pmr::wstring m_strValue; // REG_SZ: the expanded text
    LONG m_dwValue;               // REG_DWORD: the number
};
