#pragma once
// Bindings of the driver's registry helper library. The process holds one loaded library; the
// binding that loaded it also unloads it, and both bindings bind their tables from it.
#include "settings/HelperFuncTable.h"

#include <windows.h>

#include <string>

class CHelperModule {
public:
    CHelperModule() : m_fLoaded(0) {}
    // Frees the path copy, and the library when this binding loaded it.
    virtual ~CHelperModule();
    CHelperModule(const CHelperModule&) = delete;
    CHelperModule& operator=(const CHelperModule&) = delete;

    virtual void Unload() {}

    // The process's helper library. When none is loaded yet, locates it by type and name and
    // loads it; null when there is no name, no such file, or it does not load.
    HMODULE Load(int nType, const WCHAR* pszName);

    static HMODULE Module() { return s_hModule; }

protected:
    // Unloads the library when this binding loaded it.
    void Release();

    std::wstring m_strPath;
    int m_fLoaded;

private:
    static BOOL FindPath(int nType, const WCHAR* pszName, WCHAR* pszPath, size_t cchPath);

    static HMODULE s_hModule;
};

class CHelperModuleW : public CHelperModule {
public:
    void Unload() override;
    HelperFuncTableW m_table;
};

class CHelperModuleA : public CHelperModule {
public:
    void Unload() override;
    HelperFuncTableA m_table;
};
