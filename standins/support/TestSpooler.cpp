/*
 * Installs test printer drivers and printers through the spooler API. CTestDriver writes
 * placeholder modules and the data file into the driver directory, lets AddPrinterDriverW take
 * them in, and deletes those staged copies. It then writes or copies further files into the
 * version-3 subfolder and records every file it placed there, so that Remove can delete them.
 * CTestPrinter adds a local printer on a driver and deletes it again. TestPrinterSetup combines
 * both with a unique driver, setup data and helper library.
 */
#include "support/TestSpooler.h"

#include "support/RegHelperCalls.h"
#include "support/TestFiles.h"
#include "support/TestNames.h"
#include "support/TestText.h"

#include <winspool.h>

namespace {

const char kPlaceholderModule[] = "placeholder driver module\r\n";

} // namespace

std::wstring DriverDirectory() {
    WCHAR buf[MAX_PATH] = L"";
    DWORD needed = 0;
    // The buffer size is given in bytes, as GetPrinterDriverDirectoryW expects.
    if (!GetPrinterDriverDirectoryW(nullptr, nullptr, 1, reinterpret_cast<BYTE*>(buf), sizeof(buf),
                                    &needed))
        return std::wstring();
    return buf;
}

std::string DataFileNaming(const std::wstring& setupDataName, const std::string& extraLines) {
    // The extra lines follow SADatI in the same section; they need their own trailing "\r\n".
    return "[User Mode Printer Driver Information]\r\nSADatI=" + Narrow(setupDataName) + "\r\n" +
           extraLines;
}

bool CTestDriver::Install(const TestDriverDesc& desc) {
    // Removing first lets the same object be installed again, with any earlier driver and its
    // files deleted beforehand.
    Remove();
    std::wstring base = DriverDirectory();
    if (base.empty())
        return false;
    m_name = desc.name;
    // A unique tag keeps the module and data file names of different drivers apart in the shared
    // driver directory.
    std::wstring tag = UniqueName(L"T");
    std::wstring driverFile = tag + L"DRV.DLL";
    std::wstring configFile = tag + L"UI.DLL";
    std::wstring dataFile = desc.dataFileName.empty() ? tag + L"DATA.INI" : desc.dataFileName;
    // Write failures are not checked here; AddPrinterDriverW then fails for a missing file.
    for (const std::wstring& f : {driverFile, configFile})
        WriteBytes(base + L"\\" + f, kPlaceholderModule);
    WriteBytes(base + L"\\" + dataFile, desc.dataFileText);

    DRIVER_INFO_3W info = {};
    // Version 3 is why the installed files are expected in the "3" subfolder that m_dir names
    // below.
    info.cVersion = 3;
    info.pName = const_cast<LPWSTR>(m_name.c_str());
    info.pDriverPath = const_cast<LPWSTR>(driverFile.c_str());
    info.pDataFile = const_cast<LPWSTR>(dataFile.c_str());
    info.pConfigFile = const_cast<LPWSTR>(configFile.c_str());
    // The structure gives bare file names, which the spooler looks up in the driver directory
    // written above.
    BOOL ok = AddPrinterDriverW(nullptr, 3, reinterpret_cast<BYTE*>(&info));
    // The staged copies are deleted whether or not the driver was added.
    for (const std::wstring& f : {driverFile, configFile, dataFile})
        DeleteFileW((base + L"\\" + f).c_str());
    if (!ok)
        return false;
    // m_installed is set before the further files are placed, so a later failure still lets Remove
    // delete the driver and every file placed so far.
    m_installed = true;
    m_dir = base + L"\\3";
    m_driverPath = m_dir + L"\\" + driverFile;
    m_dataPath = m_dir + L"\\" + dataFile;
    m_ownFiles = {m_driverPath, m_dataPath, m_dir + L"\\" + configFile};

    // A setup data file is written only when the description names one.
    if (!desc.setupDataName.empty() && !WriteFileInDir(desc.setupDataName, desc.setupDataText))
        return false;
    for (const auto& f : desc.extraFiles)
        if (!WriteFileInDir(f.first, f.second))
            return false;
    for (const auto& f : desc.copiedFiles) {
        std::wstring target = m_dir + L"\\" + f.first;
        // Copies overwrite a file of the same name already in the driver folder.
        if (!CopyFileW(f.second.c_str(), target.c_str(), FALSE))
            return false;
        m_ownFiles.push_back(target);
    }
    return true;
}

bool CTestDriver::WriteFileInDir(const std::wstring& name, const std::string& bytes) const {
    std::wstring path = m_dir + L"\\" + name;
    if (!WriteBytes(path, bytes))
        return false;
    // Each written path is recorded, even from this const method, so Remove deletes it; writing
    // the same name twice records it twice, and the second delete simply finds nothing.
    const_cast<CTestDriver*>(this)->m_ownFiles.push_back(path);
    return true;
}

void CTestDriver::Remove() {
    if (!m_installed)
        return;
    // The driver is deleted before its files; the result is ignored, and the files are deleted
    // either way.
    DeletePrinterDriverW(nullptr, nullptr, const_cast<LPWSTR>(m_name.c_str()));
    for (const std::wstring& f : m_ownFiles)
        DeleteFileW(f.c_str());
    m_ownFiles.clear();
    m_installed = false;
}

bool CTestPrinter::Install(const std::wstring& name, const std::wstring& driverName,
                           const std::wstring& port) {
    Remove();
    PRINTER_INFO_2W info = {};
    info.pPrinterName = const_cast<LPWSTR>(name.c_str());
    info.pPortName = const_cast<LPWSTR>(port.c_str());
    info.pDriverName = const_cast<LPWSTR>(driverName.c_str());
    // A local printer with the WinPrint processor and RAW data type, on the given port and driver.
    info.pPrintProcessor = const_cast<LPWSTR>(L"WinPrint");
    info.pDatatype = const_cast<LPWSTR>(L"RAW");
    info.Attributes = PRINTER_ATTRIBUTE_LOCAL;
    HANDLE h = AddPrinterW(nullptr, 2, reinterpret_cast<BYTE*>(&info));
    // m_name and m_installed are set only on success.
    if (h == nullptr)
        return false;
    // The handle from AddPrinterW is only closed; the printer stays installed until Remove.
    ClosePrinter(h);
    m_name = name;
    m_installed = true;
    return true;
}

void CTestPrinter::Remove() {
    if (!m_installed)
        return;
    // PRINTER_ALL_ACCESS is requested because DeletePrinter needs it.
    PRINTER_DEFAULTSW defaults = {nullptr, nullptr, PRINTER_ALL_ACCESS};
    HANDLE h = nullptr;
    if (OpenPrinterW(const_cast<LPWSTR>(m_name.c_str()), &h, &defaults)) {
        DeletePrinter(h);
        ClosePrinter(h);
    }
    // The printer counts as removed even when it could not be opened.
    m_installed = false;
}

bool CTestPrinter::SetData(const std::wstring& valueName, DWORD type, const void* data,
                           DWORD size) const {
    PRINTER_DEFAULTSW defaults = {nullptr, nullptr, PRINTER_ALL_ACCESS};
    HANDLE h = nullptr;
    if (!OpenPrinterW(const_cast<LPWSTR>(m_name.c_str()), &h, &defaults))
        return false;
    // SetPrinterDataW returns an error code, not a BOOL, so success is ERROR_SUCCESS.
    DWORD st = SetPrinterDataW(h, const_cast<LPWSTR>(valueName.c_str()), type,
                               static_cast<BYTE*>(const_cast<void*>(data)), size);
    ClosePrinter(h);
    return st == ERROR_SUCCESS;
}

bool TestPrinterSetup::Install(const std::string& setupDataText,
                               const std::string& extraDataFileLines, const std::wstring& port) {
    TestDriverDesc desc;
    desc.name = UniqueName(L"Test Driver");
    desc.setupDataName = UniqueName(L"SETUP") + L".DAT";
    desc.setupDataText = setupDataText;
    // Every driver brings its registry helper library, or the program's start-up ends.
    const std::wstring helper = UniqueName(L"RH") + L".DLL";
    desc.copiedFiles.push_back({helper, RegHelperPath()});
    desc.dataFileText = DataFileNaming(desc.setupDataName,
                                       "NVAUDF01=" + Narrow(helper) + "\r\n" + extraDataFileLines);
    if (!driver.Install(desc))
        return false;
    // The printer gets a unique name and is added only after the driver exists.
    return printer.Install(UniqueName(L"Test Printer"), desc.name, port);
}
