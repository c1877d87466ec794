#pragma once
// The spooler's record of a driver and the file paths derived from it: the one way in which
// the discovery operations and the setting lookup find a driver's files.
#include <windows.h>
#include <string>

// The fields of a level 3 driver record that the discovery uses.
struct DriverRecord {
    std::wstring strName;
    std::wstring strDriverPath;
    std::wstring strDataFile;
};

// The level 3 record of the printer's driver. FALSE when the printer cannot be opened or read.
BOOL QueryPrinterDriver(const std::wstring& strPrinterName, DriverRecord* pRecord);

// How an installed driver's name is compared with the name asked for.
enum class NameMatch { Exact, IgnoreCase };

// The first installed driver whose name equals strDriverName.
BOOL QueryInstalledDriver(const std::wstring& strDriverName, NameMatch match,
                          DriverRecord* pRecord);

// Calls call() until it succeeds or fails with a too-small buffer, nTries times at most, with a
// short pause between tries. Wine's spooler lets a driver list fail now and then while another
// process adds or deletes drivers; a list that merely lacks a driver cannot be told apart.
template <class Call> BOOL RetrySpoolerCall(int nTries, DWORD dwPauseMs, Call call) {
    for (int nTry = 1;; ++nTry) {
        if (call())
            return TRUE;
        if (nTry >= nTries || GetLastError() == ERROR_INSUFFICIENT_BUFFER)
            return FALSE;
        Sleep(dwPauseMs);
    }
}

// The driver path up to its last backslash, or the whole path when it holds none.
std::wstring DriverDirOf(const std::wstring& strDriverPath);

// A data file named without a backslash is joined to the driver folder, when there is one.
std::wstring DataFileIn(const std::wstring& strDataFile, const std::wstring& strDir);

// A driver's files, from one spooler query.
struct DriverFiles {
    std::wstring strName;     // the driver's name
    std::wstring strDir;      // the driver folder; empty when the driver path is
    std::wstring strDataFile; // a bare data file name is joined to the folder
};
// FALSE (files empty) when the printer or the driver (name compared exactly) is not found.
BOOL FindFilesByPrinter(const std::wstring& strPrinterName, DriverFiles* pFiles);
BOOL FindFilesByDriver(const std::wstring& strDriverName, DriverFiles* pFiles);

// The setup data file that the data file names, joined to the driver folder when there is one;
// empty when the data file names none.
std::wstring SetupDataPathOf(const DriverFiles& files);
