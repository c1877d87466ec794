// Stand-in for the product's default-value library: fills in the defaults of a new
// monitored-printer entry and records each call for the tests under
// HKEY_CURRENT_USER\Software\NIVRO\TestStandins\PrDefault\<printer or port name>:
// "Call" = the seven arguments joined by "|"; an optional DWORD "Result" there is returned.
#include <windows.h>

#include <string>

namespace {

// Each call's record goes under this key plus the printer name, or the port name when the printer
// is null or empty.
const WCHAR kRecordKey[] = L"Software\\NIVRO\\TestStandins\\PrDefault\\";
// Index 0 lists the entries found by printer name and index 1 those found by port; OpenEntry
// indexes this array with byPort.
const WCHAR* const kLists[] = {L"Software\\NIVRO\\ORV3\\ORVData\\NVLTarget",
                               L"Software\\NIVRO\\ORV3\\ORVData\\NVNTarget"};
// Returned when no list entry has the name; the Call record has still been written by then.
constexpr int kEntryNotFound = 100;

// Owns an open key handle and closes it on destruction; copying is deleted so that each handle is
// closed once.
class CKey {
public:
    CKey() = default;
    ~CKey() {
        if (m_h != nullptr)
            RegCloseKey(m_h);
    }
    CKey(const CKey&) = delete;
    CKey& operator=(const CKey&) = delete;
    HKEY m_h = nullptr;
};

std::wstring Text(const WCHAR* psz) {
    return psz != nullptr ? psz : L"(null)";
}

void SetDword(HKEY h, const WCHAR* name, DWORD value) {
    RegSetValueExW(h, name, 0, REG_DWORD, reinterpret_cast<const BYTE*>(&value), sizeof(value));
}

// The entry whose "Name" is the name, in the list at index byPort.
bool OpenEntry(const std::wstring& name, int byPort, CKey& entry) {
    CKey list;
    if (RegOpenKeyExW(HKEY_CURRENT_USER, kLists[byPort], 0, KEY_READ, &list.m_h) != ERROR_SUCCESS)
        return false;
    for (DWORD i = 0;; ++i) {
        WCHAR sub[260];
        DWORD cch = 260;
        LONG status = RegEnumKeyExW(list.m_h, i, sub, &cch, nullptr, nullptr, nullptr, nullptr);
        // A subkey whose name is longer than the buffer is skipped instead of ending the walk.
        if (status == ERROR_MORE_DATA)
            continue;
        // ERROR_NO_MORE_ITEMS after the last subkey ends the search with false.
        if (status != ERROR_SUCCESS)
            return false;
        if (RegOpenKeyExW(list.m_h, sub, 0, KEY_ALL_ACCESS, &entry.m_h) != ERROR_SUCCESS)
            continue;
        // cb limits the query to 520 bytes, which is 260 characters, so the last two characters
        // stay zero and the value stays terminated even when it was stored without a terminator.
        WCHAR value[262] = L"";
        DWORD cb = 520;
        DWORD type = 0;
        if (RegQueryValueExW(entry.m_h, L"Name", nullptr, &type, reinterpret_cast<BYTE*>(value),
                             &cb) == ERROR_SUCCESS &&
            type == REG_SZ && lstrcmpiW(value, name.c_str()) == 0)
            return true;
        // Closed before the next subkey is tried, so the out-parameter holds a key only when its
        // name matches.
        RegCloseKey(entry.m_h);
        entry.m_h = nullptr;
    }
}

} // namespace

extern "C" __declspec(dllexport) int WINAPI
    PrSetRegDefaultValue(const WCHAR* pszPrinter, const WCHAR* pszDriver, const WCHAR* pszPort,
                         const WCHAR* pszModelID, DWORD dwArg5, DWORD dwArg6, DWORD dwArg7) {
    bool byPrinter = pszPrinter != nullptr && pszPrinter[0] != L'\0';
    std::wstring name = byPrinter ? pszPrinter : Text(pszPort);
    std::wstring call = Text(pszPrinter) + L"|" + Text(pszDriver) + L"|" + Text(pszPort) + L"|" +
                        Text(pszModelID) + L"|" + std::to_wstring(dwArg5) + L"|" +
                        std::to_wstring(dwArg6) + L"|" + std::to_wstring(dwArg7);
    DWORD result = 0;
    CKey record;
    // result stays 0 when the record key cannot be created or has no Result value.
    if (RegCreateKeyExW(HKEY_CURRENT_USER, (kRecordKey + name).c_str(), 0, nullptr, 0,
                        KEY_ALL_ACCESS, nullptr, &record.m_h, nullptr) == ERROR_SUCCESS) {
        RegSetValueExW(record.m_h, L"Call", 0, REG_SZ, reinterpret_cast<const BYTE*>(call.c_str()),
                       static_cast<DWORD>((call.size() + 1) * sizeof(WCHAR)));
        DWORD cb = sizeof(result);
        RegQueryValueExW(record.m_h, L"Result", nullptr, nullptr, reinterpret_cast<BYTE*>(&result),
                         &cb);
    }
    CKey entry;
    if (!OpenEntry(name, byPrinter ? 0 : 1, entry))
        return kEntryNotFound;
    // The defaults are written only when the entry exists: enabled, with icon 0 selected.
    SetDword(entry.m_h, L"TrayIconEnable", 1);
    SetDword(entry.m_h, L"TrayIconSelected", 0);
    return static_cast<int>(result);
}
