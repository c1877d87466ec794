/*
 * Creates or opens one named mutex in the constructor, waits for it there without a time limit,
 * and releases and closes it in the destructor, so one object on the stack guards one operation.
 */
#include "settings/PrinterEntryLock.h"

namespace {

// Per session, like the registry it guards (HKEY_CURRENT_USER).
const WCHAR kMutexName[] = L"Local\\NIVRO_ORV3_TrayIconPrinterEntries";

} // namespace

CPrinterEntryLock::CPrinterEntryLock()
    : m_hMutex(CreateMutexW(nullptr, FALSE, kMutexName)), m_fHeld(false) {
    if (m_hMutex == nullptr)
        return;
    DWORD dwResult = WaitForSingleObject(m_hMutex, INFINITE);
    // Both results give this thread ownership, which the destructor must release; WAIT_FAILED
    // leaves it unheld.
    m_fHeld = dwResult == WAIT_OBJECT_0 || dwResult == WAIT_ABANDONED;
}

CPrinterEntryLock::~CPrinterEntryLock() {
    if (m_fHeld)
        ReleaseMutex(m_hMutex);
    if (m_hMutex != nullptr)
        CloseHandle(m_hMutex);
}
