/*
 * Routes opening, creating and closing of a CRegistryKey through the Helper registry functions
 * whenever IsRegistryRedirected holds at the moment of the call, and through the base class's
 * system calls otherwise. Both routes store their outcome in the same members, opens through
 * FinishCreate. Create and Close hide the base versions rather than override them, so the
 * constructor and destructor of this class call these versions.
 */
#include "settings/RedirectableRegistryKey.h"

#include "settings/RegistryRedirection.h"

CRedirectableRegistryKey::CRedirectableRegistryKey(HKEY hRoot, const WCHAR* pszSubKey, BOOL fCreate,
                                                   REGSAM samDesired) {
    m_samDesired = DefaultMask(fCreate, samDesired);
    if (fCreate) {
        // Create returns whether the key was new; here only the members it sets matter.
        Create(hRoot, pszSubKey, m_samDesired);
    } else if (IsRegistryRedirected()) {
        HKEY hKey = nullptr;
        LONG status = HelperRegOpenKeyEx(hRoot, pszSubKey, 0, m_samDesired, &hKey);
        // An open has no disposition; the members are set as for a create.
        FinishCreate(status, hKey, 0, m_samDesired);
    } else {
        // The base Open always uses the system call.
        Open(hRoot, pszSubKey, m_samDesired);
    }
}

BOOL CRedirectableRegistryKey::Create(HKEY hRoot, const WCHAR* pszSubKey, REGSAM samDesired) {
    if (!IsRegistryRedirected())
        return CRegistryKey::Create(hRoot, pszSubKey, samDesired);
    Close(); // a key held from before would otherwise be lost
    HKEY hKey = nullptr;
    DWORD dwDisposition = 0;
    LONG status = HelperRegCreateKeyEx(hRoot, pszSubKey, 0, nullptr, REG_OPTION_NON_VOLATILE,
                                       samDesired, nullptr, &hKey, &dwDisposition);
    return FinishCreate(status, hKey, dwDisposition, samDesired);
}

void CRedirectableRegistryKey::Close() {
    if (!IsRegistryRedirected()) {
        CRegistryKey::Close();
        return;
    }
    if (m_hKey != nullptr) {
        HelperRegCloseKey(m_hKey);
        // Nulling the handle makes the base destructor's later Close do nothing.
        m_hKey = nullptr;
    }
    m_bOpen = 0;
}
