/*
 * Wraps a kernel handle that a scoped lock waits on and releases. The base closes the handle when
 * destroyed and waits on it, the mutex releases it, and CScopedLock pairs one successful wait with
 * one release.
 */
#include "driverdata/SyncHandle.h"

CSyncHandle::~CSyncHandle() {
    if (m_hObject != nullptr)
        CloseHandle(m_hObject);
}

BOOL CSyncHandle::Lock(DWORD dwTimeout) {
    if (m_hObject == nullptr)
        return FALSE;
    // An abandoned mutex is owned by the waiter all the same and must be released by it.
    DWORD dwResult = WaitForSingleObject(m_hObject, dwTimeout);
    return dwResult == WAIT_OBJECT_0 || dwResult == WAIT_ABANDONED;
}

BOOL CSyncHandle::Unlock(LONG, LPLONG) {
    return TRUE;
}

CLocalMutex::CLocalMutex() : CSyncHandle(CreateMutexW(nullptr, FALSE, nullptr)) {}

BOOL CLocalMutex::Unlock() {
    return m_hObject != nullptr && ReleaseMutex(m_hObject);
}

CScopedLock::CScopedLock(CSyncHandle* pObject, BOOL fLockNow)
    : m_pObject(pObject), m_hObject(pObject != nullptr ? pObject->m_hObject : nullptr),
      m_fLocked(FALSE) {
    // When the wait fails, m_fLocked stays FALSE and the destructor releases nothing.
    if (fLockNow && m_pObject != nullptr)
        m_fLocked = m_pObject->Lock(INFINITE);
}

CScopedLock::~CScopedLock() {
    if (m_fLocked)
        m_pObject->Unlock();
}
