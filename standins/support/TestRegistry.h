#pragma once
// Registry values for tests, written and removed through the real registry calls.
#include <windows.h>
#include <string>

bool RegWriteString(HKEY root, const std::wstring& path, const std::wstring& name,
                    const std::wstring& value);
bool RegWriteDword(HKEY root, const std::wstring& path, const std::wstring& name, DWORD value);
// Any type and raw bytes (for values without terminator, of the wrong type, or too long).
bool RegWriteRaw(HKEY root, const std::wstring& path, const std::wstring& name, DWORD type,
                 const void* data, DWORD size);
bool RegReadString(HKEY root, const std::wstring& path, const std::wstring& name,
                   std::wstring& value);
bool RegReadDword(HKEY root, const std::wstring& path, const std::wstring& name, DWORD& value);
bool RegValueExists(HKEY root, const std::wstring& path, const std::wstring& name);
bool RegKeyExists(HKEY root, const std::wstring& path);
bool RegDeleteValueAt(HKEY root, const std::wstring& path, const std::wstring& name);
bool RegDeleteTreeAt(HKEY root, const std::wstring& path);

// A key removed with everything below it when the object goes away.
class CTestRegKey {
public:
    CTestRegKey(HKEY root, std::wstring path);
    ~CTestRegKey();
    CTestRegKey(const CTestRegKey&) = delete;
    CTestRegKey& operator=(const CTestRegKey&) = delete;
    HKEY Root() const { return m_root; }
    const std::wstring& Path() const { return m_path; }

private:
    HKEY m_root;
    std::wstring m_path;
};

// Sets a DWORD value for the lifetime of the object and restores the earlier state afterwards.
class CScopedRegDword {
public:
    CScopedRegDword(HKEY root, std::wstring path, std::wstring name, DWORD value);
    ~CScopedRegDword();
    CScopedRegDword(const CScopedRegDword&) = delete;
    CScopedRegDword& operator=(const CScopedRegDword&) = delete;

private:
    HKEY m_root;
    std::wstring m_path, m_name;
    bool m_hadValue;
    DWORD m_oldValue;
};
