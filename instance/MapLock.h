#pragma once
// Serialises this program's operations on one instance map across processes: a named mutex
// whose name is the map's name with a fixed suffix. The family's other programs do not take it.
#include <windows.h>

// Suffix of the mutex name.
constexpr const WCHAR* MAP_LOCK_SUFFIX = L".TrayLock";
// How long an operation waits for another process's operation to end.
constexpr DWORD MAP_LOCK_WAIT_MS = 10000;

class CMapLock {
public:
    // Waits for the lock of the named map. An abandoned mutex (its holder died) is acquired.
    // When the mutex cannot be made or the wait times out, the operation runs unserialised,
    // as the family's other programs always do.
    explicit CMapLock(const WCHAR* pszMapName);
    // The lock of the map whose handle CreateMapFile returned; none for other handles.
    explicit CMapLock(HANDLE hMapFile);
    ~CMapLock();
    CMapLock(const CMapLock&) = delete;
    CMapLock& operator=(const CMapLock&) = delete;

    bool IsHeld() const { return m_fHeld; }

private:
    void Acquire(const WCHAR* pszMapName);

    HANDLE m_hMutex;
    bool m_fHeld;
};

// Remembers the name a map handle was made with, so that operations given only the handle
// take the same lock. A later handle of the same value replaces the entry.
void RememberMapName(HANDLE hMapFile, const WCHAR* pszMapName);
