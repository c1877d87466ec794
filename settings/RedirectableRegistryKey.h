#pragma once
// A registry key object that opens, creates and closes through the driver's registry helper
// library while registry redirection is on, and through the system otherwise. The state is
// looked at anew for each open, create and close.
#include "settings/RegistryKey.h"

class CRedirectableRegistryKey : public CRegistryKey {
public:
    CRedirectableRegistryKey(HKEY hRoot, const WCHAR* pszSubKey, BOOL fCreate, REGSAM samDesired);
    ~CRedirectableRegistryKey() override { Close(); }

    // 1 only when the key was newly made; an existing key opens but gives 0.
    BOOL Create(HKEY hRoot, const WCHAR* pszSubKey, REGSAM samDesired);
    void Close();
};
