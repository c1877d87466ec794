/*
 * Opens the named shared block read-only on first use and scans its fixed-size records for a key;
 * the mapping and view stay open until the reader is destroyed.
 */
#include "support/TestInstanceMap.h"

#include "instance/InstanceMap.h"

#include <cstring>

CMapReader::CMapReader(const wchar_t* name) : m_name(name) {}

CMapReader::~CMapReader() {
    if (m_pBlock != nullptr)
        UnmapViewOfFile(m_pBlock);
    if (m_hMap != nullptr)
        CloseHandle(m_hMap);
}

bool CMapReader::Open() {
    if (m_pBlock != nullptr)
        return true;
    m_hMap = OpenFileMappingW(FILE_MAP_READ, FALSE, m_name.c_str());
    if (m_hMap == nullptr)
        return false;
    m_pBlock =
        static_cast<const BYTE*>(MapViewOfFile(m_hMap, FILE_MAP_READ, 0, 0, MAP_BLOCK_BYTES));
    return m_pBlock != nullptr;
}

int CMapReader::Find(const std::wstring& key, MapRecordView* pRecord) {
    if (!Open())
        return 0;
    int count = 0;
    for (DWORD r = 0; r < MAP_RECORD_COUNT; ++r) {
        const BYTE* rec = m_pBlock + r * MAP_RECORD_BYTES;
        // The key field may fill all MAP_KEY_CHARS characters without a NUL, so it is copied into
        // a buffer one character longer that stays terminated.
        WCHAR name[MAP_KEY_CHARS + 1] = {};
        memcpy(name, rec, MAP_KEY_CHARS * sizeof(WCHAR));
        if (name[0] == MAP_END_MARKER)
            break;
        if (name[0] == L'\0' || lstrcmpiW(name, key.c_str()) != 0)
            continue;
        // Only the first match fills *pRecord; later ones are just counted.
        if (count++ == 0 && pRecord != nullptr) {
            pRecord->index = r;
            pRecord->key = name;
            memcpy(&pRecord->slot12, rec + MAP_SLOT_SEL12, 4);
            memcpy(&pRecord->slot0, rec + MAP_SLOT_SEL0, 4);
            memcpy(&pRecord->slot3, rec + MAP_SLOT_SEL3, 4);
        }
    }
    return count;
}
