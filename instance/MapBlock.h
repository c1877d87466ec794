#pragma once
// One view of an instance map and bounded access to its records. A block that someone else
// made smaller than the layout (or only reserved) is unusable: nothing outside the committed
// view is ever read. Slots are not 4-byte aligned and are read and written with memcpy.
#include "common/ScopedHandles.h"
#include "instance/InstanceMap.h"

class CMapBlockView {
public:
    // Maps the whole block; usable when at least the layout's bytes are committed in the view.
    explicit CMapBlockView(HANDLE hMapFile);
    CMapBlockView(const CMapBlockView&) = delete;
    CMapBlockView& operator=(const CMapBlockView&) = delete;

    bool IsUsable() const { return m_fUsable; }
    BYTE* Record(DWORD nRecord) const { return m_view.Get() + nRecord * MAP_RECORD_BYTES; }

private:
    CScopedView m_view;
    bool m_fUsable;
};

// Bytes a view of the mapping makes readable and writable from its start (0 when none).
SIZE_T CommittedViewBytes(const void* pView);

WCHAR RecordFirstUnit(const BYTE* pRecord);
void SetRecordFirstUnit(BYTE* pRecord, WCHAR unit);
// Case-insensitive comparison of the record's key (at most 520 units, terminated or not) with
// a key of at most 519 characters; a free record never matches.
bool RecordKeyEquals(const BYTE* pRecord, const WCHAR* pszKey);
// Writes the key with its terminator and clears the 14 bytes from offset 1,040.
void StoreRecordKey(BYTE* pRecord, const WCHAR* pszKey);

// Offset of the selector's slot in a record, 0 for a selector without one.
DWORD SlotOffset(int nSelector);
DWORD ReadSlot(const BYTE* pRecord, DWORD dwOffset);
void WriteSlot(BYTE* pRecord, DWORD dwOffset, DWORD dwValue);

// A key fits a record when it is not empty, at most 519 characters long and does not begin
// with the end marker's code unit (it would hide every record after it).
bool IsStorableKey(const WCHAR* pszKey);

// The 32-bit form of a window handle kept in a slot, and back (sign-extended, as the system
// extends window handles in 64-bit processes).
DWORD SlotFromWindow(HWND hWnd);
HWND WindowFromSlot(DWORD dwSlot);
