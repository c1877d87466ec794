#include "driverdata/DrvInfo.h"

#include "driverdata/DriverFiles.h"
#include "driverdata/SetupData.h"

#include <memory>
#include <new>

namespace {

// The printer driver's record, asked for the way the discovery operations do.
bool ReadPrinterRecord(const std::wstring& strPrinterName, DriverRecord* pRecord) {
    return !strPrinterName.empty() &&
           QueryPrinterDriver(strPrinterName, SpoolerSizing::Probe, pRecord);
}

} // namespace

int CDrvInfo::GetDriverDir(const std::wstring& strPrinterName, std::wstring* pDir) {
    if (pDir == nullptr)
        return 0;
    pDir->clear();
    DriverRecord record;
    if (ReadPrinterRecord(strPrinterName, &record) && !record.strDriverPath.empty())
        *pDir = DriverDirOf(record.strDriverPath);
    return pDir->empty() ? 0 : 1;
}

int CDrvInfo::GetDataFile(const std::wstring& strPrinterName, std::wstring* pPath) {
    if (pPath == nullptr)
        return 0;
    pPath->clear();
    DriverRecord record;
    if (!ReadPrinterRecord(strPrinterName, &record) || record.strDataFile.empty())
        return 0;
    std::wstring strDir;
    if (record.strDataFile.find(L'\\') == std::wstring::npos)
        GetDriverDir(strPrinterName, &strDir);
    *pPath = PrinterDataFileOf(record.strDataFile, strDir);
    return pPath->empty() ? 0 : 1;
}

int CDrvInfo::GetDriverName(const std::wstring& strPrinterName, std::wstring* pName) {
    if (pName == nullptr)
        return 0;
    pName->clear();
    DriverRecord record;
    if (ReadPrinterRecord(strPrinterName, &record))
        *pName = record.strName;
    return pName->empty() ? 0 : 1;
}

int CDrvInfo::GetDriverFiles(const std::wstring& strDriverName, std::wstring* pDataFile,
                             std::wstring* pDir) {
    if (pDataFile == nullptr || pDir == nullptr)
        return 0;
    pDataFile->clear();
    DriverRecord record;
    if (strDriverName.empty() ||
        !QueryInstalledDriver(strDriverName, SpoolerSizing::Probe, &record))
        return 0;
    if (!record.strDriverPath.empty())
        *pDir = DriverDirOf(record.strDriverPath);
    *pDataFile = DriverDataFileOf(record);
    return pDataFile->empty() && pDir->empty() ? 0 : 1;
}

int CDrvInfo::GetSetupDataPath(const std::wstring& strPrinterName, std::wstring* pPath) {
    if (pPath == nullptr)
        return 0;
    pPath->clear();
    std::wstring strDataFile;
    if (!GetDataFile(strPrinterName, &strDataFile))
        return 0;
    *pPath = SetupDataPathOf(
        strDataFile,
        [&] {
            std::wstring strName;
            GetDriverName(strPrinterName, &strName);
            return strName;
        },
        [&] {
            std::wstring strDir;
            GetDriverDir(strPrinterName, &strDir);
            return strDir;
        });
    return pPath->empty() ? 0 : 1;
}

int CDrvInfo::GetSetupDataPathByDriver(const std::wstring& strDriverName, std::wstring* pPath) {
    if (pPath == nullptr)
        return 0;
    pPath->clear();
    std::wstring strDataFile, strDir;
    GetDriverFiles(strDriverName, &strDataFile, &strDir);
    *pPath = SetupDataPathOf(
        strDataFile, [&] { return strDriverName; }, [&] { return strDir; });
    return pPath->empty() ? 0 : 1;
}

std::wstring CDrvInfo::GetSettingByPrinter(std::wstring strPrinterName, std::wstring strKeyPath,
                                           std::wstring strValueName) {
    if (strPrinterName.empty() || strKeyPath.empty() || strValueName.empty())
        return std::wstring();
    std::unique_ptr<CSetupData> pData(new (std::nothrow) CSetupData);
    if (!pData || pData->LoadByPrinter(strPrinterName) != 1)
        return std::wstring();
    return pData->FindValue(strKeyPath, strValueName);
}

std::wstring CDrvInfo::GetSettingByDriver(std::wstring strDriverName, std::wstring strKeyPath,
                                          std::wstring strValueName) {
    if (strDriverName.empty() || strKeyPath.empty() || strValueName.empty())
        return std::wstring();
    std::unique_ptr<CSetupData> pData(new (std::nothrow) CSetupData);
    if (!pData || pData->LoadByDriver(strDriverName) != 1)
        return std::wstring();
    return pData->FindValue(strKeyPath, strValueName);
}
