#pragma once
// A driver whose setup data supplies values of its driver key
// (HKEY_LOCAL_MACHINE\Software\NIVRO\ORV3\Driver\<driver name>), of its menu key (the same
// with "\Menu") and of the profile table (...\ORV3\Profile), and a printer on it. The values can be
// replaced between lookups.
#include "support/TestSpooler.h"

#include <string>
#include <utility>
#include <vector>

// (value name, text) pairs; the text is written as a quoted string (ASCII only).
using SetupValues = std::vector<std::pair<std::wstring, std::wstring>>;

class CDriverKeySetup {
public:
    bool Install(const std::wstring& port = L"USB001");
    // Rewrites the setup data file with these values.
    bool SetValues(const SetupValues& driverKey, const SetupValues& profileTable = {},
                   const SetupValues& menuKey = {});
    // As SetValues, for the driver key of another driver's name (the lookup by printer asks
    // this driver's file whatever name it is given).
    bool SetValuesUnder(const std::wstring& keyDriverName, const SetupValues& driverKey);
    // Rewrites it with raw "REGENTER=" lines whose path ids are P1 (driver key), P2 (profile
    // table) and P3 (menu key).
    bool SetEnterLines(const std::string& lines);

    const std::wstring& DriverName() const { return m_setup.driver.Name(); }
    const std::wstring& PrinterName() const { return m_setup.printer.Name(); }

    TestPrinterSetup m_setup;

private:
    bool WriteSetupData(const std::wstring& keyDriverName, const std::string& lines);
    std::wstring m_setupDataName;
};
