/*
 * Builds and rewrites the setup data file of a test driver so that its REGENTER lines supply
 * values under the driver key, the profile table and the menu key. Install creates the driver and
 * a printer on it and remembers the file's unique name; every later Set call goes through
 * WriteSetupData, which rewrites the whole file, so each call replaces all values written before.
 */
#include "support/TestDriverKey.h"

#include "support/TestNames.h"
#include "support/TestText.h"

namespace {

// Makes one REGENTER line per pair, in the pairs' order, each ending in CRLF; e.g. ("Mode", "2")
// with P1 gives REGENTER=P1,"Mode","2". An empty list adds nothing.
std::string EnterLines(const char* pathId, const SetupValues& values) {
    std::string text;
    for (const auto& value : values)
        text += std::string("REGENTER=") + pathId + ",\"" + Narrow(value.first) + "\",\"" +
                Narrow(value.second) + "\"\r\n";
    return text;
}

} // namespace

bool CDriverKeySetup::Install(const std::wstring& port) {
    TestDriverDesc desc;
    desc.name = UniqueName(L"Test Driver");
    m_setupDataName = UniqueName(L"SETUP") + L".DAT";
    desc.setupDataName = m_setupDataName;
    desc.setupDataText = "[Install]\r\n";
    desc.dataFileText = DataFileNaming(m_setupDataName);
    return m_setup.driver.Install(desc) &&
           m_setup.printer.Install(UniqueName(L"Test Printer"), desc.name, port);
}

bool CDriverKeySetup::SetValues(const SetupValues& driverKey, const SetupValues& profileTable,
                                const SetupValues& menuKey) {
    return SetEnterLines(EnterLines("P1", driverKey) + EnterLines("P2", profileTable) +
                         EnterLines("P3", menuKey));
}

bool CDriverKeySetup::SetValuesUnder(const std::wstring& keyDriverName,
                                     const SetupValues& driverKey) {
    return WriteSetupData(keyDriverName, EnterLines("P1", driverKey));
}

bool CDriverKeySetup::SetEnterLines(const std::string& lines) {
    return WriteSetupData(DriverName(), lines);
}

bool CDriverKeySetup::WriteSetupData(const std::wstring& keyDriverName, const std::string& lines) {
    // The P3 path is this path with "\Menu" appended, so both follow keyDriverName.
    const std::string driverKey =
        "HKEY_LOCAL_MACHINE\\Software\\NIVRO\\ORV3\\Driver\\" + Narrow(keyDriverName);
    const std::string text = "[Install]\r\n"
                             "REGPATH=P1,\"" +
                             driverKey +
                             "\"\r\n"
                             "REGPATH=P2,\"HKEY_LOCAL_MACHINE\\Software\\NIVRO\\ORV3\\Profile\"\r\n"
                             "REGPATH=P3,\"" +
                             driverKey + "\\Menu\"\r\n" + lines;
    return m_setup.driver.WriteFileInDir(m_setupDataName, text);
}
