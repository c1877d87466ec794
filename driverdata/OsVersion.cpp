#include "driverdata/OsVersion.h"

#include <atomic>

namespace {

OSVERSIONINFOW g_override;
std::atomic<bool> g_fOverride{false};

} // namespace

BOOL QueryOsVersion(OSVERSIONINFOW* pInfo) {
    if (pInfo == nullptr)
        return FALSE;
    if (g_fOverride) {
        *pInfo = g_override;
        return TRUE;
    }
    ZeroMemory(pInfo, sizeof(*pInfo));
    pInfo->dwOSVersionInfoSize = sizeof(*pInfo);
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"
    return GetVersionExW(pInfo);
#pragma GCC diagnostic pop
}

void SetOsVersionOverride(const OSVERSIONINFOW* pInfo) {
    g_fOverride = false;
    if (pInfo != nullptr) {
        g_override = *pInfo;
        g_override.dwOSVersionInfoSize = sizeof(g_override);
        g_fOverride = true;
    }
}

CScopedOsVersion::CScopedOsVersion(DWORD dwPlatformId, DWORD dwMajor, DWORD dwMinor) {
    OSVERSIONINFOW info = {};
    info.dwPlatformId = dwPlatformId;
    info.dwMajorVersion = dwMajor;
    info.dwMinorVersion = dwMinor;
    SetOsVersionOverride(&info);
}
