/*
 * Keeps one process-wide redirection switch and the helper object that loads the registry helper
 * library. StartRegistryRedirection checks the platform and the type, creates the helper when
 * needed, loads the library, and only then sets the switch. EndRegistryRedirection destroys the
 * helper and clears the switch. The Helper* calls look up the library function in the helper's
 * table on every call, so they return ERROR_INVALID_ACCESS whenever no helper exists. The create
 * and open calls hand the library a heap copy of the subkey.
 */
#include "settings/RegistryRedirection.h"

#include "driverdata/OsVersion.h"
#include "settings/DriverRegHelper.h"

#include <cwchar>
#include <memory>
#include <new>

namespace {

// Set only after the library has loaded; a second start while it is set returns 1 without loading
// again.
BOOL g_fRedirected = FALSE;
std::unique_ptr<CDriverRegHelper> g_pHelper;

// Also false when the version query itself fails, so an unknown platform counts as older.
BOOL IsNt5OrLater() {
    OSVERSIONINFOW info;
    return QueryOsVersion(&info) && info.dwPlatformId == VER_PLATFORM_WIN32_NT &&
           info.dwMajorVersion >= 5;
}

// The helper object is created once and kept even when the name is empty or the load fails; the
// result is 1 only when LoadLibraryFor succeeds.
int LoadHelper(int nType, const WCHAR* pszName) {
    if (!g_pHelper)
        g_pHelper.reset(new (std::nothrow) CDriverRegHelper);
    if (!g_pHelper || pszName == nullptr || pszName[0] == L'\0')
        return 0;
    return g_pHelper->LoadLibraryFor(nType, pszName) ? 1 : 0;
}

// The library gets a private copy of the subkey; an empty one is passed as null.
class CSubKeyCopy {
public:
    explicit CSubKeyCopy(const WCHAR* pszSubKey) : m_fFailed(false) {
        if (pszSubKey == nullptr || pszSubKey[0] == L'\0')
            return;
        // The count includes the terminator: L"Abc" gives 4 characters.
        size_t cch = wcslen(pszSubKey) + 1;
        m_pszCopy.reset(new (std::nothrow) WCHAR[cch]);
        if (m_pszCopy)
            wmemcpy(m_pszCopy.get(), pszSubKey, cch);
        else
            m_fFailed = true;
    }
    bool Failed() const { return m_fFailed; }
    const WCHAR* Get() const { return m_pszCopy.get(); }

private:
    std::unique_ptr<WCHAR[]> m_pszCopy;
    bool m_fFailed;
};

// Calls the bound helper function with a private copy of the subkey.
template <typename Call> LONG CallWithSubKey(bool fBound, const WCHAR* pszSubKey, Call call) {
    if (!fBound)
        return ERROR_INVALID_ACCESS;
    // The copy lives until call returns.
    CSubKeyCopy subKey(pszSubKey);
    if (subKey.Failed())
        return ERROR_NOT_ENOUGH_MEMORY;
    return call(subKey.Get());
}

} // namespace

int StartRegistryRedirection(int nType, const WCHAR* pszName) {
    if (g_fRedirected)
        return 1;
    // The platform test comes before the type test, so an older platform gives 0 even for an
    // unknown type.
    if (!IsNt5OrLater())
        return 0;
    if (nType < REDIRECT_BY_PRINTER || nType > REDIRECT_BY_LIBRARY)
        return -1;
    if (LoadHelper(nType, pszName) != 1)
        return -1;
    g_fRedirected = TRUE;
    return 1;
}

void EndRegistryRedirection() {
    if (!g_fRedirected)
        return;
    g_pHelper.reset();
    g_fRedirected = FALSE;
}

BOOL IsRegistryRedirected() {
    return g_fRedirected;
}

LONG HelperRegCreateKeyEx(HKEY hKey, const WCHAR* pszSubKey, DWORD dwReserved, LPWSTR pszClass,
                          DWORD dwOptions, REGSAM samDesired,
                          LPSECURITY_ATTRIBUTES pSecurityAttributes, PHKEY phkResult,
                          LPDWORD pdwDisposition) {
    PFN_HELPER_CREATE_KEY pfn = g_pHelper ? g_pHelper->TableW().CreateKey() : nullptr;
    return CallWithSubKey(pfn != nullptr, pszSubKey, [&](const WCHAR* pszCopy) {
        return pfn(hKey, pszCopy, dwReserved, pszClass, dwOptions, samDesired, pSecurityAttributes,
                   phkResult, pdwDisposition);
    });
}

LONG HelperRegOpenKeyEx(HKEY hKey, const WCHAR* pszSubKey, DWORD dwOptions, REGSAM samDesired,
                        PHKEY phkResult) {
    PFN_HELPER_OPEN_KEY pfn = g_pHelper ? g_pHelper->TableW().OpenKey() : nullptr;
    return CallWithSubKey(pfn != nullptr, pszSubKey, [&](const WCHAR* pszCopy) {
        return pfn(hKey, pszCopy, dwOptions, samDesired, phkResult);
    });
}

LONG HelperRegCloseKey(HKEY hKey) {
    PFN_HELPER_CLOSE_KEY pfn = g_pHelper ? g_pHelper->TableA().CloseKey() : nullptr;
    if (pfn == nullptr)
        return ERROR_INVALID_ACCESS;
    return pfn(hKey);
}
