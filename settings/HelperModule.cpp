/*
 * Loads one helper library per process from a path found by type and name, shared by every binding
 * through s_hModule. Only the binding whose Load actually loaded it sets m_fLoaded, so only that
 * binding's Release or Unload frees it. Other bindings just receive the same module.
 */
#include "settings/HelperModule.h"

#include "common/StrUtil.h"
#include "settings/FileExists.h"
#include "settings/HelperLocator.h"
#include "settings/RegistryRedirection.h"

HMODULE CHelperModule::s_hModule = nullptr;

CHelperModule::~CHelperModule() {
    Release();
    m_strPath.clear();
}

HMODULE CHelperModule::Load(int nType, const WCHAR* pszName) {
    // Once a library is loaded, later calls return that module and ignore their own type and name.
    if (s_hModule != nullptr)
        return s_hModule;
    WCHAR szFound[TRAY_MAX_PATH];
    WCHAR szPath[TRAY_MAX_PATH];
    if (!FindPath(nType, pszName, szFound, TRAY_MAX_PATH))
        return nullptr;
    // A name without a folder means the current folder; the library search order must not
    // load another file than the one checked.
    DWORD cch = GetFullPathNameW(szFound, TRAY_MAX_PATH, szPath, nullptr);
    // GetFullPathNameW returns the needed size when the buffer is too small, so a cch at or above
    // the capacity means the path did not fit.
    if (cch == 0 || cch >= TRAY_MAX_PATH || !FileExists(szPath))
        return nullptr;
    m_strPath = szPath;
    HMODULE hModule = LoadLibraryW(m_strPath.c_str());
    if (hModule == nullptr) {
        m_strPath.clear();
        return nullptr;
    }
    s_hModule = hModule;
    m_fLoaded = 1;
    return hModule;
}

BOOL CHelperModule::FindPath(int nType, const WCHAR* pszName, WCHAR* pszPath, size_t cchPath) {
    pszPath[0] = L'\0';
    if (pszName == nullptr || pszName[0] == L'\0')
        return FALSE;
    if (nType == REDIRECT_BY_LIBRARY)
        return SafeCopy(pszPath, cchPath, pszName);
    CHelperLocator locator(nType, pszName);
    const WCHAR* pszLibrary = locator.GetLibraryPath();
    return pszLibrary != nullptr && SafeCopy(pszPath, cchPath, pszLibrary);
}

void CHelperModule::Release() {
    if (m_fLoaded != 1)
        return;
    m_strPath.clear();
    if (s_hModule != nullptr) {
        FreeLibrary(s_hModule);
        s_hModule = nullptr;
    }
    m_fLoaded = 0;
}

void CHelperModuleW::Unload() {
    // The table is emptied before the library is freed, so no slot points into an unloaded module.
    m_table.Empty();
    Release();
}

void CHelperModuleA::Unload() {
    m_table.Empty();
    Release();
}
