/*
 * Opens spooler printers through NV_OpenPrinter, which asks only for PRINTER_ACCESS_USE when the
 * caller passes no defaults. IsOrvInvalid opens a printer, reads one DWORD of printer data and
 * closes it again. CPrinterHandle closes any handle it already holds, then keeps the newly opened
 * one in m_hPrinter.
 */
#include "driverdata/PrinterAccess.h"

BOOL NV_OpenPrinter(LPWSTR pszPrinterName, LPHANDLE phPrinter, LPPRINTER_DEFAULTSW pDefaults) {
    PRINTER_DEFAULTSW defaults = {nullptr, nullptr, PRINTER_ACCESS_USE};
    return OpenPrinterW(pszPrinterName, phPrinter, pDefaults != nullptr ? pDefaults : &defaults);
}

int IsOrvInvalid(const WCHAR* pszPrinterName) {
    if (pszPrinterName == nullptr || pszPrinterName[0] == L'\0')
        return 0;
    int result = 1;
    HANDLE hPrinter = nullptr;
    NV_OpenPrinter(const_cast<LPWSTR>(pszPrinterName), &hPrinter, nullptr);
    // A printer that cannot be opened counts as invalid and gives 1, while a failed or different
    // data read below gives 0.
    if (hPrinter == nullptr)
        return 1;
    DWORD dwValue = 0;
    DWORD cbNeeded = 0;
    DWORD status = GetPrinterDataW(hPrinter, const_cast<LPWSTR>(L"ORVSetting"), nullptr,
                                   reinterpret_cast<BYTE*>(&dwValue), sizeof(dwValue), &cbNeeded);
    if (status != ERROR_SUCCESS || dwValue != 1)
        result = 0;
    ClosePrinter(hPrinter);
    return result;
}

BOOL CPrinterHandle::Open(const WCHAR* pszPrinterName, HANDLE* phPrinter) {
    if (pszPrinterName == nullptr || phPrinter == nullptr)
        return FALSE;
    *phPrinter = nullptr;
    if (pszPrinterName[0] == L'\0')
        return FALSE;
    Close();
    BOOL ok = NV_OpenPrinter(const_cast<LPWSTR>(pszPrinterName), phPrinter, nullptr);
    // The caller's *phPrinter and m_hPrinter now hold the same handle, which Close or the
    // destructor closes, so the caller must not close it as well.
    m_hPrinter = *phPrinter;
    return ok;
}

void CPrinterHandle::Close() {
    if (m_hPrinter != nullptr) {
        ClosePrinter(m_hPrinter);
        m_hPrinter = nullptr;
    }
}
