// TrayIcon.exe given printer and port names too long for its 260-unit buffers (260 units, and
// the 519 and 520 that fit an instance-map key or just not), on its command line and in a
// parameter file. Such a value ends the parsing at its option; the options before it count.
// Wine keeps printers as registry keys of at most 255 characters, so no printer of such a name
// can be installed: the names reach the program through its command line only. A port, which the
// spooler keeps at any length, also reaches it from the printer.
#include "common/ScopedHandles.h"
#include "instance/InstanceMap.h"
#include "settings/PrinterEntry.h"
#include "support/TestDebugLog.h"
#include "support/TestFiles.h"
#include "support/TestInstanceMap.h"
#include "support/TestNames.h"
#include "support/TestProcess.h"
#include "support/TestProduct.h"
#include "support/TestRegistry.h"
#include "support/TestText.h"
#include "support/TestTrayWindow.h"

#include <gtest/gtest.h>
#include <algorithm>
#include <cwchar>
#include <string>
#include <vector>

namespace {

const DWORD kStartMs = 15000;
const size_t kLengths[] = {260, 519, 520, 600};

// "{L}" the long name, "{N}" its length, "{P}" "{O}" "{M}" "{D}" the printer's names.
struct LongNameCase {
    const char* what;
    const wchar_t* args;
};

std::wstring Replace(std::wstring text, const std::wstring& from, const std::wstring& to) {
    for (size_t pos = text.find(from); pos != std::wstring::npos;
         pos = text.find(from, pos + to.size()))
        text.replace(pos, from.size(), to);
    return text;
}

class LongNames : public ::testing::Test {
protected:
    void SetUp() override {
        // The named block outlives the instances, so that a record left behind shows.
        m_hMap.Reset(CreateMapFile(L"OrvV5MapFile_Ink"));
        ASSERT_NE(nullptr, m_hMap.Get());
        ProductOptions options;
        options.port = UniqueName(L"LPT"); // an entry by port is this test's own
        ASSERT_TRUE(m_product.Install(options));
    }
    // A name of the length that begins with a unique part.
    static std::wstring LongName(size_t length) {
        std::wstring name = UniqueName(L"Long");
        name.resize(length, L'n');
        return name;
    }
    std::wstring Args(const wchar_t* args, const std::wstring& longName) const {
        std::wstring text = Replace(args, L"{L}", longName);
        text = Replace(text, L"{N}", std::to_wstring(longName.size()));
        text = Replace(text, L"{P}", m_product.PrinterName());
        text = Replace(text, L"{O}", m_product.Port());
        text = Replace(text, L"{M}", m_product.ModelID());
        return Replace(text, L"{D}", m_product.DriverName());
    }
    bool Start(CTestProcess& process, const std::wstring& args) {
        ChildOptions options = WithTempFolder(m_temp.Path());
        options.currentDir = m_temp.Path();
        return process.Start(TrayIconPath(), args, options);
    }
    std::vector<std::string> Log(DWORD pid) const {
        std::vector<std::string> payloads;
        for (const std::string& line : ReadLogLines(LogPathIn(m_temp.Path()), pid))
            payloads.push_back(LogPayload(line));
        return payloads;
    }
    std::string LogText(DWORD pid) const {
        std::string text;
        for (const std::string& line : Log(pid))
            text += "\n" + line;
        return text;
    }
    static bool Has(const std::vector<std::string>& log, const std::string& payload) {
        return std::find(log.begin(), log.end(), payload) != log.end();
    }
    // Waits until the instance's start-up succeeded; false when it did not in time.
    bool WaitForStartUp(DWORD pid) const {
        return WaitForLogPayload(LogPathIn(m_temp.Path()), pid, "MainFrame.StartUp() : Result : 1",
                                 kStartMs);
    }
    bool HasEntry(const std::wstring& name, int byPort) const {
        WCHAR path[260] = L"";
        return FindPrinterEntry(name.c_str(), byPort, path, 260) == 0;
    }
    // Nothing of the instance stays keyed by the name: no map record, settings entry or
    // auto-start value.
    void ExpectNothingFor(const std::wstring& name, const std::string& trace) {
        EXPECT_EQ(0, m_map.Find(name)) << trace;
        EXPECT_FALSE(HasEntry(name, 0)) << trace;
        EXPECT_FALSE(HasEntry(name, 1)) << trace;
        EXPECT_FALSE(RegValueExists(HKEY_CURRENT_USER, kRunKeyPath, name)) << trace;
    }
    bool ParamFilesLeft() const {
        WIN32_FIND_DATAW fd;
        HANDLE hFind = FindFirstFileW(m_temp.File(L"N_S*.TMP").c_str(), &fd);
        if (hFind == INVALID_HANDLE_VALUE)
            return false;
        FindClose(hFind);
        return true;
    }

    CScopedHandle m_hMap;
    CMapReader m_map;
    CTestDir m_temp;
    CTestProduct m_product;
};

} // namespace

TEST_F(LongNames, ANameThatDoesNotFitEndsStartUpBeforeAnyFrameAndLeavesNothing) {
    CLogSwitch logSwitch(1);
    const LongNameCase cases[] = {
        {"the printer name", L"/P \"{L}\""},
        {"the printer name with its length", L"/P{N} \"{L}\""},
        {"the port name before the printer's", L"/O \"{L}\" /P \"{P}\""},
        {"the port name with its length before the printer's", L"/O{N} \"{L}\" /P \"{P}\""},
        {"the printer name before the model and driver", L"/P \"{L}\" /M \"{M}\" /D \"{D}\""},
        {"the printer name in a parameter file", L"/FU \"{F}\""},
    };
    for (size_t length : kLengths) {
        for (const LongNameCase& c : cases) {
            const std::wstring longName = LongName(length);
            const std::string trace = std::string(c.what) + ", " + std::to_string(length);
            const std::wstring paramFile = m_temp.File(UniqueName(L"N_S") + L".TMP");
            if (wcsstr(c.args, L"{F}") != nullptr) {
                ASSERT_TRUE(WriteUtf16(
                    paramFile, Args(L"/P{N} \"{L}\"\n/M \"{M}\"\n/D \"{D}\"", longName), true));
            }
            CTestProcess process;
            ASSERT_TRUE(Start(process, Replace(Args(c.args, longName), L"{F}", paramFile)));
            EXPECT_EQ(0u, process.Wait(kStartMs)) << trace;
            const std::vector<std::string> log = Log(process.Pid());
            EXPECT_TRUE(Has(log, "***** LOG END ******")) << trace << ": an orderly end";
            EXPECT_FALSE(Has(log, "CMainFrame::StartUp")) << trace << ": no frame started";
            EXPECT_FALSE(PathExists(paramFile)) << trace << ": a file read without EF goes";
            EXPECT_FALSE(ParamFilesLeft()) << trace;
            ExpectNothingFor(longName, trace);
            ExpectNothingFor(m_product.PrinterName(), trace);
            ExpectNothingFor(m_product.Port(), trace);
            DeleteFileW(LogPathIn(m_temp.Path()).c_str());
        }
    }
}

TEST_F(LongNames, TheOptionsBeforeANameThatDoesNotFitCount) {
    CLogSwitch logSwitch(1);
    for (size_t length : {260, 600}) {
        const std::wstring longName = LongName(length);
        // A port name that does not fit: the printer read before it runs with the spooler's port.
        CTestProcess process;
        ASSERT_TRUE(Start(process, Args(L"/P \"{P}\" /O \"{L}\"", longName)));
        HWND hWnd = WaitForTrayWindow(process.Pid(), kStartMs);
        ASSERT_NE(nullptr, hWnd) << length;
        ASSERT_TRUE(WaitForStartUp(process.Pid())) << length;
        EXPECT_TRUE(Has(Log(process.Pid()), "cmdInfo.m_szPortName : " + Narrow(m_product.Port())));
        EXPECT_EQ(1, m_map.Find(m_product.PrinterName())) << length;
        EXPECT_TRUE(HasEntry(m_product.PrinterName(), 0)) << length;
        ExpectNothingFor(longName, std::to_string(length));
        PostMessageW(hWnd, WM_CLOSE, 0, 0);
        EXPECT_EQ(0u, process.Wait(10000)) << length;
        EXPECT_EQ(0, m_map.Find(m_product.PrinterName())) << "released at the end";

        // A printer name that does not fit after the model, driver and port: an instance for the
        // port alone, whose new entry gets no defaults without a printer, so start-up fails and
        // the teardown's printer check removes what the start made.
        CTestProcess byPort;
        ASSERT_TRUE(Start(byPort, Args(L"/M \"{M}\" /D \"{D}\" /O \"{O}\" /P \"{L}\"", longName)));
        EXPECT_EQ(0u, byPort.Wait(kStartMs)) << length;
        const std::vector<std::string> log = Log(byPort.Pid());
        EXPECT_TRUE(Has(log, "cmdInfo.m_szPrinterName : ")) << LogText(byPort.Pid());
        EXPECT_TRUE(Has(log, "PortName : " + Narrow(m_product.Port())))
            << "the port claimed the map record" << LogText(byPort.Pid());
        EXPECT_TRUE(Has(log, "MainFrame.StartUp() : Result : -1")) << LogText(byPort.Pid());
        EXPECT_TRUE(Has(log, "***** LOG END ******"));
        EXPECT_FALSE(ParamFilesLeft());
        ExpectNothingFor(longName, std::to_string(length));
        ExpectNothingFor(m_product.Port(), std::to_string(length));
        DeleteFileW(LogPathIn(m_temp.Path()).c_str());
    }
}

// The spooler keeps a port of any length. One that does not fit the program's buffers is
// unknown to the instance: it runs for the printer with an empty port rather than a cut one.
TEST_F(LongNames, APrinterWhosePortDoesNotFitRunsWithAnEmptyPort) {
    CLogSwitch logSwitch(1);
    for (size_t length : {260, 600}) {
        CTestProduct product;
        ProductOptions options;
        options.port = LongName(length);
        ASSERT_TRUE(product.Install(options)) << length;
        CTestProcess process;
        ASSERT_TRUE(Start(process, L"/P " + Quoted(product.PrinterName())));
        HWND hWnd = WaitForTrayWindow(process.Pid(), kStartMs);
        ASSERT_NE(nullptr, hWnd) << length;
        ASSERT_TRUE(WaitForStartUp(process.Pid())) << length << LogText(process.Pid());
        const std::vector<std::string> log = Log(process.Pid());
        EXPECT_TRUE(Has(log, "cmdInfo.m_szPortName : ")) << length;
        EXPECT_TRUE(Has(log, "PortName : ")) << "the map record has no port";
        EXPECT_EQ(1, m_map.Find(product.PrinterName())) << length;
        ExpectNothingFor(options.port, std::to_string(length));
        PostMessageW(hWnd, WM_CLOSE, 0, 0);
        EXPECT_EQ(0u, process.Wait(10000)) << length;
        EXPECT_EQ(0, m_map.Find(product.PrinterName())) << "released at the end";
        DeleteFileW(LogPathIn(m_temp.Path()).c_str());
    }
}
