#pragma once
// Kernel synchronisation objects and a scoped lock on them.
#include <windows.h>

class CSyncHandle {
public:
    explicit CSyncHandle(HANDLE hObject) : m_hObject(hObject) {}
    virtual ~CSyncHandle();
    CSyncHandle(const CSyncHandle&) = delete;
    CSyncHandle& operator=(const CSyncHandle&) = delete;

    // 1 when the wait on the handle succeeds within dwTimeout milliseconds.
    virtual BOOL Lock(DWORD dwTimeout);
    virtual BOOL Unlock(LONG lCount, LPLONG plPrevCount);
    virtual BOOL Unlock() = 0;

    HANDLE m_hObject;
};

// An unnamed mutex, not owned by its creator.
class CLocalMutex : public CSyncHandle {
public:
    CLocalMutex();
    BOOL Unlock() override;
    using CSyncHandle::Unlock;
};

// Locks a synchronisation object for the lifetime of the lock object.
class CScopedLock {
public:
    CScopedLock(CSyncHandle* pObject, BOOL fLockNow);
    virtual ~CScopedLock();
    CScopedLock(const CScopedLock&) = delete;
    CScopedLock& operator=(const CScopedLock&) = delete;

    BOOL IsLocked() const { return m_fLocked; }

    CSyncHandle* m_pObject;
    HANDLE m_hObject;
    BOOL m_fLocked;
};
