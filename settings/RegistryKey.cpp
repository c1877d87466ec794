/*
 * Wraps one registry key handle with an open flag and an access mask. A create goes through
 * FinishCreate, which sets the members and reports whether the key is new. The text readers
 * allocate zeroed heap blocks one character larger than the data. Text then always ends at a zero,
 * even when the stored value lacks one. Every query first checks m_bOpen and returns the default
 * or empty text when the key is closed.
 */
#include "settings/RegistryKey.h"

namespace {

// Heap block released on every path.
class CHeapBlock {
public:
    // HEAP_ZERO_MEMORY fills the block with zeros, which supplies the terminator for text read
    // without one.
    explicit CHeapBlock(SIZE_T cb) : m_p(HeapAlloc(GetProcessHeap(), HEAP_ZERO_MEMORY, cb)) {}
    ~CHeapBlock() {
        if (m_p != nullptr)
            HeapFree(GetProcessHeap(), 0, m_p);
    }
    CHeapBlock(const CHeapBlock&) = delete;
    CHeapBlock& operator=(const CHeapBlock&) = delete;
    BYTE* Bytes() const { return static_cast<BYTE*>(m_p); }
    WCHAR* Text() const { return static_cast<WCHAR*>(m_p); }

private:
    void* m_p;
};

// Data larger than this is not taken as text; it also keeps the block size from wrapping in
// the 32-bit build.
constexpr DWORD kMaxTextBytes = 16u * 1024u * 1024u;

// A block for cbData bytes rounded up to whole characters, plus one zero character.
SIZE_T TextBlockBytes(DWORD cbData) {
    // Example: cbData 5 gives (6/2)*2 + 2 = 8 bytes, room for the five data bytes rounded up to 6
    // plus a zero character; cbData 4 gives 6.
    return (static_cast<SIZE_T>(cbData) + 1) / sizeof(WCHAR) * sizeof(WCHAR) + sizeof(WCHAR);
}

} // namespace

REGSAM CRegistryKey::DefaultMask(BOOL fCreate, REGSAM samDesired) {
    if (samDesired != 0)
        return samDesired;
    return fCreate ? KEY_ALL_ACCESS : KEY_READ;
}

CRegistryKey::CRegistryKey(HKEY hRoot, const WCHAR* pszSubKey, BOOL fCreate, REGSAM samDesired)
    : m_hKey(nullptr), m_bOpen(0), m_samDesired(DefaultMask(fCreate, samDesired)) {
    if (fCreate)
        Create(hRoot, pszSubKey, m_samDesired);
    else
        Open(hRoot, pszSubKey, m_samDesired);
}

BOOL CRegistryKey::Open(HKEY hRoot, const WCHAR* pszSubKey, REGSAM samDesired) {
    // A zero mask opens for reading, whatever the constructor chose.
    m_samDesired = samDesired == 0 ? KEY_READ : samDesired;
    m_bOpen = RegOpenKeyExW(hRoot, pszSubKey, 0, m_samDesired, &m_hKey) == ERROR_SUCCESS;
    if (!m_bOpen)
        m_hKey = nullptr;
    return m_bOpen;
}

BOOL CRegistryKey::Create(HKEY hRoot, const WCHAR* pszSubKey, REGSAM samDesired) {
    Close(); // a key held from before would otherwise be lost
    HKEY hKey = nullptr;
    DWORD dwDisposition = 0;
    LONG status = RegCreateKeyExW(hRoot, pszSubKey, 0, nullptr, REG_OPTION_NON_VOLATILE, samDesired,
                                  nullptr, &hKey, &dwDisposition);
    return FinishCreate(status, hKey, dwDisposition, samDesired);
}

BOOL CRegistryKey::FinishCreate(LONG status, HKEY hKey, DWORD dwDisposition, REGSAM samDesired) {
    m_samDesired = samDesired;
    m_bOpen = status == ERROR_SUCCESS;
    // On failure the handle is discarded, so m_hKey is null whenever m_bOpen is 0.
    m_hKey = m_bOpen ? hKey : nullptr;
    return m_bOpen && dwDisposition == REG_CREATED_NEW_KEY;
}

void CRegistryKey::Close() {
    if (m_hKey != nullptr) {
        RegCloseKey(m_hKey);
        m_hKey = nullptr;
    }
    m_bOpen = 0;
}

std::wstring CRegistryKey::QueryString(const WCHAR* pszValueName, const std::wstring& strDefault,
                                       DWORD cbData) {
    if (!m_bOpen)
        return strDefault;
    // Any cbData from 1 to the limit is used as the buffer size as it stands; a larger stored
    // value then fails the read below and yields the default.
    if (cbData == 0 || cbData > kMaxTextBytes) {
        // Any size up to the limit (cbData 0), or a limit beyond it: the actual size decides.
        DWORD cbActual = 0;
        // A missing value leaves cbActual 0, as does a value with no data; both give the default.
        RegQueryValueExW(m_hKey, pszValueName, nullptr, nullptr, nullptr, &cbActual);
        if (cbActual == 0 || cbActual > kMaxTextBytes || (cbData != 0 && cbActual > cbData))
            return strDefault;
        cbData = cbActual;
    }
    CHeapBlock buffer(TextBlockBytes(cbData));
    if (buffer.Bytes() == nullptr)
        return strDefault;
    DWORD cb = cbData;
    if (RegQueryValueExW(m_hKey, pszValueName, nullptr, nullptr, buffer.Bytes(), &cb) !=
        ERROR_SUCCESS)
        return strDefault;
    // The value's type is not checked; the text runs to the first zero character.
    return std::wstring(buffer.Text());
}

std::wstring CRegistryKey::EnumValue(DWORD dwIndex, std::wstring& strName) {
    if (!m_bOpen)
        return std::wstring();
    // 512 bytes is 256 characters for the name.
    CHeapBlock name(512);
    if (name.Bytes() == nullptr)
        return std::wstring();
    CHeapBlock data(512);
    if (data.Bytes() == nullptr)
        return std::wstring();
    DWORD cchName = 256;
    // Only half the 512-byte data block may be filled, so zeros always follow the data.
    DWORD cbData = 256;
    if (RegEnumValueW(m_hKey, dwIndex, name.Text(), &cchName, nullptr, nullptr, data.Bytes(),
                      &cbData) != ERROR_SUCCESS)
        return std::wstring();
    // strName is assigned only here, after a successful enumeration.
    strName = name.Text();
    return std::wstring(data.Text());
}

std::wstring CRegistryKey::EnumValueAnyLength(DWORD dwIndex, std::wstring& strName) {
    if (!m_bOpen)
        return std::wstring();
    DWORD cchMaxName = 0;
    DWORD cbMaxData = 0;
    if (RegQueryInfoKeyW(m_hKey, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
                         &cchMaxName, &cbMaxData, nullptr, nullptr) != ERROR_SUCCESS ||
        cbMaxData > kMaxTextBytes)
        return std::wstring();
    // The reported longest name excludes the terminator, hence the extra character.
    CHeapBlock name((static_cast<SIZE_T>(cchMaxName) + 1) * sizeof(WCHAR));
    CHeapBlock data(TextBlockBytes(cbMaxData));
    if (name.Bytes() == nullptr || data.Bytes() == nullptr)
        return std::wstring();
    DWORD cchName = cchMaxName + 1;
    DWORD cbData = cbMaxData;
    if (RegEnumValueW(m_hKey, dwIndex, name.Text(), &cchName, nullptr, nullptr, data.Bytes(),
                      &cbData) != ERROR_SUCCESS)
        return std::wstring();
    strName = name.Text();
    return std::wstring(data.Text());
}

BOOL CRegistryKey::DeleteValue(const WCHAR* pszValueName) {
    if (!m_bOpen)
        return FALSE;
    return RegDeleteValueW(m_hKey, pszValueName) == ERROR_SUCCESS;
}
