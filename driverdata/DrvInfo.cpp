/*
 * CDrvInfo answers each question with one spooler query. The discovery methods pass
 * FindFilesByPrinter or FindFilesByDriver to Discover, along with a lambda that picks one field of
 * the DriverFiles found. The setting methods have LookUp load a CSetupData by printer or driver
 * name and ask it for a value. Both helpers run inside ResultOrFailure, so an exception from the
 * standard library becomes an empty or zero result.
 */
#include "driverdata/DrvInfo.h"

#include "common/NoThrow.h"
#include "driverdata/DriverFiles.h"
#include "driverdata/SetupData.h"

#include <memory>
#include <new>

namespace {

// Runs one discovery operation on the printer's or the driver's files; out of memory fails it
// with the output cleared.
template <class Find, class Take>
int Discover(const std::wstring& strName, std::wstring* pOut, Find find, Take take) {
    if (pOut == nullptr)
        return 0;
    pOut->clear();
    int result = ResultOrFailure(0, [&] {
        DriverFiles files;
        if (find(strName, &files))
            take(files);
        // Success means a non-empty output, so a driver whose chosen field is empty, such as a
        // missing data file, still gives 0.
        return pOut->empty() ? 0 : 1;
    });
    // An exception may leave text in the output that was written before it was thrown; that text
    // is cleared here.
    if (result == 0)
        pOut->clear();
    return result;
}

template <class Load>
std::wstring LookUp(const std::wstring& strKeyPath, const std::wstring& strValueName, Load load) {
    if (strKeyPath.empty() || strValueName.empty())
        return std::wstring();
    return ResultOrFailure(std::wstring(), [&] {
        std::unique_ptr<CSetupData> pData(new (std::nothrow) CSetupData);
        // FindValue runs only when the load returns exactly 1.
        if (!pData || load(*pData) != 1)
            return std::wstring();
        return pData->FindValue(strKeyPath, strValueName);
    });
}

} // namespace

int CDrvInfo::GetDriverDir(const std::wstring& strPrinterName, std::wstring* pDir) {
    return Discover(strPrinterName, pDir, FindFilesByPrinter,
                    [&](const DriverFiles& files) { *pDir = files.strDir; });
}

int CDrvInfo::GetDataFile(const std::wstring& strPrinterName, std::wstring* pPath) {
    return Discover(strPrinterName, pPath, FindFilesByPrinter,
                    [&](const DriverFiles& files) { *pPath = files.strDataFile; });
}

int CDrvInfo::GetDriverName(const std::wstring& strPrinterName, std::wstring* pName) {
    return Discover(strPrinterName, pName, FindFilesByPrinter,
                    [&](const DriverFiles& files) { *pName = files.strName; });
}

int CDrvInfo::GetDriverFiles(const std::wstring& strDriverName, std::wstring* pDataFile,
                             std::wstring* pDir) {
    // Discover checks pDataFile; a null there fails before the spooler is asked.
    if (pDir == nullptr)
        return 0;
    std::wstring strDir;
    bool fFound = false;
    int result =
        Discover(strDriverName, pDataFile, FindFilesByDriver, [&](const DriverFiles& files) {
            *pDataFile = files.strDataFile;
            strDir = files.strDir;
            fFound = true;
        });
    // pDir is written only when the driver was found with a folder, and then 1 comes back even if
    // the data file was empty: a driver path "C:\drv\x.dll" with no data file gives an empty
    // pDataFile, pDir "C:\drv" and 1.
    if (!fFound || strDir.empty())
        return result;
    pDir->swap(strDir);
    return 1;
}

int CDrvInfo::GetSetupDataPath(const std::wstring& strPrinterName, std::wstring* pPath) {
    return Discover(strPrinterName, pPath, FindFilesByPrinter,
                    [&](const DriverFiles& files) { *pPath = SetupDataPathOf(files); });
}

int CDrvInfo::GetSetupDataPathByDriver(const std::wstring& strDriverName, std::wstring* pPath) {
    return Discover(strDriverName, pPath, FindFilesByDriver,
                    [&](const DriverFiles& files) { *pPath = SetupDataPathOf(files); });
}

std::wstring CDrvInfo::GetSettingByPrinter(std::wstring strPrinterName, std::wstring strKeyPath,
                                           std::wstring strValueName) {
    // An empty name returns before any allocation or spooler query; LookUp then checks the key
    // path and the value name.
    if (strPrinterName.empty())
        return std::wstring();
    return LookUp(strKeyPath, strValueName,
                  [&](CSetupData& data) { return data.LoadByPrinter(strPrinterName); });
}

std::wstring CDrvInfo::GetSettingByDriver(std::wstring strDriverName, std::wstring strKeyPath,
                                          std::wstring strValueName) {
    if (strDriverName.empty())
        return std::wstring();
    return LookUp(strKeyPath, strValueName,
                  [&](CSetupData& data) { return data.LoadByDriver(strDriverName); });
}
