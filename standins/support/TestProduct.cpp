#include "support/TestProduct.h"

#include "settings/PrinterEntry.h"
#include "support/RegHelperCalls.h"
#include "support/TestNames.h"
#include "support/TestProcess.h"
#include "support/TestRegistry.h"
#include "support/TestText.h"

const COLORREF kResIconColours[3] = {RGB(0xE0, 0x20, 0x20), RGB(0x20, 0xC0, 0x20),
                                     RGB(0x20, 0x40, 0xE0)};
const COLORREF kBmpIconColours[3] = {RGB(0xF0, 0xD0, 0x10), RGB(0xD0, 0x20, 0xD0),
                                     RGB(0x10, 0xD0, 0xD0)};
const wchar_t kRunKeyPath[] = L"software\\Microsoft\\Windows\\CurrentVersion\\Run";

namespace {

const wchar_t kHelperName[] = L"NVTESTRH.DLL";
const wchar_t kDefaultsRecord[] = L"Software\\NIVRO\\TestStandins\\PrDefault\\";

std::string SetupDataText(const std::wstring& driver, const std::wstring& model,
                          const std::wstring& installDir, const std::wstring& dataFile,
                          const ProductOptions& options) {
    // InstallDir always ends in a backslash, so dropping one character yields the folder without
    // it, as the InstallPath value carries it.
    std::wstring dir = installDir.substr(0, installDir.size() - 1); // no trailing backslash
    const std::string driverKey =
        "HKEY_LOCAL_MACHINE\\Software\\NIVRO\\ORV3\\Driver\\" + Narrow(driver);
    // P1 stands for the driver key declared by REGPATH, and each REGENTER line adds one value
    // under it; ModelID, InstallPath and Profile tell the program the model, the folder and the
    // data file.
    std::string text = "[Install]\r\nREGPATH=P1,\"" + driverKey +
                       "\"\r\nREGENTER=P1,\"ModelID\",\"" + Narrow(model) +
                       "\"\r\nREGENTER=P1,\"InstallPath\",\"" + Narrow(dir) +
                       "\"\r\nREGENTER=P1,\"Profile\",\"" + Narrow(dataFile) + "\"\r\n";
    for (const auto& value : options.driverValues)
        text += "REGENTER=P1,\"" + Narrow(value.first) + "\",\"" + Narrow(value.second) + "\"\r\n";
    // The Menu subkey is declared as P2 only when there are menu values, so with none the setup
    // data has no P2 line at all.
    if (!options.menuValues.empty())
        text += "REGPATH=P2,\"" + driverKey + "\\Menu\"\r\n";
    for (const auto& value : options.menuValues)
        text += "REGENTER=P2,\"" + Narrow(value.first) + "\",\"" + Narrow(value.second) + "\"\r\n";
    return text;
}

std::string DataFileText(const std::wstring& model, const ProductOptions& options) {
    // The data file has a section named after the model; modelLines are appended inside that
    // section before "[Language]", so they must end with "\r\n" or the next header joins their
    // last line.
    std::string text = "[" + Narrow(model) + "]\r\nPrnDll=PrDefault.dll\r\nTrayIconEnable=1\r\n";
    if (options.bitmapLibrary)
        text += "BmpDll=NVBMP.DLL\r\n";
    text += options.modelLines;
    text += "[Language]\r\nEnglish=9,1\r\n[English]\r\nResDll=";
    // With resourceLibrary false the data file names NVRESMISSING.DLL, which Install never copies.
    text += options.resourceLibrary ? "NVRES409.DLL\r\n" : "NVRESMISSING.DLL\r\n";
    return text;
}

} // namespace

bool CTestProduct::Install(const ProductOptions& options) {
    // A fresh model name per install keeps settings entries of different tests apart.
    m_model = UniqueName(L"MID");
    m_port = options.port;
    // All four files are copied even when the options do not use them; a failed copy returns false
    // before anything is added to the spooler, and existing targets are overwritten.
    for (const wchar_t* file : {L"N_S20RN1.EXE", L"NVRES409.DLL", L"NVBMP.DLL", L"PrDefault.dll"})
        if (!CopyFileW((ModuleDir() + file).c_str(), m_install.File(file).c_str(), FALSE))
            return false;
    // A product whose resource library is missing has none at all, so that the program cannot
    // fall back on another language.
    if (!options.resourceLibrary)
        DeleteFileW(m_install.File(L"NVRES409.DLL").c_str());
    // The data file is written before the setup data is built, because the setup data's Profile
    // value names its path.
    if (!WriteBytes(DataFile(), DataFileText(m_model, options)))
        return false;
    TestDriverDesc desc;
    desc.name = UniqueName(L"Tray Driver");
    desc.setupDataName = UniqueName(L"SETUP") + L".DAT";
    desc.setupDataText = SetupDataText(desc.name, m_model, InstallDir(), DataFile(), options);
    // The helper library is copied into the driver folder under the fixed name kHelperName, and
    // the data file's NVAUDF01 line names the same file.
    desc.copiedFiles.push_back({kHelperName, RegHelperPath()});
    desc.dataFileText =
        DataFileNaming(desc.setupDataName, "NVAUDF01=" + Narrow(kHelperName) + "\r\n");
    const std::wstring printer =
        options.printerName.empty() ? UniqueName(L"Tray Printer") : options.printerName;
    // The printer is installed only when the driver install succeeds, so a driver failure leaves
    // no printer and PrinterName stays empty.
    return m_setup.driver.Install(desc) &&
           m_setup.printer.Install(printer, desc.name, options.port);
}

CTestProduct::~CTestProduct() {
    // PrinterName is empty until a printer has been installed, so a product whose Install failed
    // early has no entry, record or Run value to remove here.
    if (PrinterName().empty())
        return;
    // Two passes: i == 0 searches the entry by printer name and i == 1 by port, with i passed as
    // FindPrinterEntry's second argument; each pass also deletes the default-value record named
    // after that name, found entry or not.
    for (int i = 0; i < 2; ++i) {
        WCHAR path[260] = L"";
        const std::wstring& name = i == 0 ? PrinterName() : m_port;
        if (FindPrinterEntry(name.c_str(), i, path, 260) == 0)
            RegDeleteTreeAt(HKEY_CURRENT_USER, path);
        // For example, a printer named P gives the record path kDefaultsRecord followed by P,
        // deleted below HKEY_CURRENT_USER.
        RegDeleteTreeAt(HKEY_CURRENT_USER, kDefaultsRecord + name);
    }
    RegDeleteValueAt(HKEY_CURRENT_USER, kRunKeyPath, PrinterName());
}

// GetPrinterEntryKey's own result and the byPort output are ignored; if it leaves the buffer
// untouched, the pre-set empty string is returned.
std::wstring CTestProduct::SettingsEntry() {
    WCHAR path[260] = L"";
    int byPort = 0;
    GetPrinterEntryKey(PrinterName().c_str(), m_port.c_str(), m_model.c_str(), &byPort, path, 260);
    return path;
}

std::wstring CTestProduct::FindSettingsEntry() const {
    WCHAR path[260] = L"";
    // A zero result from FindPrinterEntry counts as found; any other result yields an empty path.
    return FindPrinterEntry(PrinterName().c_str(), 0, path, 260) == 0 ? path : L"";
}

bool CTestProduct::SetEntryDword(const std::wstring& name, DWORD value) {
    std::wstring entry = SettingsEntry();
    // An empty entry path fails without writing, so no value lands at the root of
    // HKEY_CURRENT_USER.
    return !entry.empty() && RegWriteDword(HKEY_CURRENT_USER, entry, name, value);
}

bool CTestProduct::AddRunValue(const std::wstring& paramFile) const {
    // The value is named after the printer, and its command reads: quoted program path, /EF HKCU
    // /FU, quoted parameter file.
    return RegWriteString(HKEY_CURRENT_USER, kRunKeyPath, PrinterName(),
                          Quoted(TrayIconPath()) + L" /EF HKCU /FU " + Quoted(paramFile));
}

bool CTestProduct::RunValueExists() const {
    return RegValueExists(HKEY_CURRENT_USER, kRunKeyPath, PrinterName());
}
