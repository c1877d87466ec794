/*
 * Reports the platform version either from GetVersionExW or from a test platform kept under an SRW
 * lock. SetOsVersionOverride writes the test platform and its flag under the exclusive lock, and
 * QueryOsVersion copies it under the shared lock only when the flag is set. CScopedOsVersion fills
 * only the platform id, major and minor version, and clears the test platform again when it is
 * destroyed.
 */
#include "driverdata/OsVersion.h"

#include <atomic>

namespace {

// The test platform is copied under the lock; the flag spares the real query taking it.
SRWLOCK g_overrideLock = SRWLOCK_INIT;
OSVERSIONINFOW g_override;
std::atomic<bool> g_fOverride{false};

bool CopyOverride(OSVERSIONINFOW* pInfo) {
    AcquireSRWLockShared(&g_overrideLock);
    bool fSet = g_fOverride;
    if (fSet)
        *pInfo = g_override;
    ReleaseSRWLockShared(&g_overrideLock);
    return fSet;
}

} // namespace

BOOL QueryOsVersion(OSVERSIONINFOW* pInfo) {
    if (pInfo == nullptr)
        return FALSE;
    // The unlocked read of the flag spares the lock when no test platform is set; CopyOverride
    // reads the flag again under the lock, because a reset between the two reads may have cleared
    // it.
    if (g_fOverride && CopyOverride(pInfo))
        return TRUE;
    ZeroMemory(pInfo, sizeof(*pInfo));
    pInfo->dwOSVersionInfoSize = sizeof(*pInfo);
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"
    return GetVersionExW(pInfo);
#pragma GCC diagnostic pop
}

void SetOsVersionOverride(const OSVERSIONINFOW* pInfo) {
    AcquireSRWLockExclusive(&g_overrideLock);
    g_fOverride = false;
    if (pInfo != nullptr) {
        g_override = *pInfo;
        g_override.dwOSVersionInfoSize = sizeof(g_override);
        g_fOverride = true;
    }
    ReleaseSRWLockExclusive(&g_overrideLock);
}

CScopedOsVersion::CScopedOsVersion(DWORD dwPlatformId, DWORD dwMajor, DWORD dwMinor) {
    OSVERSIONINFOW info = {};
    info.dwPlatformId = dwPlatformId;
    info.dwMajorVersion = dwMajor;
    info.dwMinorVersion = dwMinor;
    SetOsVersionOverride(&info);
}
