/*
 * Keeps one record per printer key in the shared instance map and uses it to decide whether a new
 * instance should run. MultiExecuteCheck forms the key, finds the map's name, makes or opens the
 * block and hands it to CheckMapPrinter. Under the map's lock, CheckMapPrinter either examines the
 * caller's selector slot in the key's record or claims a free record for the key. A slot holds the
 * caller's value first and later, through SethWindow, the instance's window. ReleaseMapEntry
 * clears the slot and frees the record once no other selector uses it, and each step that touches
 * records takes a CMapLock first.
 */
#include "instance/InstanceMap.h"

#include "common/DbgLog.h"
#include "common/StrUtil.h"
#include "instance/MapBlock.h"
#include "instance/MapLock.h"

namespace {

// Result of one look at the block while another instance's claim is not complete.
constexpr int kClaimPending = -1;
// Poll interval of CheckMapPrinter's wait; with MAP_CLAIM_WAIT_MS of 5000 the takeover comes on
// the 251st look, once 250 sleeps of 20 ms add up to 5000.
constexpr DWORD kClaimPollMs = 20;

// The printer name when it has text, else the port name; when both are empty or null the key is
// empty, which IsStorableKey rejects, so CheckMapPrinter returns 2 and ReleaseMapEntry does
// nothing.
const WCHAR* FormKey(const WCHAR* pszPrinterName, const WCHAR* pszPortName) {
    if (pszPrinterName != nullptr && pszPrinterName[0] != L'\0')
        return pszPrinterName;
    if (pszPortName != nullptr && pszPortName[0] != L'\0')
        return pszPortName;
    return pszPrinterName != nullptr ? pszPrinterName : L"";
}

// The record index of the key, or -1 when the end marker or the last record comes first.
int FindRecord(const CMapBlockView& view, const WCHAR* pszKey) {
    for (DWORD r = 0; r < MAP_RECORD_COUNT; ++r) {
        const BYTE* pRecord = view.Record(r);
        // Records after the end marker are never read; freed records before it, whose first unit
        // is zero, are passed over because RecordKeyEquals never matches them.
        if (RecordFirstUnit(pRecord) == MAP_END_MARKER)
            return -1;
        if (RecordKeyEquals(pRecord, pszKey))
            return static_cast<int>(r);
    }
    return -1;
}

// A window that serves the printer: alive, and for the tray's slot a tray window.
bool IsServingWindow(HWND hWnd, int nSelector) {
    if (!IsWindow(hWnd))
        return false;
    if (nSelector != MAP_SELECTOR_TRAY)
        return true;
    // A class name longer than the buffer comes back truncated and so cannot equal
    // MAP_TRAY_WINDOW_CLASS.
    WCHAR szClass[64];
    return GetClassNameW(hWnd, szClass, 64) > 0 && lstrcmpiW(szClass, MAP_TRAY_WINDOW_CLASS) == 0;
}

// Decides on an existing record: 1 with *phWnd set when the slot's window still serves, 0 after
// writing nValue when the slot is empty or stale, or kClaimPending to wait; a selector without a
// slot counts as served but leaves *phWnd null.
int OnKeyPresent(BYTE* pRecord, int nSelector, LONG nValue, HWND* phWnd, bool fWaitedEnough) {
    DWORD dwOffset = SlotOffset(nSelector);
    if (dwOffset == 0) {
        DbgLog(L"exit : CheckMapPrinter(1)");
        return 1;
    }
    DWORD dwSlot = ReadSlot(pRecord, dwOffset);
    if (dwSlot == 0) {
        WriteSlot(pRecord, dwOffset, static_cast<DWORD>(nValue));
        DbgLog(L"exit : CheckMapPrinter(0)[1]");
        return 0;
    }
    // A dead window, or in the tray slot a live window of another class, fails this test; unless
    // the slot holds the claim value, it is overwritten at once without waiting.
    if (IsServingWindow(WindowFromSlot(dwSlot), nSelector)) {
        *phWnd = WindowFromSlot(dwSlot);
        DbgLog(L"exit : CheckMapPrinter(1)");
        return 1;
    }
    // Claimed by an instance that is storing its window right now, or died before it could.
    if (dwSlot == MAP_SLOT_CLAIMED && !fWaitedEnough)
        return kClaimPending;
    // Reached for a stale window value or for a claim that outlived the wait: this caller takes
    // the record over.
    WriteSlot(pRecord, dwOffset, static_cast<DWORD>(nValue));
    DbgLog(L"exit : CheckMapPrinter(0)[2]");
    return 0;
}

// Claims the first free record, or the end-marker record when there is a record after it.
int ClaimRecord(const CMapBlockView& view, const WCHAR* pszKey, int nSelector, LONG nValue) {
    // Skips records that hold a key and uses the first freed record or the end-marker record.
    // Taking the marker's record moves the marker one record on, so scans still stop right after
    // the new key; e.g. with the marker at record 3, the key goes into 3 and record 4 becomes the
    // marker.
    for (DWORD r = 0; r < MAP_RECORD_COUNT; ++r) {
        BYTE* pRecord = view.Record(r);
        WCHAR first = RecordFirstUnit(pRecord);
        if (first != L'\0' && first != MAP_END_MARKER)
            continue;
        if (first == MAP_END_MARKER) {
            // No record can follow the last one to carry the marker, so the block counts as full.
            if (r + 1 >= MAP_RECORD_COUNT)
                return 2;
            SetRecordFirstUnit(view.Record(r + 1), MAP_END_MARKER);
        }
        // StoreRecordKey zeroes all three slots, so another selector's old value in a freed record
        // does not survive its reuse.
        StoreRecordKey(pRecord, pszKey);
        DWORD dwOffset = SlotOffset(nSelector);
        if (dwOffset != 0)
            WriteSlot(pRecord, dwOffset, static_cast<DWORD>(nValue));
        DbgLog(L"exit : CheckMapPrinter(0)[3]");
        return 0;
    }
    return 2; // every record in use and no end marker
}

int CheckOnce(HANDLE hMapFile, const WCHAR* pszKey, int nSelector, LONG nValue, HWND* phWnd,
              bool fWaitedEnough) {
    // Lock and view last only for this one look, so between polls another process can take the
    // lock and store its window.
    CMapLock lock(hMapFile);
    CMapBlockView view(hMapFile);
    if (!view.IsUsable())
        return 2;
    int nRecord = FindRecord(view, pszKey);
    if (nRecord >= 0)
        return OnKeyPresent(view.Record(static_cast<DWORD>(nRecord)), nSelector, nValue, phWnd,
                            fWaitedEnough);
    return ClaimRecord(view, pszKey, nSelector, nValue);
}

} // namespace

// Holds the map's lock across creation and marking, so this program's other processes never see a
// new block before record 0 carries the end marker.
HANDLE CreateMapFile(const WCHAR* pszMapName) {
    if (pszMapName == nullptr || pszMapName[0] == L'\0')
        return nullptr;
    CMapLock lock(pszMapName);
    // Cleared first so that the ERROR_ALREADY_EXISTS read below can only come from this call.
    SetLastError(ERROR_SUCCESS);
    CScopedHandle hMapFile(CreateFileMappingW(INVALID_HANDLE_VALUE, nullptr, PAGE_READWRITE, 0,
                                              MAP_BLOCK_BYTES, pszMapName));
    if (hMapFile.Get() == nullptr)
        return nullptr;
    bool fExisted = GetLastError() == ERROR_ALREADY_EXISTS;
    {
        CMapBlockView view(hMapFile.Get());
        if (!view.IsUsable())
            return nullptr;
        // A new pagefile-backed mapping is zero-filled, so marking record 0 makes an empty table;
        // an existing block is left as its users wrote it.
        if (!fExisted)
            SetRecordFirstUnit(view.Record(0), MAP_END_MARKER);
    }
    // Lets CMapLock(HANDLE) find the name later; Detach hands ownership of the handle to the
    // caller.
    RememberMapName(hMapFile.Get(), pszMapName);
    return hMapFile.Detach();
}

int CheckMapPrinter(HANDLE hMapFile, const WCHAR* pszKey, int nSelector, LONG nValue, HWND* phWnd) {
    DbgLog(L"enter : CheckMapPrinter");
    // A null phWnd is redirected to a local, so the code below can always write through it.
    HWND hDummy = nullptr;
    if (phWnd == nullptr)
        phWnd = &hDummy;
    *phWnd = nullptr;
    if (hMapFile == nullptr)
        return 2;
    int result = 2;
    if (IsStorableKey(pszKey)) {
        // Repeats only while another instance's claim is pending; the last argument turns true
        // once the summed sleeps reach MAP_CLAIM_WAIT_MS.
        for (DWORD dwWaited = 0;; dwWaited += kClaimPollMs) {
            result = CheckOnce(hMapFile, pszKey, nSelector, nValue, phWnd,
                               dwWaited >= MAP_CLAIM_WAIT_MS);
            if (result != kClaimPending)
                break;
            Sleep(kClaimPollMs);
        }
    }
    // On failure the handle is closed here, so the caller must not use or close it after a 2; a
    // null handle returns 2 earlier and is not closed.
    if (result == 2)
        CloseHandle(hMapFile);
    return result;
}

int MultiExecuteCheck(const WCHAR* pszPrinterName, const WCHAR* pszPortName, int nSelector,
                      LONG nValue, HWND* phWnd, HANDLE* phMapFile) {
    DbgLog(L"enter : MultiExecuteCheck");
    if (phWnd == nullptr || phMapFile == nullptr)
        return 2;
    *phWnd = nullptr;
    *phMapFile = nullptr;
    const WCHAR* pszKey = FormKey(pszPrinterName, pszPortName);
    WCHAR szMapName[TRAY_MAX_PATH];
    if (GetMapName(pszKey, szMapName, TRAY_MAX_PATH) <= 0)
        return 2;
    HANDLE hMapFile = CreateMapFile(szMapName);
    // When no block can be made the result stays 0: the caller runs as if it had claimed the entry
    // and gets a null *phMapFile.
    int result = 0;
    if (hMapFile != nullptr)
        result = CheckMapPrinter(hMapFile, pszKey, nSelector, nValue, phWnd);
    *phMapFile = result == 2 ? nullptr : hMapFile;
    DbgLog(L"exit  : MultiExecuteCheck");
    return result;
}

int SethWindow(const WCHAR* pszPrinterName, const WCHAR* pszPortName, HWND hWnd, int nSelector) {
    WCHAR szMapName[TRAY_MAX_PATH];
    if (GetMapName(FormKey(pszPrinterName, pszPortName), szMapName, TRAY_MAX_PATH) <= 0)
        return -1;
    return SethWindowSub(pszPrinterName, pszPortName, hWnd, nSelector, szMapName);
}

int SethWindowSub(const WCHAR* pszPrinterName, const WCHAR* pszPortName, HWND hWnd, int nSelector,
                  const WCHAR* pszMapName) {
    DbgLog(L"enter : SethWindowSub");
    DbgLogStr(L"MapName", pszMapName != nullptr ? pszMapName : L"");
    DbgLogStr(L"PrnName", pszPrinterName != nullptr ? pszPrinterName : L"");
    DbgLogStr(L"PortName", pszPortName != nullptr ? pszPortName : L"");
    DbgLogInt(L"hWnd", static_cast<int>(SlotFromWindow(hWnd)));
    DbgLogInt(L"AppSel", nSelector);
    if (pszMapName == nullptr || pszMapName[0] == L'\0')
        return -1;
    // Opens rather than creates, so the block must already exist; the lock is taken by name, so no
    // remembered handle is needed.
    CMapLock lock(pszMapName);
    CScopedHandle hMapFile(OpenFileMappingW(FILE_MAP_ALL_ACCESS, FALSE, pszMapName));
    if (hMapFile.Get() == nullptr)
        return -1;
    CMapBlockView view(hMapFile.Get());
    if (!view.IsUsable())
        return -1;
    const WCHAR* pszKey = FormKey(pszPrinterName, pszPortName);
    for (DWORD r = 0; r < MAP_RECORD_COUNT; ++r) {
        BYTE* pRecord = view.Record(r);
        if (RecordFirstUnit(pRecord) == MAP_END_MARKER)
            return -2;
        // A selector with no slot still returns 0, though nothing is written.
        if (RecordKeyEquals(pRecord, pszKey)) {
            DWORD dwOffset = SlotOffset(nSelector);
            if (dwOffset != 0)
                WriteSlot(pRecord, dwOffset, SlotFromWindow(hWnd));
            return 0;
        }
    }
    DbgLog(L"exit : SethWindowSub");
    // Reached only when all 500 records were scanned without meeting the key or an end marker.
    return 1;
}

void ReleaseMapPrinter(HANDLE hMapFile, const WCHAR* pszPrinterName, const WCHAR* pszPortName,
                       int nSelector) {
    ReleaseMapEntry(hMapFile, FormKey(pszPrinterName, pszPortName), nSelector);
}

void ReleaseMapEntry(HANDLE hMapFile, const WCHAR* pszKey, int nSelector) {
    DWORD dwOffset = SlotOffset(nSelector);
    // Selectors without a slot and keys that cannot be stored leave the map untouched.
    if (hMapFile == nullptr || dwOffset == 0 || !IsStorableKey(pszKey))
        return;
    CMapLock lock(hMapFile);
    CMapBlockView view(hMapFile);
    if (!view.IsUsable())
        return;
    int nRecord = FindRecord(view, pszKey);
    if (nRecord < 0)
        return;
    BYTE* pRecord = view.Record(static_cast<DWORD>(nRecord));
    bool fOthersFree = true;
    // Selectors 1 and 2 share one slot, so the record is freed only when the other two of the
    // three slots are zero; e.g. the tray leaving slot 1050 while slot 1046 holds a value keeps
    // the key.
    for (DWORD dwOther : {MAP_SLOT_SEL12, MAP_SLOT_SEL0, MAP_SLOT_SEL3})
        if (dwOther != dwOffset && ReadSlot(pRecord, dwOther) != 0)
            fOthersFree = false;
    if (fOthersFree)
        SetRecordFirstUnit(pRecord, L'\0');
    WriteSlot(pRecord, dwOffset, 0);
}
