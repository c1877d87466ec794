#pragma once
// Runs a function of the printer's utility library on a worker thread, one call at a time per
// printer: a semaphore named after the printer admits the call, across processes too.
#include "common/ScopedHandles.h"
#include "common/StrUtil.h"

#include <windows.h>

class CUtyCall {
public:
    CUtyCall();
    // Waits for a worker that still runs, so that it never reads a freed object.
    ~CUtyCall();
    CUtyCall(const CUtyCall&) = delete;
    CUtyCall& operator=(const CUtyCall&) = delete;

    // Whether the entry's parameter holds the "UTILITY" text of the driver's profile.
    BOOL IsUtyCallMenu(const WCHAR* pszDriverName, const WCHAR* pszPrinterName,
                       const WCHAR* pszModelID, const WCHAR* pszParam);
    // Starts the call "<library path> /U<number>" unless one runs for the printer; returns at
    // once and reports nothing.
    void StartUtyCall(const WCHAR* pszPrinterName, const WCHAR* pszParam);
    void UtyCallMain();
    // Waits until a running call has finished; the semaphore stays taken (the process ends).
    void CheckUtyCall();

    WCHAR m_szArg3[TRAY_MAX_PATH];
    WCHAR m_szArg4[TRAY_MAX_PATH];
    WCHAR m_szPrinterName[TRAY_MAX_PATH];
    WCHAR m_szArg2[TRAY_MAX_PATH];
    WCHAR m_szUtyDllPath[TRAY_MAX_PATH];
    int m_nFuncNo;
    CScopedHandle m_hSemaphore;
    CScopedHandle m_hThread;

private:
    BOOL OpenSemaphore(const WCHAR* pszPrinterName);
    BOOL TakeCall(const WCHAR* pszPrinterName, const WCHAR* pszParam);
};
