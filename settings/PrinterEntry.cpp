/*
 * Keeps one registry entry per monitored printer under HKEY_CURRENT_USER, in a list keyed by
 * printer name or one keyed by port. GetPrinterEntryKey first searches the chosen list with
 * FindPrinterEntry. When nothing matches, AddPrinterEntry purges stale entries, claims the lowest
 * free number with CreatePrinterEntry and has the driver's library write default values. Finding
 * and creating each hold CPrinterEntryLock. FillNewEntry reads "Setting" back to notice an entry
 * that a purge in another process marked and deleted while it was being filled.
 */
#include "settings/PrinterEntry.h"

#include "common/StrUtil.h"
#include "settings/InstallPath.h"
#include "settings/PrinterEntryLock.h"
#include "settings/PrinterEntryPurge.h"
#include "settings/PrinterInfo.h"
#include "common/ScopedHandles.h"

#include <cwchar>

namespace {

const WCHAR kPrinterList[] = L"Software\\NIVRO\\ORV3\\ORVData\\NVLTarget";
const WCHAR kPortList[] = L"Software\\NIVRO\\ORV3\\ORVData\\NVNTarget";
constexpr LONG kLastEntryNumber = 2147483646;
constexpr DWORD kSettingRemoved = 255;
// A new entry that a purge in another process removed before it was complete is claimed anew,
// a few times at most.
constexpr int kMaxReclaims = 3;
// Internal result of FillNewEntry, never returned to callers: it makes CreatePrinterEntry claim a
// number again.
constexpr int kEntryRemoved = -1;

void WriteDword(HKEY hKey, const WCHAR* pszName, DWORD dwValue) {
    RegSetValueExW(hKey, pszName, 0, REG_DWORD, reinterpret_cast<const BYTE*>(&dwValue),
                   sizeof(dwValue));
}

// Fills a newly created entry: 0, 1, 2 or 5 as CreatePrinterEntry, or kEntryRemoved.
int FillNewEntry(HKEY hEntry, const WCHAR* pszPath, const WCHAR* pszName, WCHAR* pszOut,
                 size_t cchOut) {
    // The byte count includes the terminator, so the stored REG_SZ is terminated.
    DWORD cbName = static_cast<DWORD>((wcslen(pszName) + 1) * sizeof(WCHAR));
    LONG status =
        RegSetValueExW(hEntry, L"Name", 0, REG_SZ, reinterpret_cast<const BYTE*>(pszName), cbName);
    if (status != ERROR_SUCCESS)
        return status == ERROR_KEY_DELETED ? kEntryRemoved : 2;
    if (!SafeCopy(pszOut, cchOut, pszPath))
        return 5;
    WriteDword(hEntry, L"Setting", 0);
    WriteDword(hEntry, L"Timer", 10);
    // Starts at 1 so a failed read can never pass for the expected 0.
    DWORD dwSetting = 1;
    DWORD dwType = 0;
    DWORD cb = sizeof(dwSetting);
    status = RegQueryValueExW(hEntry, L"Setting", nullptr, &dwType,
                              reinterpret_cast<BYTE*>(&dwSetting), &cb);
    // 255 is the mark RemovePrinterEntry writes just before it deletes an entry.
    if (status == ERROR_KEY_DELETED || (status == ERROR_SUCCESS && dwSetting == kSettingRemoved))
        return kEntryRemoved;
    return status == ERROR_SUCCESS && dwType == REG_DWORD && dwSetting == 0 ? 0 : 1;
}

// Null names are handled as the empty name in every search, creation and comparison.
const WCHAR* OrEmpty(const WCHAR* psz) {
    return psz != nullptr ? psz : L"";
}

} // namespace

// Any value other than 1 selects the printer-keyed list.
const WCHAR* PrinterEntryListPath(int byPort) {
    return byPort == 1 ? kPortList : kPrinterList;
}

bool ReadPrinterEntryName(HKEY hEntry, WCHAR (&szName)[261]) {
    szName[0] = L'\0';
    // 520 bytes is 260 characters; the 261st array slot leaves room for the terminator added
    // below.
    DWORD cb = 520;
    // The value's type is not examined: other programs of the product write these entries too.
    if (RegQueryValueExW(hEntry, L"Name", nullptr, nullptr, reinterpret_cast<BYTE*>(szName), &cb) !=
        ERROR_SUCCESS) {
        szName[0] = L'\0';
        return false;
    }
    // Example: a value stored as 6 bytes "abc" without a terminator gives cb 6, so szName[3]
    // becomes zero.
    szName[cb / sizeof(WCHAR)] = L'\0';
    return true;
}

LONG EnumPrinterEntry(HKEY hList, DWORD dwIndex, WCHAR (&szSubKey)[260]) {
    szSubKey[0] = L'\0';
    // Counted in characters including the terminator, so names of up to 259 characters fit.
    DWORD cch = 260;
    return RegEnumKeyExW(hList, dwIndex, szSubKey, &cch, nullptr, nullptr, nullptr, nullptr);
}

int FindPrinterEntry(const WCHAR* pszName, int byPort, WCHAR* pszOut, size_t cchOut) {
    if (pszOut != nullptr && cchOut != 0)
        pszOut[0] = L'\0';
    const WCHAR* pszList = PrinterEntryListPath(byPort);
    // A purge in another process would shift the indices of this walk.
    CPrinterEntryLock lock;
    CScopedHKey list;
    if (RegOpenKeyExW(HKEY_CURRENT_USER, pszList, 0, KEY_READ, list.Receive()) != ERROR_SUCCESS)
        return 4;
    for (DWORD i = 0;; ++i) {
        WCHAR szSubKey[260];
        LONG status = EnumPrinterEntry(list.Get(), i, szSubKey);
        // A subkey name too long for the buffer is skipped, and the walk goes on at the next
        // index.
        if (status == ERROR_MORE_DATA)
            continue;
        // ERROR_NO_MORE_ITEMS ends the walk here as "not found".
        if (status != ERROR_SUCCESS || szSubKey[0] == L'\0')
            return 1;
        CScopedHKey entry;
        if (RegOpenKeyExW(list.Get(), szSubKey, 0, KEY_READ, entry.Receive()) != ERROR_SUCCESS)
            continue;
        WCHAR szName[261];
        // Names match without regard to case; entries whose "Name" cannot be read never match.
        if (ReadPrinterEntryName(entry.Get(), szName) && lstrcmpiW(szName, OrEmpty(pszName)) == 0)
            return SafeFormat(pszOut, cchOut, L"%ls\\%ls", pszList, szSubKey) ? 0 : 1;
    }
}

int CreatePrinterEntry(const WCHAR* pszName, int byPort, WCHAR* pszOut, size_t cchOut) {
    if (pszOut != nullptr && cchOut != 0)
        pszOut[0] = L'\0';
    const WCHAR* pszList = PrinterEntryListPath(byPort);
    // A purge in another process would take the new entry for stale before its "Name" is in.
    CPrinterEntryLock lock;
    CScopedHKey list;
    DWORD dwDisposition = 0;
    if (RegCreateKeyExW(HKEY_CURRENT_USER, pszList, 0, const_cast<LPWSTR>(L""),
                        REG_OPTION_NON_VOLATILE, KEY_ALL_ACCESS, nullptr, list.Receive(),
                        &dwDisposition) != ERROR_SUCCESS)
        return 4;
    int reclaims = 0;
    // Numbers are tried from 0 upward, so the lowest number that has no key is the one claimed.
    for (LONG n = 0; n <= kLastEntryNumber; ++n) {
        WCHAR szPath[TRAY_MAX_PATH];
        // "%016d" pads the number to 16 digits, e.g. n 7 gives "P0000000000000007".
        if (!SafeFormat(szPath, TRAY_MAX_PATH, L"%ls\\P%016d", pszList, n))
            return 6;
        CScopedHKey entry;
        if (RegCreateKeyExW(HKEY_CURRENT_USER, szPath, 0, const_cast<LPWSTR>(L""),
                            REG_OPTION_NON_VOLATILE, KEY_ALL_ACCESS, nullptr, entry.Receive(),
                            &dwDisposition) != ERROR_SUCCESS)
            return 3;
        // An existing key belongs to another entry, even one created by another program at this
        // instant; only a key this call made is filled.
        if (dwDisposition != REG_CREATED_NEW_KEY)
            continue;
        int result = FillNewEntry(entry.Get(), szPath, OrEmpty(pszName), pszOut, cchOut);
        if (result != kEntryRemoved)
            return result;
        // The fourth removal in one call ends with 1 and no path.
        if (++reclaims > kMaxReclaims)
            return 1;
        if (pszOut != nullptr && cchOut != 0)
            pszOut[0] = L'\0';
        // Cancels the loop's ++n, so the same number is tried again; its key is gone, so the next
        // create makes it anew.
        --n;
    }
    return 1;
}

int AddPrinterEntry(const WCHAR* pszPrinter, const WCHAR* pszPort, const WCHAR* pszModelID,
                    int byPort, WCHAR* pszOut, size_t cchOut) {
    pszPrinter = OrEmpty(pszPrinter);
    pszPort = OrEmpty(pszPort);
    pszModelID = OrEmpty(pszModelID);
    // Purging first frees the numbers of stale entries before the lowest free one is claimed. Its
    // result is ignored. It takes and releases its own lock before CreatePrinterEntry takes it.
    PurgePrinterEntries();
    if (CreatePrinterEntry(byPort == 1 ? pszPort : pszPrinter, byPort, pszOut, cchOut) != 0)
        return 1;
    WCHAR szDriver[TRAY_MAX_PATH];
    // On failure the driver name is left empty and is passed on as such.
    GetPrinterDriverName(pszPrinter, szDriver, TRAY_MAX_PATH);
    WCHAR szLibrary[TRAY_MAX_PATH];
    GetPrnDllPath(szLibrary, TRAY_MAX_PATH, szDriver, pszModelID, pszPrinter);
    CScopedLibrary library(szLibrary);
    if (library.Get() == nullptr)
        return 4;
    auto pfnSetDefaults = reinterpret_cast<PFN_PrSetRegDefaultValue>(
        GetProcAddress(library.Get(), "PrSetRegDefaultValue"));
    if (pfnSetDefaults == nullptr)
        return 5;
    // The three trailing arguments are always 0.
    return pfnSetDefaults(pszPrinter, szDriver, pszPort, pszModelID, 0, 0, 0);
}

int GetPrinterEntryKey(const WCHAR* pszPrinter, const WCHAR* pszPort, const WCHAR* pszModelID,
                       int* pByPort, WCHAR* pszOut, size_t cchOut, int* pCreated) {
    pszPrinter = OrEmpty(pszPrinter);
    pszPort = OrEmpty(pszPort);
    // Example: printer "" with port "USB001" gives 1. An empty port, or any non-empty printer
    // name, gives 0, so two empty names search the printer list for the empty name.
    int byPort = pszPrinter[0] == L'\0' && pszPort[0] != L'\0' ? 1 : 0;
    if (pByPort != nullptr)
        *pByPort = byPort;
    if (FindPrinterEntry(byPort == 1 ? pszPort : pszPrinter, byPort, pszOut, cchOut) == 0)
        return 0;
    int result = AddPrinterEntry(pszPrinter, pszPort, pszModelID, byPort, pszOut, cchOut);
    if (pCreated != nullptr)
        *pCreated = result == 0 ? 1 : 0;
    return result;
}
