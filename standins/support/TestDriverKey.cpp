#include "support/TestDriverKey.h"

#include "support/TestNames.h"

namespace {

std::string Narrow(const std::wstring& s) {
    return std::string(s.begin(), s.end());
}

std::string EnterLines(const char* pathId, const SetupValues& values) {
    std::string text;
    for (const auto& value : values)
        text += std::string("REGENTER=") + pathId + ",\"" + Narrow(value.first) + "\",\"" +
                Narrow(value.second) + "\"\r\n";
    return text;
}

} // namespace

bool CDriverKeySetup::Install(const std::wstring& port) {
    TestDriverSpec spec;
    spec.name = UniqueName(L"Test Driver");
    m_setupDataName = UniqueName(L"SETUP") + L".DAT";
    spec.setupDataName = m_setupDataName;
    spec.setupDataText = "[Install]\r\n";
    spec.dataFileText = DataFileNaming(m_setupDataName);
    return m_setup.driver.Install(spec) &&
           m_setup.printer.Install(UniqueName(L"Test Printer"), spec.name, port);
}

bool CDriverKeySetup::SetValues(const SetupValues& driverKey, const SetupValues& profileTable) {
    std::string text = "[Install]\r\n"
                       "REGPATH=P1,\"HKEY_LOCAL_MACHINE\\Software\\NIVRO\\ORV3\\Driver\\" +
                       Narrow(DriverName()) +
                       "\"\r\n"
                       "REGPATH=P2,\"HKEY_LOCAL_MACHINE\\Software\\NIVRO\\ORV3\\Profile\"\r\n" +
                       EnterLines("P1", driverKey) + EnterLines("P2", profileTable);
    return m_setup.driver.WriteFileInDir(m_setupDataName, text);
}
