#pragma once
// Finding a driver's files through the spooler, and reading settings of the driver's key from
// its setup data file. Stateless: every call asks the spooler and reads the file afresh.
#include "driverdata/DrvValues.h"

#include <string>

class CDrvInfo {
public:
    CDrvInfo() = default;
    virtual ~CDrvInfo() = default;

    // Discovery: 1 on success, 0 on failure. Outputs are cleared first (except pDir of
    // GetDriverFiles, which is written only when the driver is found); a null output fails.
    // Each asks the spooler once, the same way the setting lookup does.
    int GetDriverDir(const std::wstring& strPrinterName, std::wstring* pDir);
    int GetDataFile(const std::wstring& strPrinterName, std::wstring* pPath);
    int GetDriverName(const std::wstring& strPrinterName, std::wstring* pName);
    int GetDriverFiles(const std::wstring& strDriverName, std::wstring* pDataFile,
                       std::wstring* pDir);
    int GetSetupDataPath(const std::wstring& strPrinterName, std::wstring* pPath);
    int GetSetupDataPathByDriver(const std::wstring& strDriverName, std::wstring* pPath);

    // The string value named strValueName under strKeyPath (below HKEY_LOCAL_MACHINE, without
    // that prefix) from the driver's setup data; empty when it does not supply one. Each call
    // asks the spooler once (one driver record gives folder, data file and name) and reads
    // the file afresh.
    std::wstring GetSettingByPrinter(std::wstring strPrinterName, std::wstring strKeyPath,
                                     std::wstring strValueName);
    std::wstring GetSettingByDriver(std::wstring strDriverName, std::wstring strKeyPath,
                                    std::wstring strValueName);
};
