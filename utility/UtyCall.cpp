/*
 * Runs one utility export from a library on a worker thread, at most one call at a time per
 * printer. StartUtyCall opens a semaphore named after the printer and takes it without waiting. It
 * then fills the call's fields with TakeCall and starts UtyThreadProc, which runs UtyCallMain on
 * this same object. UtyCallMain loads the library, looks up the row for the function number, calls
 * the export when that row allows it and gives the semaphore back. Each early exit after the
 * semaphore is taken also releases it, while CheckUtyCall takes it and keeps it so that it waits
 * for a running call. IsUtyCallMenu decides whether a menu parameter holds the model's UTILITY
 * text from the driver's profile.
 */
#include "utility/UtyCall.h"

#include "common/DbgLog.h"
#include "driverdata/DrvInfo.h"
#include "settings/DriverKey.h"
#include "utility/UtyFuncTable.h"

#include <process.h>
#include <cwchar>

namespace {

// The marker includes its leading blank, so the library path ends where " /U" begins and a blank
// inside the path doesn't cut it.
const WCHAR kUtyOption[] = L" /U";

unsigned __stdcall UtyThreadProc(void* pArg) {
    static_cast<CUtyCall*>(pArg)->UtyCallMain();
    return 0;
}

bool IsEmpty(const WCHAR* psz) {
    return psz == nullptr || psz[0] == L'\0';
}

} // namespace

CUtyCall::CUtyCall() : m_nFuncNo(0) {
    // TakeCall doesn't fill the three extra arguments, so unless they are set elsewhere the export
    // receives empty strings for them.
    m_szArg3[0] = m_szArg4[0] = m_szPrinterName[0] = m_szArg2[0] = m_szUtyDllPath[0] = L'\0';
}

CUtyCall::~CUtyCall() {
    // The worker uses this object's fields, so the destructor waits for the last thread started
    // before the object goes away.
    if (m_hThread.Get() != nullptr)
        WaitForSingleObject(m_hThread.Get(), INFINITE);
}

BOOL CUtyCall::IsUtyCallMenu(const WCHAR* pszDriverName, const WCHAR* pszPrinterName,
                             const WCHAR* pszModelID, const WCHAR* pszParam) {
    DbgLog(L"CUtyCall::IsUtyCallMenu");
    if (IsEmpty(pszDriverName) || IsEmpty(pszModelID) || IsEmpty(pszParam))
        return FALSE;
    WCHAR szKey[TRAY_MAX_PATH];
    if (!FormatDriverKey(szKey, TRAY_MAX_PATH, pszDriverName))
        return FALSE;
    std::wstring strDatName = CDrvInfo().GetSettingByPrinter(
        pszPrinterName != nullptr ? pszPrinterName : L"", szKey, L"Profile");
    DbgLogStr(L"CUtyCall::IsUtyCallMenu : csDatName", strDatName.c_str());
    WCHAR szDatPath[TRAY_MAX_PATH];
    if (!SafeCopy(szDatPath, strDatName.c_str()) || szDatPath[0] == L'\0')
        return FALSE;
    WCHAR szUtility[TRAY_MAX_PATH] = L"";
    GetPrivateProfileStringW(pszModelID, L"UTILITY", L"", szUtility, TRAY_MAX_PATH, szDatPath);
    if (szUtility[0] == L'\0')
        return FALSE;
    // Example: with UTILITY=UTY.DLL /U, the parameter C:\Util\UTY.DLL /U2 contains that text and
    // counts as a call; wcsstr is case-sensitive.
    return wcsstr(pszParam, szUtility) != nullptr ? TRUE : FALSE;
}

BOOL CUtyCall::OpenSemaphore(const WCHAR* pszPrinterName) {
    // The semaphore is created once per object and kept for later calls, so a later call with
    // another printer name still uses the first semaphore.
    if (m_hSemaphore.Get() != nullptr)
        return TRUE;
    // A backslash would name a namespace; a network printer's name has several.
    WCHAR szName[TRAY_MAX_PATH];
    if (!SafeCopy(szName, pszPrinterName))
        return FALSE;
    for (WCHAR* p = szName; *p != L'\0'; ++p) {
        if (*p == L'\\')
            *p = L'/';
    }
    // An initial and maximum count of 1 makes the semaphore a lock shared by every instance, in
    // any process, that uses the same name.
    m_hSemaphore.Reset(CreateSemaphoreW(nullptr, 1, 1, szName));
    return m_hSemaphore.Get() != nullptr;
}

// Fills the fields of the call while the semaphore is held; FALSE when the parameter is unusable.
BOOL CUtyCall::TakeCall(const WCHAR* pszPrinterName, const WCHAR* pszParam) {
    if (!SafeCopy(m_szPrinterName, pszPrinterName))
        return FALSE;
    const WCHAR* pszOption = wcsstr(pszParam, kUtyOption);
    if (pszOption == nullptr)
        return FALSE;
    // Example: "C:\U.DLL /U2" gives the 8-character path C:\U.DLL and function number 2.
    const size_t cchPath = static_cast<size_t>(pszOption - pszParam);
    if (cchPath >= TRAY_MAX_PATH)
        return FALSE;
    wmemcpy(m_szUtyDllPath, pszParam, cchPath);
    m_szUtyDllPath[cchPath] = L'\0';
    // Overflowing numbers clamp to the limits, which have no row.
    m_nFuncNo = static_cast<int>(wcstol(pszOption + wcslen(kUtyOption), nullptr, 10));
    return TRUE;
}

void CUtyCall::StartUtyCall(const WCHAR* pszPrinterName, const WCHAR* pszParam) {
    DbgLog(L"CUtyCall::StartUtyCall");
    if (pszPrinterName == nullptr || pszParam == nullptr)
        return;
    if (!OpenSemaphore(pszPrinterName))
        return;
    // With a zero timeout, a call already running for this printer makes this one return at once,
    // dropped and not queued.
    if (WaitForSingleObject(m_hSemaphore.Get(), 0) != WAIT_OBJECT_0)
        return;
    if (!TakeCall(pszPrinterName, pszParam)) {
        ReleaseSemaphore(m_hSemaphore.Get(), 1, nullptr);
        return;
    }
    // this is handed to the thread, so the object must stay alive until UtyCallMain returns.
    HANDLE hThread =
        reinterpret_cast<HANDLE>(_beginthreadex(nullptr, 0, UtyThreadProc, this, 0, nullptr));
    if (hThread == nullptr) {
        ReleaseSemaphore(m_hSemaphore.Get(), 1, nullptr);
        return;
    }
    // The thread started before has released the semaphore: only its handle is left.
    m_hThread.Reset(hThread);
}

void CUtyCall::UtyCallMain() {
    DbgLog(L"CUtyCall::UtyCallMain");
    {
        // The library is freed when this block ends, before the semaphore is released, so a waiter
        // sees the library already unloaded.
        CScopedLibrary library(m_szUtyDllPath);
        const UtyFuncRow* pRow = FindUtyFunc(m_nFuncNo);
        if (library.Get() != nullptr && pRow != nullptr) {
            FARPROC pfn = GetProcAddress(library.Get(), pRow->pszExport);
            // Rows whose fCalled is false are looked up but never called.
            if (pfn != nullptr && pRow->fCalled)
                reinterpret_cast<UTYFUNC>(pfn)(m_szPrinterName, m_szArg2, m_szArg3, m_szArg4);
        }
    }
    ReleaseSemaphore(m_hSemaphore.Get(), 1, nullptr);
}

void CUtyCall::CheckUtyCall() {
    DbgLog(L"CUtyCall::CheckUtyCall");
    // The semaphore is taken and not given back, so this waits for a running call and also blocks
    // every later call for this printer.
    if (m_hSemaphore.Get() != nullptr)
        WaitForSingleObject(m_hSemaphore.Get(), INFINITE);
}
