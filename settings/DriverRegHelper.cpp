/*
 * Ties the wide and narrow bindings to one loaded helper library.
 */
#include "settings/DriverRegHelper.h"

CDriverRegHelper::~CDriverRegHelper() {
    m_moduleA.Unload();
    m_moduleW.Unload();
}

BOOL CDriverRegHelper::LoadLibraryFor(int nType, const WCHAR* pszName) {
    HMODULE hModule = m_moduleW.Load(nType, pszName);
    if (hModule == nullptr) {
        m_moduleW.m_table.Empty();
        return FALSE;
    }
    m_moduleW.m_table.Bind(hModule);
    // The wide Load has already set the shared module, so this call returns it without taking
    // ownership.
    m_moduleA.m_table.Bind(m_moduleA.Load(nType, nullptr));
    return TRUE;
}
