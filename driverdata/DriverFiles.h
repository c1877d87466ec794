#pragma once
// The spooler's record of a driver and the file paths derived from it.
#include <windows.h>
#include <functional>
#include <string>

// The fields of a level 3 driver record that the discovery uses.
struct DriverRecord {
    std::wstring strName;
    std::wstring strDriverPath;
    std::wstring strDataFile;
};

// How a spooler buffer is sized: ask for the size first with a 1-byte buffer, or start with a
// buffer that holds a usual answer and ask again only when it is too small (one call saved).
enum class SpoolerSizing { Probe, Guess };

// The level 3 record of the printer's driver. FALSE when the printer cannot be opened or read.
BOOL QueryPrinterDriver(const std::wstring& strPrinterName, SpoolerSizing sizing,
                        DriverRecord* pRecord);
// The first installed driver whose name equals strDriverName exactly (case-sensitive).
BOOL QueryInstalledDriver(const std::wstring& strDriverName, SpoolerSizing sizing,
                          DriverRecord* pRecord);

// The driver path up to its last backslash, or the whole path when it holds none.
std::wstring DriverDirOf(const std::wstring& strDriverPath);
// A printer's data file: a bare name is joined to the driver folder when there is one.
std::wstring PrinterDataFileOf(const std::wstring& strDataFile, const std::wstring& strDir);
// A driver's data file: a bare name is joined to the folder of a non-empty driver path.
std::wstring DriverDataFileOf(const DriverRecord& record);

// The setup data file that the data file names, joined to the driver folder when there is one.
// The section for the non-NT entry and the folder are asked for only when needed.
std::wstring SetupDataPathOf(const std::wstring& strDataFile,
                             const std::function<std::wstring()>& getDriverSection,
                             const std::function<std::wstring()>& getDriverDir);

// What a setting lookup needs of a driver, from one spooler query.
struct DriverFiles {
    std::wstring strDir;
    std::wstring strSetupDataPath;
};
void FindFilesByPrinter(const std::wstring& strPrinterName, DriverFiles* pFiles);
void FindFilesByDriver(const std::wstring& strDriverName, DriverFiles* pFiles);
