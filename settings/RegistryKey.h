#pragma once
// Registry key objects: open or create, read text, walk values, delete a value; closed on
// destruction. CRedirectableRegistryKey (RedirectableRegistryKey.h) routes through the driver's
// helper library while registry redirection is on.
#include <windows.h>
#include <string>

class CRegistryKey {
public:
    CRegistryKey() : m_hKey(nullptr), m_bOpen(0), m_samDesired(0) {}
    CRegistryKey(HKEY hRoot, const WCHAR* pszSubKey, BOOL fCreate, REGSAM samDesired);
    virtual ~CRegistryKey() { Close(); }
    CRegistryKey(const CRegistryKey&) = delete;
    CRegistryKey& operator=(const CRegistryKey&) = delete;

    BOOL Open(HKEY hRoot, const WCHAR* pszSubKey, REGSAM samDesired);
    BOOL Create(HKEY hRoot, const WCHAR* pszSubKey, REGSAM samDesired);
    void Close();

    // The value as text, or the default when the key is closed, the value is missing or larger
    // than cbData bytes (cbData 0 accepts any size).
    std::wstring QueryString(const WCHAR* pszValueName, const std::wstring& strDefault,
                             DWORD cbData);
    // The data of the value at the index as text; empty past the last value (name untouched).
    std::wstring EnumValue(DWORD dwIndex, std::wstring& strName);
    // As EnumValue, for values of any name and data length (EnumValue fails beyond 255
    // characters of name or 256 bytes of data).
    std::wstring EnumValueAnyLength(DWORD dwIndex, std::wstring& strName);
    BOOL DeleteValue(const WCHAR* pszValueName);

    HKEY m_hKey;
    int m_bOpen;
    REGSAM m_samDesired;

protected:
    static REGSAM DefaultMask(BOOL fCreate, REGSAM samDesired);
    // Shared by both objects: the disposition test of a create.
    BOOL FinishCreate(LONG status, HKEY hKey, DWORD dwDisposition, REGSAM samDesired);
};
