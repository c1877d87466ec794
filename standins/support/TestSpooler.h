#pragma once
// Printer drivers and printers installed in the prefix's spooler for a test, removed afterwards.
#include <windows.h>
#include <string>
#include <utility>
#include <vector>

// What a test driver consists of. The driver module and configuration module are small
// placeholder files; the data file is an INI text; further files (setup data, helper library)
// are placed in the driver's folder after installation.
struct TestDriverDesc {
    std::wstring name;          // driver name, unique per test
    std::string dataFileText;   // INI text of the driver's data file
    std::wstring dataFileName;  // bare name; made unique when empty
    std::wstring setupDataName; // bare name of the setup data file ("" = none)
    std::string setupDataText;  // its bytes
    // (bare file name in the driver folder, bytes) for further files
    std::vector<std::pair<std::wstring, std::string>> extraFiles;
    // (bare file name in the driver folder, existing file to copy there), e.g. a stand-in DLL
    std::vector<std::pair<std::wstring, std::wstring>> copiedFiles;
};

// The data file text that names a setup data file with the "SADatI" entry, plus extra lines
// (for example a helper library line) for the same section.
std::string DataFileNaming(const std::wstring& setupDataName, const std::string& extraLines = "");

class CTestDriver {
public:
    CTestDriver() = default;
    ~CTestDriver() { Remove(); }
    CTestDriver(const CTestDriver&) = delete;
    CTestDriver& operator=(const CTestDriver&) = delete;

    bool Install(const TestDriverDesc& desc);
    void Remove();
    // Replaces or adds a file in the driver's folder.
    bool WriteFileInDir(const std::wstring& name, const std::string& bytes) const;

    const std::wstring& Name() const { return m_name; }
    const std::wstring& Dir() const { return m_dir; } // folder of the installed files
    const std::wstring& DriverPath() const { return m_driverPath; }
    const std::wstring& DataFilePath() const { return m_dataPath; }

private:
    std::wstring m_name, m_dir, m_driverPath, m_dataPath;
    std::vector<std::wstring> m_ownFiles;
    bool m_installed = false;
};

class CTestPrinter {
public:
    CTestPrinter() = default;
    ~CTestPrinter() { Remove(); }
    CTestPrinter(const CTestPrinter&) = delete;
    CTestPrinter& operator=(const CTestPrinter&) = delete;

    bool Install(const std::wstring& name, const std::wstring& driverName,
                 const std::wstring& port = L"USB001");
    void Remove();
    bool SetData(const std::wstring& valueName, DWORD type, const void* data, DWORD size) const;
    bool SetDataDword(const std::wstring& valueName, DWORD value) const {
        return SetData(valueName, REG_DWORD, &value, sizeof(value));
    }
    const std::wstring& Name() const { return m_name; }

private:
    std::wstring m_name;
    bool m_installed = false;
};

// A driver (with its setup data file) and one printer on it, the usual fixture.
struct TestPrinterSetup {
    CTestDriver driver;
    CTestPrinter printer;
    // Installs a uniquely named driver with the given setup data text and a printer for it.
    bool Install(const std::string& setupDataText, const std::string& extraDataFileLines = "",
                 const std::wstring& port = L"USB001");
};

std::wstring DriverDirectory(); // GetPrinterDriverDirectoryW, no trailing backslash
