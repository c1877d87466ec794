/*
 * Reads an installed printer's level-2 information through a printer handle into a byte buffer,
 * then copies only the non-empty driver and port names out of it. Output buffers are cleared
 * before the read, so a failure leaves them empty. RefreshPrinterPort builds on
 * GetPrinterDriverAndPort and overwrites the caller's port only when the printer could be read.
 */
#include "settings/PrinterInfo.h"

#include "common/NoThrow.h"
#include "common/StrUtil.h"
#include "driverdata/PrinterAccess.h"

#include <vector>

namespace {

// Reads the printer's level-2 information into buf; false when the printer cannot be read.
bool ReadPrinterInfo2(const WCHAR* pszPrinterName, std::vector<BYTE>& buf) {
    if (pszPrinterName == nullptr || pszPrinterName[0] == L'\0')
        return false;
    CPrinterHandle printer;
    HANDLE hPrinter = nullptr;
    if (!printer.Open(pszPrinterName, &hPrinter))
        return false;
    DWORD cbNeeded = 0;
    // This call has no buffer and serves only to learn the size; a result of 0 means even the size
    // could not be had.
    GetPrinterW(hPrinter, 2, nullptr, 0, &cbNeeded);
    if (cbNeeded == 0)
        return false;
    return ResultOrFailure(false, [&] {
        buf.assign(cbNeeded, 0);
        return GetPrinterW(hPrinter, 2, buf.data(), cbNeeded, &cbNeeded) != FALSE;
    });
}

// Absent and empty strings count as not copied, the same as a copy that does not fit.
bool CopyPresent(WCHAR* pszOut, size_t cchOut, const WCHAR* pszValue) {
    return pszValue != nullptr && pszValue[0] != L'\0' && SafeCopy(pszOut, cchOut, pszValue);
}

} // namespace

int GetPrinterDriverName(const WCHAR* pszPrinterName, WCHAR* pszOut, size_t cchOut) {
    if (pszOut == nullptr || cchOut == 0)
        return 0;
    pszOut[0] = L'\0';
    std::vector<BYTE> buf;
    if (!ReadPrinterInfo2(pszPrinterName, buf))
        return 0;
    // The string pointers in the structure point into buf, so buf has to outlive every use of
    // pInfo.
    auto* pInfo = reinterpret_cast<PRINTER_INFO_2W*>(buf.data());
    return CopyPresent(pszOut, cchOut, pInfo->pDriverName) ? 1 : 0;
}

int GetPrinterDriverAndPort(const WCHAR* pszPrinterName, WCHAR* pszDriver, size_t cchDriver,
                            WCHAR* pszPort, size_t cchPort) {
    if (pszDriver == nullptr || cchDriver == 0 || pszPort == nullptr || cchPort == 0)
        return 0;
    pszDriver[0] = L'\0';
    pszPort[0] = L'\0';
    std::vector<BYTE> buf;
    if (!ReadPrinterInfo2(pszPrinterName, buf))
        return 0;
    auto* pInfo = reinterpret_cast<PRINTER_INFO_2W*>(buf.data());
    bool fDriver = CopyPresent(pszDriver, cchDriver, pInfo->pDriverName);
    bool fPort = CopyPresent(pszPort, cchPort, pInfo->pPortName);
    // Example: driver "X" with an empty port gives 1, with pszPort left empty.
    return fDriver || fPort ? 1 : 0;
}

BOOL RefreshPrinterPort(const WCHAR* pszPrinterName, WCHAR* pszPort, size_t cchPort) {
    // TRUE with pszPort untouched, so the port the caller already holds stays in force.
    if (pszPrinterName == nullptr || pszPrinterName[0] == L'\0')
        return TRUE;
    WCHAR szDriver[TRAY_MAX_PATH], szPort[TRAY_MAX_PATH];
    if (!GetPrinterDriverAndPort(pszPrinterName, szDriver, TRAY_MAX_PATH, szPort, TRAY_MAX_PATH))
        return TRUE;
    // Reached whenever either name was found, so szPort may be empty here.
    return SafeCopy(pszPort, cchPort, szPort) ? TRUE : FALSE;
}
