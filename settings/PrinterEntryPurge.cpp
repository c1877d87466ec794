#include "settings/PrinterEntryPurge.h"

#include "common/StrUtil.h"
#include "driverdata/PrinterAccess.h"
#include "settings/PrinterEntry.h"
#include "settings/PrinterEntryLock.h"
#include "common/ScopedHandles.h"

#include <cwchar>
#include <new>
#include <vector>

namespace {

constexpr DWORD kSettingRemoved = 255;

// Whether the named printer is gone: it cannot be opened, or its information lacks the driver
// or the print processor. Information that cannot be read keeps the entry.
bool IsPrinterGone(const WCHAR* pszPrinter) {
    CPrinterHandle printer;
    HANDLE hPrinter = nullptr;
    if (!printer.Open(pszPrinter, &hPrinter))
        return true;
    DWORD cbNeeded = 0;
    GetPrinterW(hPrinter, 2, nullptr, 0, &cbNeeded);
    if (cbNeeded == 0)
        return false;
    try {
        std::vector<BYTE> buffer(cbNeeded);
        if (!GetPrinterW(hPrinter, 2, buffer.data(), cbNeeded, &cbNeeded))
            return false;
        const auto* pInfo = reinterpret_cast<const PRINTER_INFO_2W*>(buffer.data());
        return pInfo->pDriverName == nullptr || pInfo->pDriverName[0] == L'\0' ||
               pInfo->pPrintProcessor == nullptr || pInfo->pPrintProcessor[0] == L'\0';
    } catch (const std::bad_alloc&) {
        return false;
    }
}

// Whether an entry must go: in the printer-keyed list when its name is missing or its printer
// is gone, in the port-keyed list only when its name is missing. szName keeps the name read.
bool IsStale(HKEY hEntry, int byPort, WCHAR (&szName)[261]) {
    if (!ReadPrinterEntryName(hEntry, szName) || szName[0] == L'\0')
        return true;
    return byPort == 0 && IsPrinterGone(szName);
}

// Whether the entry still holds the name it was judged by (both missing or empty counts as the
// same), read just before it is deleted: another program may have filled it in meanwhile.
bool NameUnchanged(HKEY hList, const WCHAR* pszSubKey, const WCHAR* pszJudged) {
    CScopedHKey entry;
    if (RegOpenKeyExW(hList, pszSubKey, 0, KEY_READ, entry.Receive()) != ERROR_SUCCESS)
        return false;
    WCHAR szName[261];
    ReadPrinterEntryName(entry.Get(), szName);
    return wcscmp(szName, pszJudged) == 0;
}

bool KeyExists(const WCHAR* pszPath) {
    CScopedHKey key;
    return RegOpenKeyExW(HKEY_CURRENT_USER, pszPath, 0, KEY_READ, key.Receive()) == ERROR_SUCCESS;
}

// Walks one list once; after a deletion the entry that followed takes the same index.
int PurgeList(int byPort) {
    const WCHAR* pszList = PrinterEntryListPath(byPort);
    CScopedHKey list;
    if (RegOpenKeyExW(HKEY_CURRENT_USER, pszList, 0, KEY_ALL_ACCESS, list.Receive()) !=
        ERROR_SUCCESS)
        return -1;
    DWORD i = 0;
    for (;;) {
        WCHAR szSubKey[260];
        LONG status = EnumPrinterEntry(list.Get(), i, szSubKey);
        if (status == ERROR_MORE_DATA) {
            ++i;
            continue;
        }
        if (status != ERROR_SUCCESS || szSubKey[0] == L'\0')
            return 0;
        WCHAR szPath[TRAY_MAX_PATH];
        bool fStale = false;
        if (SafeFormat(szPath, TRAY_MAX_PATH, L"%ls\\%ls", pszList, szSubKey)) {
            CScopedHKey entry;
            WCHAR szName[261];
            fStale = RegOpenKeyExW(list.Get(), szSubKey, 0, KEY_ALL_ACCESS, entry.Receive()) ==
                         ERROR_SUCCESS &&
                     IsStale(entry.Get(), byPort, szName) &&
                     NameUnchanged(list.Get(), szSubKey, szName);
        }
        if (fStale) {
            if (byPort == 1)
                DeleteRegTree(szPath);
            else
                RemovePrinterEntry(szPath);
        }
        if (!fStale || KeyExists(szPath))
            ++i;
    }
}

} // namespace

int PurgePrinterEntries() {
    CPrinterEntryLock lock;
    if (PurgeList(0) != 0)
        return -1;
    return PurgeList(1);
}

int RemovePrinterEntry(const WCHAR* pszPath) {
    CPrinterEntryLock lock;
    {
        CScopedHKey entry;
        if (RegOpenKeyExW(HKEY_CURRENT_USER, pszPath, 0, KEY_ALL_ACCESS, entry.Receive()) !=
            ERROR_SUCCESS)
            return -1;
        DWORD dwValue = kSettingRemoved;
        RegSetValueExW(entry.Get(), L"Setting", 0, REG_DWORD,
                       reinterpret_cast<const BYTE*>(&dwValue), sizeof(dwValue));
    }
    DeleteRegTree(pszPath);
    return 0;
}

int DeleteRegTree(const WCHAR* pszPath) {
    if (pszPath == nullptr || pszPath[0] == L'\0')
        return -1;
    CScopedHKey key;
    if (RegOpenKeyExW(HKEY_CURRENT_USER, pszPath, 0, KEY_ALL_ACCESS, key.Receive()) !=
        ERROR_SUCCESS)
        return -1;
    for (;;) {
        WCHAR szSubKey[260];
        DWORD cch = 260;
        LONG status =
            RegEnumKeyExW(key.Get(), 0, szSubKey, &cch, nullptr, nullptr, nullptr, nullptr);
        if (status == ERROR_NO_MORE_ITEMS)
            break;
        WCHAR szChild[TRAY_MAX_PATH];
        if (status != ERROR_SUCCESS ||
            !SafeFormat(szChild, TRAY_MAX_PATH, L"%ls\\%ls", pszPath, szSubKey))
            return -1;
        // A child that stays would come back first for ever.
        if (DeleteRegTree(szChild) != 0 || KeyExists(szChild))
            return -1;
    }
    RegDeleteKeyW(HKEY_CURRENT_USER, pszPath);
    return 0;
}
