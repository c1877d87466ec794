#pragma once
// The platform version, asked afresh at each call. Tests may put another platform in place of
// the running one, since the program must also behave right on platforms Wine does not report.
#include <windows.h>

// GetVersionExW with the size field filled in, or the test platform when one is set.
BOOL QueryOsVersion(OSVERSIONINFOW* pInfo);

// Test seam: a platform id, major and minor version to report instead of the real ones;
// null restores the real query.
void SetOsVersionOverride(const OSVERSIONINFOW* pInfo);

// Sets the test platform for the lifetime of the object.
class CScopedOsVersion {
public:
    CScopedOsVersion(DWORD dwPlatformId, DWORD dwMajor, DWORD dwMinor);
    ~CScopedOsVersion() { SetOsVersionOverride(nullptr); }
    CScopedOsVersion(const CScopedOsVersion&) = delete;
    CScopedOsVersion& operator=(const CScopedOsVersion&) = delete;
};
