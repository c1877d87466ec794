#pragma once
// The registry keys and values that a driver's setup data file supplies in its "Install"
// section, read for one lookup.
#include "driverdata/SafePtrList.h"

#include <memory_resource>
#include <string>

class CSetupDataFile;

class CSetupData {
public:
    CSetupData() = default;
    virtual ~CSetupData();
    CSetupData(const CSetupData&) = delete;
    CSetupData& operator=(const CSetupData&) = delete;

    // 1 when the driver's setup data gave at least one key and one value.
    int LoadByPrinter(const std::wstring& strPrinterName);
    int LoadByDriver(const std::wstring& strDriverName);

    // Each builds one list from the file's "Install" section; 1 when it is not empty.
    int ReadPathList(CSetupDataFile& file);
    int ReadEnterList(const std::wstring& strPrinterName, CSetupDataFile& file);
    int ReadEnterListByDriver(const std::wstring& strDriverName, CSetupDataFile& file);
    // As above, with the driver folder already known.
    int ReadEnterListInDir(const std::wstring& strDriverDir, CSetupDataFile& file);

    // The string of the first value named strValueName under the first key strKeyPath (letters
    // in any case); empty when there is none or when it is a number.
    std::wstring FindValue(const std::wstring& strKeyPath, const std::wstring& strValueName);

    CSafePtrList m_PathList;  // CRegPathEntry, in file order
    CSafePtrList m_EnterList; // CRegEnterEntry, in file order after replacements
    // Memory of the entries, freed after them (see CArenaEntry).
    std::pmr::monotonic_buffer_resource m_Arena;

private:
    void RemoveAll();
    int LoadFrom(const std::wstring& strSetupDataPath, const std::wstring& strDriverDir);
};
