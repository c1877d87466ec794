/*
 * Gives bounded byte access to the fixed 1,054-byte records of a mapped instance map: a 520-unit
 * key area at the start and three unaligned 4-byte slots at offsets 1042, 1046 and 1050. The view
 * checks its committed size once, and every helper then works on a record pointer.
 */
#include "instance/MapBlock.h"

#include <cstring>
#include <cwchar>

namespace {

constexpr DWORD kKeyBytes = MAP_KEY_CHARS * sizeof(WCHAR);
// 1,054 minus 1,040 leaves 14 bytes: two spare bytes at offset 1,040 and then the three slots.
constexpr DWORD kTailBytes = MAP_RECORD_BYTES - kKeyBytes;

} // namespace

SIZE_T CommittedViewBytes(const void* pView) {
    if (pView == nullptr)
        return 0;
    MEMORY_BASIC_INFORMATION mbi = {};
    // Only the region that starts at the view counts, so a view is usable only when the layout's
    // 527,000 bytes are committed and writable as one run.
    if (VirtualQuery(pView, &mbi, sizeof(mbi)) != sizeof(mbi) || mbi.State != MEM_COMMIT)
        return 0;
    if ((mbi.Protect & (PAGE_READWRITE | PAGE_EXECUTE_READWRITE)) == 0)
        return 0;
    return mbi.RegionSize;
}

CMapBlockView::CMapBlockView(HANDLE hMapFile)
    : m_view(hMapFile != nullptr ? MapViewOfFile(hMapFile, FILE_MAP_ALL_ACCESS, 0, 0, 0) : nullptr),
      m_fUsable(CommittedViewBytes(m_view.Get()) >= MAP_BLOCK_BYTES) {}

WCHAR RecordFirstUnit(const BYTE* pRecord) {
    WCHAR unit = 0;
    memcpy(&unit, pRecord, sizeof(unit));
    return unit;
}

void SetRecordFirstUnit(BYTE* pRecord, WCHAR unit) {
    memcpy(pRecord, &unit, sizeof(unit));
}

bool IsStorableKey(const WCHAR* pszKey) {
    return pszKey != nullptr && pszKey[0] != L'\0' && pszKey[0] != MAP_END_MARKER &&
           wcsnlen(pszKey, MAP_KEY_CHARS) < MAP_KEY_CHARS;
}

bool RecordKeyEquals(const BYTE* pRecord, const WCHAR* pszKey) {
    if (!IsStorableKey(pszKey))
        return false;
    // The record's key is copied into a local buffer that is always terminated, so a 520-unit key
    // without a terminator is never read past.
    WCHAR szRecordKey[MAP_KEY_CHARS + 1];
    memcpy(szRecordKey, pRecord, kKeyBytes);
    szRecordKey[MAP_KEY_CHARS] = L'\0';
    if (szRecordKey[0] == L'\0' || szRecordKey[0] == MAP_END_MARKER)
        return false;
    return lstrcmpiW(szRecordKey, pszKey) == 0;
}

void StoreRecordKey(BYTE* pRecord, const WCHAR* pszKey) {
    // The first unit last: a reader that does not lock sees a free record or end marker until
    // the rest of the record is in place.
    memset(pRecord + kKeyBytes, 0, kTailBytes);
    // Copies units 1 to len, terminator included, and writes unit 0 last; e.g. "AB" puts 'B' and 0
    // into units 1 and 2 before 'A' goes into unit 0. A key that IsStorableKey accepts puts its
    // terminator at unit 519 at most.
    memcpy(pRecord + sizeof(WCHAR), pszKey + 1, wcslen(pszKey) * sizeof(WCHAR));
    SetRecordFirstUnit(pRecord, pszKey[0]);
}

DWORD SlotOffset(int nSelector) {
    switch (nSelector) {
    case 0:
        return MAP_SLOT_SEL0;
    case 1:
    case 2:
        return MAP_SLOT_SEL12;
    case 3:
        return MAP_SLOT_SEL3;
    default:
        return 0;
    }
}

DWORD ReadSlot(const BYTE* pRecord, DWORD dwOffset) {
    DWORD value = 0;
    memcpy(&value, pRecord + dwOffset, sizeof(value));
    return value;
}

void WriteSlot(BYTE* pRecord, DWORD dwOffset, DWORD dwValue) {
    memcpy(pRecord + dwOffset, &dwValue, sizeof(dwValue));
}

DWORD SlotFromWindow(HWND hWnd) {
    return static_cast<DWORD>(reinterpret_cast<ULONG_PTR>(hWnd));
}

HWND WindowFromSlot(DWORD dwSlot) {
    // Goes through LONG so that a value with its top bit set becomes a negative handle; e.g.
    // MAP_SLOT_CLAIMED yields the handle value -1.
    return reinterpret_cast<HWND>(static_cast<LONG_PTR>(static_cast<LONG>(dwSlot)));
}
