#pragma once
// A printer of a fully installed product, as TrayIcon.exe needs it to run: a driver whose setup
// data names the model, the install folder and the product data file, with the registry helper
// library; the install folder with the data file, the status-window program, the resource
// library (icons red, green, blue), optionally the bitmap library (icons yellow, magenta, cyan)
// and the default-value library; and the printer. Everything is removed afterwards, also the
// printer's settings entry and auto-start value.
#include "support/TestFiles.h"
#include "support/TestSpooler.h"

#include <windows.h>
#include <string>
#include <utility>
#include <vector>

struct ProductOptions {
    std::wstring printerName; // empty: a unique name
    std::wstring port = L"USB001";
    std::string modelLines;      // further lines of the model's section ("TrayIconEndTime=...")
    bool bitmapLibrary = false;  // the model's "BmpDll" names NVBMP.DLL
    bool resourceLibrary = true; // false: "ResDll" names a file that is not there
    // Values of the driver's menu key ("920" ... "998", "Separators") in its setup data.
    std::vector<std::pair<std::wstring, std::wstring>> menuValues;
    // Further values of the driver key itself ("DriverUpdateName", ...) in its setup data.
    std::vector<std::pair<std::wstring, std::wstring>> driverValues;
};

// The plain colours of the stand-ins' icons 700, 701, 702.
extern const COLORREF kResIconColours[3]; // resource libraries
extern const COLORREF kBmpIconColours[3]; // bitmap library

class CTestProduct {
public:
    CTestProduct() = default;
    ~CTestProduct();
    CTestProduct(const CTestProduct&) = delete;
    CTestProduct& operator=(const CTestProduct&) = delete;

    bool Install(const ProductOptions& options = ProductOptions());

    const std::wstring& PrinterName() const { return m_setup.printer.Name(); }
    const std::wstring& DriverName() const { return m_setup.driver.Name(); }
    const std::wstring& ModelID() const { return m_model; }
    const std::wstring& Port() const { return m_port; }
    std::wstring InstallDir() const { return m_install.Path(); } // with trailing backslash
    std::wstring DataFile() const { return m_install.File(L"NVDATA.INI"); }

    // The printer's settings entry, created now the way the program creates it when missing
    // (with the default-value library's values); its key path below HKEY_CURRENT_USER.
    std::wstring SettingsEntry();
    // The key path of the entry when there is one, else empty.
    std::wstring FindSettingsEntry() const;
    bool SetEntryDword(const std::wstring& name, DWORD value);

    // The auto-start value named after the printer, naming a parameter file with /FU.
    bool AddRunValue(const std::wstring& paramFile) const;
    bool RunValueExists() const;

    TestPrinterSetup m_setup;

private:
    CTestDir m_install;
    std::wstring m_model, m_port;
};

extern const wchar_t kRunKeyPath[]; // HKCU "software\Microsoft\Windows\CurrentVersion\Run"
