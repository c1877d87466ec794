#pragma once
// One named mutex that serialises finding, creating and purging monitored-printer entries among
// this program's processes, which start together at every log-on. Held for one operation.
#include <windows.h>

class CPrinterEntryLock {
public:
    // Waits for the mutex; an abandoned one (its holder ended) counts as acquired. When the
    // mutex cannot be had at all, the operation runs unguarded, as it would without the lock.
    CPrinterEntryLock();
    ~CPrinterEntryLock();
    CPrinterEntryLock(const CPrinterEntryLock&) = delete;
    CPrinterEntryLock& operator=(const CPrinterEntryLock&) = delete;

    bool IsHeld() const { return m_fHeld; }

private:
    HANDLE m_hMutex;
    bool m_fHeld;
};
