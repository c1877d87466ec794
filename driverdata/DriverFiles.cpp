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

// Calls fill(buffer, size, &needed) with a buffer sized as asked; the buffer holds the answer
// when TRUE comes back.
template <class Fill>
BOOL CallSized(SpoolerSizing sizing, DWORD cbGuess, std::vector<BYTE>& buf, Fill fill) {
    DWORD cbNeeded = 0;
    if (sizing == SpoolerSizing::Guess) {
        buf.assign(cbGuess, 0);
        if (fill(buf.data(), cbGuess, &cbNeeded))
            return TRUE;
        if (GetLastError() != ERROR_INSUFFICIENT_BUFFER)
            return FALSE;
    } else {
        // Declared as 1 byte, but with room for a whole record: Wine's spooler writes the
        // record's fixed part even into a buffer that is too small for it.
        DRIVER_INFO_3W probe[2] = {};
        fill(reinterpret_cast<BYTE*>(probe), 1, &cbNeeded);
    }
    // Drivers installed between the size query and the read make the answer larger; the read
    // is repeated with the new size a few times rather than failing.
    for (int nTry = 0; nTry < kReadTries && cbNeeded != 0; ++nTry) {
        buf.assign(cbNeeded, 0);
        DWORD cbAsked = cbNeeded;
        BOOL ok = fill(buf.data(), cbAsked, &cbNeeded);
        if (ok == TRUE)
            return TRUE;
        if (ok || GetLastError() != ERROR_INSUFFICIENT_BUFFER || cbNeeded <= cbAsked)
            return FALSE;
    }
    return FALSE;
}

} // namespace

BOOL QueryPrinterDriver(const std::wstring& strPrinterName, SpoolerSizing sizing,
                        DriverRecord* pRecord) {
    CPrinterHandle printer;
    HANDLE hPrinter = nullptr;
    if (printer.Open(strPrinterName.c_str(), &hPrinter) != 1)
        return FALSE;
    std::vector<BYTE> buf;
    BOOL ok = CallSized(sizing, kGuessPrinterBytes, buf, [&](BYTE* p, DWORD cb, DWORD* pcb) {
        return GetPrinterDriverW(hPrinter, nullptr, 3, p, cb, pcb);
    });
    if (ok)
        TakeRecord(*reinterpret_cast<const DRIVER_INFO_3W*>(buf.data()), pRecord);
    return ok;
}

BOOL QueryInstalledDriver(const std::wstring& strDriverName, SpoolerSizing sizing,
                          DriverRecord* pRecord) {
    std::vector<BYTE> buf;
    DWORD nReturned = 0;
    BOOL ok = CallSized(sizing, kGuessEnumBytes, buf, [&](BYTE* p, DWORD cb, DWORD* pcb) {
        return EnumPrinterDriversW(nullptr, nullptr, 3, p, cb, pcb, &nReturned);
    });
    if (!ok)
        return FALSE;
    const auto* pInfo = reinterpret_cast<const DRIVER_INFO_3W*>(buf.data());
    for (DWORD i = 0; i < nReturned; ++i) {
        if (pInfo[i].pName != nullptr && strDriverName == pInfo[i].pName) {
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

std::wstring PrinterDataFileOf(const std::wstring& strDataFile, const std::wstring& strDir) {
    if (strDataFile.empty() || strDataFile.find(L'\\') != std::wstring::npos || strDir.empty())
        return strDataFile;
    return JoinPath(strDir, strDataFile);
}

std::wstring DriverDataFileOf(const DriverRecord& record) {
    if (record.strDataFile.empty() || record.strDataFile.find(L'\\') != std::wstring::npos ||
        record.strDriverPath.empty())
        return record.strDataFile;
    return JoinPath(DriverDirOf(record.strDriverPath), record.strDataFile);
}

std::wstring SetupDataPathOf(const std::wstring& strDataFile,
                             const std::function<std::wstring()>& getDriverSection,
                             const std::function<std::wstring()>& getDriverDir) {
    if (strDataFile.empty())
        return std::wstring();
    OSVERSIONINFOW version = {};
    QueryOsVersion(&version);
    WCHAR szEntry[kEntryChars] = L"";
    DWORD nRead = 0;
    if (version.dwPlatformId == VER_PLATFORM_WIN32_NT) {
        nRead = GetPrivateProfileStringW(L"User Mode Printer Driver Information", L"SADatI", L"",
                                         szEntry, kEntryChars, strDataFile.c_str());
    } else {
        std::wstring strSection = getDriverSection();
        if (!strSection.empty()) {
            nRead = GetPrivateProfileStringW(strSection.c_str(), L"52", L"", szEntry, kEntryChars,
                                             strDataFile.c_str());
            // The entry is a list; its first item names the file.
            if (WCHAR* pComma = wcschr(szEntry, L','))
                *pComma = L'\0';
        }
    }
    if (nRead == 0)
        return std::wstring();
    std::wstring strDir = getDriverDir();
    return strDir.empty() ? std::wstring(szEntry) : JoinPath(strDir, szEntry);
}

void FindFilesByPrinter(const std::wstring& strPrinterName, DriverFiles* pFiles) {
    *pFiles = DriverFiles();
    DriverRecord record;
    if (strPrinterName.empty() ||
        !QueryPrinterDriver(strPrinterName, SpoolerSizing::Guess, &record))
        return;
    if (!record.strDriverPath.empty())
        pFiles->strDir = DriverDirOf(record.strDriverPath);
    std::wstring strDataFile = PrinterDataFileOf(record.strDataFile, pFiles->strDir);
    pFiles->strSetupDataPath = SetupDataPathOf(
        strDataFile, [&] { return record.strName; }, [&] { return pFiles->strDir; });
}

void FindFilesByDriver(const std::wstring& strDriverName, DriverFiles* pFiles) {
    *pFiles = DriverFiles();
    DriverRecord record;
    if (strDriverName.empty() ||
        !QueryInstalledDriver(strDriverName, SpoolerSizing::Guess, &record))
        return;
    if (!record.strDriverPath.empty())
        pFiles->strDir = DriverDirOf(record.strDriverPath);
    pFiles->strSetupDataPath = SetupDataPathOf(
        DriverDataFileOf(record), [&] { return strDriverName; }, [&] { return pFiles->strDir; });
}
