/*
 * Thin wrappers over the Win32 registry calls: each one opens or creates its key for a single
 * call, closes it again and reports only success or failure. CTestRegKey creates a key and deletes
 * its whole tree at destruction. CScopedRegDword records whether a DWORD value existed, writes the
 * new one, and at destruction restores the old number or deletes the value.
 */
#include "support/TestRegistry.h"

bool RegWriteRaw(HKEY root, const std::wstring& path, const std::wstring& name, DWORD type,
                 const void* data, DWORD size) {
    HKEY key = nullptr;
    // RegCreateKeyExW also creates any missing keys along the path, so writes work on paths that
    // do not exist yet.
    if (RegCreateKeyExW(root, path.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key,
                        nullptr) != ERROR_SUCCESS)
        return false;
    LONG st = RegSetValueExW(key, name.c_str(), 0, type, static_cast<const BYTE*>(data), size);
    RegCloseKey(key);
    return st == ERROR_SUCCESS;
}

bool RegWriteString(HKEY root, const std::wstring& path, const std::wstring& name,
                    const std::wstring& value) {
    // The size counts the terminating NUL: L"ab" is written as 3 * 2 = 6 bytes.
    return RegWriteRaw(root, path, name, REG_SZ, value.c_str(),
                       static_cast<DWORD>((value.size() + 1) * sizeof(wchar_t)));
}

bool RegWriteDword(HKEY root, const std::wstring& path, const std::wstring& name, DWORD value) {
    return RegWriteRaw(root, path, name, REG_DWORD, &value, sizeof(value));
}

bool RegReadString(HKEY root, const std::wstring& path, const std::wstring& name,
                   std::wstring& value) {
    value.clear();
    WCHAR buf[4096] = L"";
    // One WCHAR of the buffer is kept free so that the terminator written after the read fits even
    // when the stored data has none; for example, 10 bytes read put the NUL at buf[5].
    DWORD size = sizeof(buf) - sizeof(WCHAR);
    // RRF_RT_ANY accepts a value of any type as raw bytes, and RRF_NOEXPAND leaves REG_EXPAND_SZ
    // text unexpanded.
    if (RegGetValueW(root, path.c_str(), name.c_str(), RRF_RT_ANY | RRF_NOEXPAND, nullptr, buf,
                     &size) != ERROR_SUCCESS)
        return false;
    buf[size / sizeof(WCHAR)] = L'\0';
    value = buf;
    return true;
}

bool RegReadDword(HKEY root, const std::wstring& path, const std::wstring& name, DWORD& value) {
    DWORD size = sizeof(value);
    // RRF_RT_DWORD makes the read fail for a value of any other type.
    return RegGetValueW(root, path.c_str(), name.c_str(), RRF_RT_DWORD, nullptr, &value, &size) ==
           ERROR_SUCCESS;
}

bool RegValueExists(HKEY root, const std::wstring& path, const std::wstring& name) {
    HKEY key = nullptr;
    if (RegOpenKeyExW(root, path.c_str(), 0, KEY_READ, &key) != ERROR_SUCCESS)
        return false;
    LONG st = RegQueryValueExW(key, name.c_str(), nullptr, nullptr, nullptr, nullptr);
    RegCloseKey(key);
    return st == ERROR_SUCCESS;
}

bool RegKeyExists(HKEY root, const std::wstring& path) {
    HKEY key = nullptr;
    if (RegOpenKeyExW(root, path.c_str(), 0, KEY_READ, &key) != ERROR_SUCCESS)
        return false;
    RegCloseKey(key);
    return true;
}

bool RegDeleteValueAt(HKEY root, const std::wstring& path, const std::wstring& name) {
    HKEY key = nullptr;
    if (RegOpenKeyExW(root, path.c_str(), 0, KEY_ALL_ACCESS, &key) != ERROR_SUCCESS)
        return false;
    LONG st = RegDeleteValueW(key, name.c_str());
    RegCloseKey(key);
    return st == ERROR_SUCCESS;
}

bool RegDeleteTreeAt(HKEY root, const std::wstring& path) {
    LONG st = RegDeleteTreeW(root, path.c_str());
    if (st != ERROR_SUCCESS)
        return false;
    // The key counts as removed when RegDeleteKeyW deletes it or when it no longer exists after
    // the tree deletion; a key missing from the start makes RegDeleteTreeW fail and returns false.
    return RegDeleteKeyW(root, path.c_str()) == ERROR_SUCCESS || !RegKeyExists(root, path);
}

// The key is created at once so tests find it present; a failed create is ignored, and the
// destructor still tries to delete the tree.
CTestRegKey::CTestRegKey(HKEY root, std::wstring path) : m_root(root), m_path(std::move(path)) {
    HKEY key = nullptr;
    if (RegCreateKeyExW(m_root, m_path.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key,
                        nullptr) == ERROR_SUCCESS)
        RegCloseKey(key);
}

CTestRegKey::~CTestRegKey() { RegDeleteTreeAt(m_root, m_path); }

CScopedRegDword::CScopedRegDword(HKEY root, std::wstring path, std::wstring name, DWORD value)
    : m_root(root), m_path(std::move(path)), m_name(std::move(name)), m_oldValue(0) {
    // The old value is read before the new one is written; a missing value, or one of another
    // type, counts as absent, so the destructor deletes it instead of restoring it.
    m_hadValue = RegReadDword(m_root, m_path, m_name, m_oldValue);
    RegWriteDword(m_root, m_path, m_name, value);
}

CScopedRegDword::~CScopedRegDword() {
    if (m_hadValue)
        RegWriteDword(m_root, m_path, m_name, m_oldValue);
    else
        RegDeleteValueAt(m_root, m_path, m_name);
}
