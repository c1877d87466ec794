#pragma once
// The driver's registry helper library, loaded once for the process: its narrow and wide
// bindings with their function tables.
#include "settings/HelperModule.h"

class CDriverRegHelper {
public:
    CDriverRegHelper() = default;
    // Empties both tables and unloads the library.
    virtual ~CDriverRegHelper();
    CDriverRegHelper(const CDriverRegHelper&) = delete;
    CDriverRegHelper& operator=(const CDriverRegHelper&) = delete;

    // Loads the library for the type and name and binds both tables from it. TRUE when the
    // library is loaded, even when a table found an ordinal missing and stayed empty.
    BOOL LoadLibraryFor(int nType, const WCHAR* pszName);

    const HelperFuncTableW& TableW() const { return m_moduleW.m_table; }
    const HelperFuncTableA& TableA() const { return m_moduleA.m_table; }

private:
    CHelperModuleA m_moduleA;
    CHelperModuleW m_moduleW;
};
