#pragma once
// The instance map as the product's other programs see it: the named block's records read
// straight from the shared memory.
#include <windows.h>
#include <string>

struct MapRecordView {
    DWORD index = 0;
    std::wstring key;
    DWORD slot12 = 0, slot0 = 0, slot3 = 0; // slots at 1,042, 1,046 and 1,050
};

// Holds the block open (so that it outlives the instances) and reads its records.
class CMapReader {
public:
    explicit CMapReader(const wchar_t* name = L"OrvV5MapFile_Ink");
    ~CMapReader();
    CMapReader(const CMapReader&) = delete;
    CMapReader& operator=(const CMapReader&) = delete;
    // Opens the block when it was not open yet; false when it does not exist.
    bool Open();
    // The records before the end marker whose key equals the key (case-insensitive): the first
    // one in *pRecord, their number returned.
    int Find(const std::wstring& key, MapRecordView* pRecord = nullptr);

private:
    std::wstring m_name;
    HANDLE m_hMap = nullptr;
    const BYTE* m_pBlock = nullptr;
};
