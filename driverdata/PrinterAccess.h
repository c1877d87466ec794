#pragma once
// Opening printers in the spooler: the one open wrapper, the "must not run" check, a handle holder.
#include <windows.h>
#include <winspool.h>

// Opens a printer; null defaults mean no data type, no device mode and PRINTER_ACCESS_USE.
BOOL NV_OpenPrinter(LPWSTR pszPrinterName, LPHANDLE phPrinter, LPPRINTER_DEFAULTSW pDefaults);

// 1 when the tray must not run for the printer: it cannot be opened, or its printer data
// "ORVSetting" reads as exactly 1. 0 otherwise, also for an empty name.
int IsOrvInvalid(const WCHAR* pszPrinterName);

// Holds one printer handle and closes it when it goes away.
class CPrinterHandle {
public:
    CPrinterHandle() : m_hPrinter(nullptr) {}
    virtual ~CPrinterHandle() { Close(); }
    CPrinterHandle(const CPrinterHandle&) = delete;
    CPrinterHandle& operator=(const CPrinterHandle&) = delete;

    BOOL Open(const WCHAR* pszPrinterName, HANDLE* phPrinter);
    void Close();

    HANDLE m_hPrinter;
};
