#pragma once
// The debug log of the test process itself, switched on by a value name of its own so that no
// other test program sees it; off again afterwards. Header-only: it calls the program's log.
#include "common/DbgLog.h"
#include "support/TestDebugLog.h"
#include "support/TestFiles.h"
#include "support/TestNames.h"
#include "support/TestRegistry.h"

#include <string>

class CLocalLog {
public:
    explicit CLocalLog(const CTestDir& dir)
        : m_valueName(UniqueName(L"N_SIC_TEST")), m_path(dir.File(L"N_S40IC.LOG")) {}
    ~CLocalLog() {
        RegDeleteValueAt(HKEY_CURRENT_USER, CLogSwitch::kKey, m_valueName);
        DbgLogOpen(nullptr, nullptr);
    }
    CLocalLog(const CLocalLog&) = delete;
    CLocalLog& operator=(const CLocalLog&) = delete;
    int Open() { return OpenAt(m_path); }
    int OpenAt(const std::wstring& path) { return DbgLogOpen(path.c_str(), m_valueName.c_str()); }
    bool SetRaw(DWORD type, const void* data, DWORD size) {
        return RegWriteRaw(HKEY_CURRENT_USER, CLogSwitch::kKey, m_valueName, type, data, size);
    }
    bool SetDword(DWORD value) { return SetRaw(REG_DWORD, &value, sizeof(value)); }
    // Switched on and opened.
    bool Start() { return SetDword(1) && Open() == 1; }
    const std::wstring& Path() const { return m_path; }

private:
    std::wstring m_valueName, m_path;
};
