/*
 * Finds the name of the instance map for a printer. The spooler gives the printer's driver name,
 * which forms a settings key, and that key's MapFileName value names the map. GetMapName falls
 * back to MAP_DEFAULT_NAME when that value is missing, does not fit the buffer or cannot name a
 * kernel object.
 */
#include "instance/MapName.h"

#include "common/StrUtil.h"
#include "driverdata/DrvInfo.h"
#include "driverdata/PrinterAccess.h"

#include <cwchar>
#include <string>
#include <vector>

namespace {

const WCHAR kDriverKeyPrefix[] = L"Software\\NIVRO\\ORV3\\Driver\\";

// "Software\NIVRO\ORV3\Driver\<driver>" for the printer's driver; empty when unknown.
void DriverKeyPath(const WCHAR* pszPrinterName, WCHAR* pszKeyPath, size_t cchKeyPath) {
    pszKeyPath[0] = L'\0';
    CPrinterHandle printer;
    HANDLE hPrinter = nullptr;
    if (!printer.Open(pszPrinterName, &hPrinter))
        return;
    DWORD cbNeeded = 0;
    // This first call only asks for the size of the level-2 information; a zero size means the
    // printer's information cannot be read.
    GetPrinterW(hPrinter, 2, nullptr, 0, &cbNeeded);
    if (cbNeeded == 0)
        return;
    std::vector<BYTE> info(cbNeeded);
    if (!GetPrinterW(hPrinter, 2, info.data(), cbNeeded, &cbNeeded))
        return;
    const WCHAR* pszDriver = reinterpret_cast<const PRINTER_INFO_2W*>(info.data())->pDriverName;
    if (pszDriver != nullptr && pszDriver[0] != L'\0')
        SafeFormat(pszKeyPath, cchKeyPath, L"%ls%ls", kDriverKeyPrefix, pszDriver);
}

} // namespace

bool IsUsableMapName(const WCHAR* pszName) {
    if (pszName == nullptr)
        return false;
    const WCHAR* pszRest = pszName;
    // E.g. "Global\Map1" and "Map1" pass, while "Global\" and "A\B" fail.
    if (wcsncmp(pszName, L"Global\\", 7) == 0)
        pszRest += 7;
    else if (wcsncmp(pszName, L"Local\\", 6) == 0)
        pszRest += 6;
    return pszRest[0] != L'\0' && wcschr(pszRest, L'\\') == nullptr;
}

int LookupMapName(const WCHAR* pszPrinterName, WCHAR* pszOut, int cchOut) {
    if (pszPrinterName == nullptr || pszPrinterName[0] == L'\0' || pszOut == nullptr || cchOut <= 0)
        return 0;
    pszOut[0] = L'\0';
    WCHAR szKeyPath[TRAY_MAX_PATH];
    DriverKeyPath(pszPrinterName, szKeyPath, TRAY_MAX_PATH);
    if (szKeyPath[0] == L'\0')
        return 0;
    std::wstring name = CDrvInfo().GetSettingByPrinter(pszPrinterName, szKeyPath, L"MapFileName");
    if (name.empty() || !SafeCopy(pszOut, static_cast<size_t>(cchOut), name.c_str()))
        return 0;
    return 1;
}

int GetMapName(const WCHAR* pszKey, WCHAR* pszOut, int cchOut) {
    if (pszOut == nullptr || cchOut <= 0)
        return 0;
    pszOut[0] = L'\0';
    // The default also replaces a found name that fails the check; the length returned is that of
    // the name actually written.
    if (LookupMapName(pszKey, pszOut, cchOut) == 0 || !IsUsableMapName(pszOut)) {
        if (!SafeCopy(pszOut, static_cast<size_t>(cchOut), MAP_DEFAULT_NAME))
            return 0;
    }
    return static_cast<int>(wcslen(pszOut));
}
