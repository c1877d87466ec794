#include "driverdata/DriverFiles.h"

#include "driverdata/OsVersion.h"
#include "driverdata/PrinterAccess.h"
#include "driverdata/ValueText.h"

#include <winspool.h>
#include <cwchar>
#include <vector>

namespace {

// Room for a usual answer, so that the first call mostly succeeds.
constexpr DWORD kGuessPrinterBytes = 4096;
constexpr DWORD kGuessEnumBytes = 32768;
constexpr int kReadTries = 3;
// A failed driver list is asked for again a few times, a few milliseconds apart.
constexpr int kEnumTries = 4;
constexpr DWORD kEnumPauseMs = 5;
// The data file entry is read into 64 characters.
constexpr DWORD kEntryChars = 64;

std::wstring FieldText(LPCWSTR psz) {
    return psz != nullptr ? std::wstring(psz) : std::wstring();
}

void TakeRecord(const DRIVER_INFO_3W& info, DriverRecord* pRecord) {
    pRecord->strName = FieldText(info.pName);
    pRecord->strDriverPath = FieldText(info.pDriverPath);
    pRecord->strDataFile = FieldText(info.pDataFile);
}

// Calls fill(buffer, size, &needed) with a buffer that holds a usual answer, and again with a
// larger one when that is too small; the buffer holds the answer when TRUE comes back.
template <class Fill> BOOL CallSized(DWORD cbGuess, std::vector<BYTE>& buf, Fill fill) {
    DWORD cbNeeded = cbGuess;
    // Drivers installed between two calls make the answer larger; the read is repeated with
    // the new size a few times rather than failing.
    for (int nTry = 0; nTry <= kReadTries; ++nTry) {
        buf.assign(cbNeeded, 0);
        DWORD cbAsked = cbNeeded;
        BOOL ok = fill(buf.data(), cbAsked, &cbNeeded);
        if (ok)
            return TRUE;
        if (GetLastError() != ERROR_INSUFFICIENT_BUFFER || cbNeeded <= cbAsked)
            return FALSE;
    }
    return FALSE;
}

} // namespace

BOOL QueryPrinterDriver(const std::wstring& strPrinterName, DriverRecord* pRecord) {
    CPrinterHandle printer;
    HANDLE hPrinter = nullptr;
    if (printer.Open(strPrinterName.c_str(), &hPrinter) != 1)
        return FALSE;
    std::vector<BYTE> buf;
    BOOL ok = CallSized(kGuessPrinterBytes, buf, [&](BYTE* p, DWORD cb, DWORD* pcb) {
        return GetPrinterDriverW(hPrinter, nullptr, 3, p, cb, pcb);
    });
    if (ok)
        TakeRecord(*reinterpret_cast<const DRIVER_INFO_3W*>(buf.data()), pRecord);
    return ok;
}

BOOL QueryInstalledDriver(const std::wstring& strDriverName, NameMatch match,
                          DriverRecord* pRecord) {
    std::vector<BYTE> buf;
    DWORD nReturned = 0;
    BOOL ok = RetrySpoolerCall(kEnumTries, kEnumPauseMs, [&] {
        return CallSized(kGuessEnumBytes, buf, [&](BYTE* p, DWORD cb, DWORD* pcb) {
            return EnumPrinterDriversW(nullptr, nullptr, 3, p, cb, pcb, &nReturned);
        });
    });
    if (!ok)
        return FALSE;
    const auto* pInfo = reinterpret_cast<const DRIVER_INFO_3W*>(buf.data());
    for (DWORD i = 0; i < nReturned; ++i) {
        if (pInfo[i].pName == nullptr)
            continue;
        if (match == NameMatch::Exact ? strDriverName == pInfo[i].pName
                                      : lstrcmpiW(strDriverName.c_str(), pInfo[i].pName) == 0) {
            TakeRecord(pInfo[i], pRecord);
            return TRUE;
        }
    }
    return FALSE;
}

std::wstring DriverDirOf(const std::wstring& strDriverPath) {
    size_t nSlash = strDriverPath.rfind(L'\\');
    return nSlash == std::wstring::npos ? strDriverPath : strDriverPath.substr(0, nSlash);
}

std::wstring DataFileIn(const std::wstring& strDataFile, const std::wstring& strDir) {
    if (strDataFile.empty() || strDataFile.find(L'\\') != std::wstring::npos || strDir.empty())
        return strDataFile;
    return JoinPath(strDir, strDataFile);
}

namespace {

BOOL TakeFiles(const DriverRecord& record, DriverFiles* pFiles) {
    pFiles->strName = record.strName;
    if (!record.strDriverPath.empty())
        pFiles->strDir = DriverDirOf(record.strDriverPath);
    pFiles->strDataFile = DataFileIn(record.strDataFile, pFiles->strDir);
    return TRUE;
}

} // namespace

BOOL FindFilesByPrinter(const std::wstring& strPrinterName, DriverFiles* pFiles) {
    *pFiles = DriverFiles();
    DriverRecord record;
    return !strPrinterName.empty() && QueryPrinterDriver(strPrinterName, &record) &&
           TakeFiles(record, pFiles);
}

BOOL FindFilesByDriver(const std::wstring& strDriverName, DriverFiles* pFiles) {
    *pFiles = DriverFiles();
    DriverRecord record;
    return !strDriverName.empty() &&
           QueryInstalledDriver(strDriverName, NameMatch::Exact, &record) &&
           TakeFiles(record, pFiles);
}

std::wstring SetupDataPathOf(const DriverFiles& files) {
    if (files.strDataFile.empty())
        return std::wstring();
    OSVERSIONINFOW version = {};
    QueryOsVersion(&version);
    WCHAR szEntry[kEntryChars] = L"";
    DWORD nRead = 0;
    if (version.dwPlatformId == VER_PLATFORM_WIN32_NT) {
        nRead = GetPrivateProfileStringW(L"User Mode Printer Driver Information", L"SADatI", L"",
                                         szEntry, kEntryChars, files.strDataFile.c_str());
    } else if (!files.strName.empty()) {
        nRead = GetPrivateProfileStringW(files.strName.c_str(), L"52", L"", szEntry, kEntryChars,
                                         files.strDataFile.c_str());
        // The entry is a list; its first item names the file.
        if (WCHAR* pComma = wcschr(szEntry, L','))
            *pComma = L'\0';
    }
    if (nRead == 0)
        return std::wstring();
    // Joined as a relative name even when it holds a drive or a backslash.
    return files.strDir.empty() ? std::wstring(szEntry) : JoinPath(files.strDir, szEntry);
}
