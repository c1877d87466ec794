// Install folder, product data file, status-window program and library paths, from the values
// that an installed driver's setup data gives its driver key.
#include "settings/InstallPath.h"
#include "settings/UserLanguage.h"
#include "support/TestDriverKey.h"
#include "support/TestFiles.h"
#include "support/TestText.h"

#include <gtest/gtest.h>

namespace {

// Tests the path functions that read an installed driver's setup values, and the product data file
// they name, through CDriverKeySetup, which writes those values under a real driver key. Functions
// of the PathCall shape take an output buffer, its size, a driver, a model and a printer, and
// return 1 or 0; on the failures whose output is checked, the buffer is left empty. The data file
// is an INI file with a section named after kModel and a language table whose ENU section names
// the resource library. Most buffers start as "x", so a failure that leaves the buffer unwritten
// cannot pass a check for an empty string.
const WCHAR kModel[] = L"TX100";

class InstallPaths : public ::testing::Test {
protected:
    void SetUp() override {
        // The driver key must exist before values are set; the Install folder is created here so
        // that only the cases naming another folder fail the existence check.
        ASSERT_TRUE(m_drv.Install());
        ASSERT_TRUE(CreateDirectoryW(m_install.c_str(), nullptr));
    }
    const WCHAR* Driver() const { return m_drv.DriverName().c_str(); }
    const WCHAR* Printer() const { return m_drv.PrinterName().c_str(); }
    // The product data file with these lines for the model's section and a language table.
    void WriteDataFile(const std::string& modelLines) {
        // The model section comes first, then [Language] and [ENU]; modelLines must end in \r\n so
        // that the next section starts on its own line.
        ASSERT_TRUE(WriteBytes(m_dataFile, "[TX100]\r\n" + modelLines +
                                               "[Language]\r\nENU=9,1\r\n[ENU]\r\n"
                                               "ResDll=RES_EN.DLL\r\n"));
    }

    CDriverKeySetup m_drv;
    CTestDir m_dir;
    // Both are built from m_dir, which is declared before them.
    std::wstring m_install = m_dir.File(L"Install");
    std::wstring m_dataFile = m_dir.File(L"NVDATA.INI");
};

using PathCall = int (*)(WCHAR*, size_t, const WCHAR*, const WCHAR*, const WCHAR*);

} // namespace

TEST_F(InstallPaths, InstallFolderEndsInOneBackslashAndMustExist) {
    struct Case {
        std::wstring value;
        int expected;
        std::wstring path;
    } cases[] = {
        {m_install + L"\\", 1, m_install + L"\\"},
        {m_install, 1, m_install + L"\\"},
        {m_install + L"\\Missing", 0, L""},
        {m_install + L"\\\\", 0, L""},
        {L"\\", 0, L""},
    };
    // A trailing backslash is added when it is missing; a missing folder, a doubled backslash and
    // a bare backslash all fail.
    for (const Case& c : cases) {
        ASSERT_TRUE(m_drv.SetValues({{L"InstallPath", c.value}}));
        WCHAR szOut[260] = L"x";
        EXPECT_EQ(c.expected, GetInstallPath(szOut, 260, Driver(), kModel, Printer()))
            << Narrow(c.value);
        EXPECT_EQ(c.path, szOut) << Narrow(c.value);
        // An empty printer name looks up the driver by name alone, with the same results.
        EXPECT_EQ(c.expected, GetInstallPath(szOut, 260, Driver(), kModel, L""))
            << "by driver name: " << Narrow(c.value);
        EXPECT_EQ(c.path, szOut) << Narrow(c.value);
    }
    WCHAR szSmall[8];
    // Eight characters cannot hold the folder's path and its backslash, so the call fails.
    EXPECT_EQ(0, GetInstallPath(szSmall, 8, Driver(), kModel, Printer()));
}

TEST_F(InstallPaths, EveryPathNeedsTheDriverAndTheModel) {
    ASSERT_TRUE(m_drv.SetValues({{L"InstallPath", m_install}, {L"Profile", m_dataFile}}));
    WriteDataFile("PrnDll=PRN.DLL\r\nBmpDll=BMP.DLL\r\n");
    ASSERT_TRUE(WriteBytes(m_dir.File(L"RES_EN.DLL"), "MZ"));
    // The user language is set for this scope, so GetResDllPath picks the [ENU] entry.
    CScopedUserLangId english(0x409);
    struct Call {
        const char* name;
        PathCall call;
    } calls[] = {{"GetInstallPath", GetInstallPath},
                 {"GetDataFilePath", GetDataFilePath},
                 {"GetResDllPath", GetResDllPath},
                 {"GetBmpDllPath", GetBmpDllPath},
                 {"GetPrnDllPath", GetPrnDllPath}};
    for (const Call& c : calls) {
        WCHAR szOut[260] = L"x";
        EXPECT_EQ(1, c.call(szOut, 260, Driver(), kModel, Printer())) << c.name;
        // An empty driver fails and clears the buffer; the lines below cover both an empty and a
        // null model.
        EXPECT_EQ(0, c.call(szOut, 260, L"", kModel, Printer())) << c.name << " without driver";
        EXPECT_STREQ(L"", szOut) << c.name;
        EXPECT_EQ(0, c.call(szOut, 260, Driver(), L"", Printer())) << c.name << " without model";
        EXPECT_EQ(0, c.call(szOut, 260, Driver(), nullptr, Printer())) << c.name;
        EXPECT_STREQ(L"", szOut) << c.name;
        // A null buffer makes the call fail instead of being written to.
        EXPECT_EQ(0, c.call(nullptr, 260, Driver(), kModel, Printer())) << c.name;
    }
    WCHAR szOut[260] = L"x";
    // ReadDriverSetting follows the same rules: with an empty model, even a value that is present
    // reads as a failure.
    EXPECT_EQ(0, ReadDriverSetting(szOut, 260, L"InstallPath", Driver(), L"", Printer()));
    EXPECT_STREQ(L"", szOut);
    // A value the key does not hold returns 0.
    EXPECT_EQ(0, ReadDriverSetting(szOut, 260, L"Missing", Driver(), kModel, Printer()));
    EXPECT_EQ(1, ReadDriverSetting(szOut, 260, L"Profile", Driver(), kModel, Printer()));
    EXPECT_EQ(m_dataFile, szOut);
}

TEST_F(InstallPaths, DataFileFromProfileOrElseFromTheProfileTable) {
    const std::wstring tableFile = m_dir.File(L"TABLE.INI");
    struct Case {
        const char* what;
        SetupValues driverKey, profileTable;
        bool profileExists;
        int expected;
        std::wstring path;
    } cases[] = {
        {"existing Profile",
         {{L"Profile", m_dataFile}},
         {{kModel, tableFile}},
         true,
         1,
         m_dataFile},
        {"missing Profile: table, unchecked",
         {{L"Profile", m_dataFile}},
         {{kModel, tableFile}},
         false,
         1,
         tableFile},
        {"no Profile: table", {}, {{kModel, tableFile}}, false, 1, tableFile},
        {"table for another model", {}, {{L"TX200", tableFile}}, false, 0, L""},
        {"neither", {{L"InstallPath", m_install}}, {}, true, 0, L""},
    };
    // Profile wins when its file exists; otherwise the profile table's entry for the model is
    // returned without checking that its file exists. A table for another model, or no source at
    // all, fails.
    for (const Case& c : cases) {
        ASSERT_TRUE(m_drv.SetValues(c.driverKey, c.profileTable));
        // The data file is removed in every case and written only where profileExists asks for it;
        // in the last case it exists, but no value names it.
        DeleteFileW(m_dataFile.c_str());
        if (c.profileExists)
            WriteDataFile("");
        WCHAR szOut[260] = L"x";
        EXPECT_EQ(c.expected, GetDataFilePath(szOut, 260, Driver(), kModel, Printer())) << c.what;
        EXPECT_EQ(c.path, szOut) << c.what;
        // A null printer gives the same result as a named one.
        EXPECT_EQ(c.expected, GetDataFilePath(szOut, 260, Driver(), kModel, nullptr)) << c.what;
    }
}

TEST_F(InstallPaths, StatusProgramFromN_SRUNOrTheInstallFolder) {
    const std::wstring own = m_dir.File(L"OWNRUN.EXE");
    const std::wstring inFolder = m_install + L"\\N_S20RN1.EXE";
    struct Case {
        const char* what;
        std::wstring nsrun;
        bool ownExists, folderExists;
        int expected;
        std::wstring path;
    } cases[] = {
        {"N_SRUN exists", own, true, true, 1, own},
        {"N_SRUN missing", own, false, true, 1, inFolder},
        {"no N_SRUN", L"", true, true, 1, inFolder},
        {"nothing there", own, false, false, 0, L""},
    };
    // N_SRUN is used only when its file exists; otherwise N_S20RN1.EXE in the install folder is
    // used, which is itself checked for existence.
    for (const Case& c : cases) {
        SetupValues values = {{L"InstallPath", m_install}};
        if (!c.nsrun.empty())
            values.push_back({L"N_SRUN", c.nsrun});
        ASSERT_TRUE(m_drv.SetValues(values));
        DeleteFileW(own.c_str());
        DeleteFileW(inFolder.c_str());
        // Each file is written only for the cases that want it; the other cases skip the write and
        // pass.
        ASSERT_TRUE(!c.ownExists || WriteBytes(own, "MZ"));
        ASSERT_TRUE(!c.folderExists || WriteBytes(inFolder, "MZ"));
        WCHAR szOut[260] = L"x";
        EXPECT_EQ(c.expected, GetStatusProgramPath(szOut, 260, Driver(), kModel, Printer()))
            << c.what;
        EXPECT_EQ(c.path, szOut) << c.what;
    }
}

TEST_F(InstallPaths, LibrariesInTheInstallFolderOrTheCurrentOne) {
    const std::wstring folder = m_install + L"\\";
    ASSERT_TRUE(WriteBytes(m_dir.File(L"RES_EN.DLL"), "MZ"));
    // A German user language with only an [ENU] table still gives the English resource library.
    CScopedUserLangId german(0x407);
    struct Case {
        const char* what;
        std::string modelLines;
        bool installFolder;
        PathCall call;
        int expected;
        std::wstring path;
    } cases[] = {
        {"bitmap library", "BmpDll=BMP.DLL\r\n", true, GetBmpDllPath, 1, folder + L"BMP.DLL"},
        {"default-value library", "PrnDll=PRN.DLL\r\n", true, GetPrnDllPath, 1,
         folder + L"PRN.DLL"},
        {"resource library (English)", "", true, GetResDllPath, 1, folder + L"RES_EN.DLL"},
        {"no install folder", "BmpDll=BMP.DLL\r\n", false, GetBmpDllPath, 1, L".\\BMP.DLL"},
        {"no install folder (resource)", "", false, GetResDllPath, 1, L".\\RES_EN.DLL"},
        {"empty BmpDll", "BmpDll=\r\n", true, GetBmpDllPath, 0, L""},
        {"no BmpDll", "PrnDll=PRN.DLL\r\n", true, GetBmpDllPath, 0, L""},
        {"BmpDll of 259 characters", "BmpDll=" + std::string(259, 'B') + "\r\n", true,
         GetBmpDllPath, 0, L""},
        {"PrnDll that does not fit beside the folder", "PrnDll=" + std::string(250, 'P') + "\r\n",
         true, GetPrnDllPath, 0, L""},
    };
    // Without InstallPath the library is looked for in .\, the current folder. An empty or absent
    // BmpDll fails, and so does a name that no longer fits the 260-character buffer once the
    // folder is in front: 250 characters plus the folder path and its backslash go past 259.
    for (const Case& c : cases) {
        SetupValues values = {{L"Profile", m_dataFile}};
        if (c.installFolder)
            values.push_back({L"InstallPath", m_install});
        ASSERT_TRUE(m_drv.SetValues(values));
        WriteDataFile(c.modelLines);
        WCHAR szOut[260] = L"x";
        EXPECT_EQ(c.expected, c.call(szOut, 260, Driver(), kModel, Printer())) << c.what;
        EXPECT_EQ(c.path, szOut) << c.what;
    }
}

TEST_F(InstallPaths, ModelIdComesFromTheDriverKeyByPrinter) {
    // GetModelIdFromDriver takes the printer first and the buffer last, unlike PathCall, and
    // returns 1 in every case below; an empty printer or driver, an unknown driver, a buffer too
    // small or an absent value shows only as an empty result.
    ASSERT_TRUE(m_drv.SetValues({{L"ModelID", L"TX100-EU"}}));
    WCHAR szOut[260] = L"x";
    EXPECT_EQ(1, GetModelIdFromDriver(Printer(), Driver(), szOut, 260));
    EXPECT_STREQ(L"TX100-EU", szOut);
    EXPECT_EQ(1, GetModelIdFromDriver(L"", Driver(), szOut, 260));
    EXPECT_STREQ(L"", szOut);
    EXPECT_EQ(1, GetModelIdFromDriver(Printer(), L"", szOut, 260));
    EXPECT_STREQ(L"", szOut);
    EXPECT_EQ(1, GetModelIdFromDriver(Printer(), L"Other Driver", szOut, 260));
    EXPECT_STREQ(L"", szOut);
    // Four characters cannot hold the eight characters of TX100-EU plus its NUL.
    EXPECT_EQ(1, GetModelIdFromDriver(Printer(), Driver(), szOut, 4)) << "does not fit";
    EXPECT_STREQ(L"", szOut);
    ASSERT_TRUE(m_drv.SetValues({}));
    EXPECT_EQ(1, GetModelIdFromDriver(Printer(), Driver(), szOut, 260));
    EXPECT_STREQ(L"", szOut);
}

// A printer name routes the lookup to that printer's driver, whatever driver name forms the key;
// without a printer name the driver of that name answers.
TEST_F(InstallPaths, ThePrinterDecidesWhichDriverAnswers) {
    CDriverKeySetup other;
    ASSERT_TRUE(other.Install());
    ASSERT_TRUE(other.SetValues({{L"N_SRUN", L"FROM_OTHER.EXE"}}));
    // The printer's own driver key gets an N_SRUN value filed under the other driver's name, so a
    // lookup under that name finds one value by printer and another by driver.
    ASSERT_TRUE(m_drv.SetValuesUnder(other.DriverName(), {{L"N_SRUN", L"FROM_PRINTER.EXE"}}));
    const WCHAR* otherDriver = other.DriverName().c_str();
    WCHAR szOut[260];
    // With a printer given, the printer's value answers even though otherDriver is passed.
    EXPECT_EQ(1, ReadDriverSetting(szOut, 260, L"N_SRUN", otherDriver, kModel, Printer()));
    EXPECT_STREQ(L"FROM_PRINTER.EXE", szOut) << "by printer";
    EXPECT_EQ(1, ReadDriverSetting(szOut, 260, L"N_SRUN", otherDriver, kModel, L""));
    EXPECT_STREQ(L"FROM_OTHER.EXE", szOut) << "by driver";
    EXPECT_EQ(1, ReadDriverSetting(szOut, 260, L"N_SRUN", otherDriver, kModel, nullptr));
    EXPECT_STREQ(L"FROM_OTHER.EXE", szOut) << "by driver";
}
