// The application object's pause before start-up and its auto-start clean-up.
#include "app/CmdLineInfo.h"
#include "app/TrayIconApp.h"
#include "support/TestFiles.h"
#include "support/TestNames.h"
#include "support/TestRegistry.h"

#include <gtest/gtest.h>
#include <string>

namespace {

// HKEY_CURRENT_USER's per-user Run key, used by every registry call in this file; registry key
// names compare case-insensitively, so the lower-case first part still names the usual key.
const WCHAR kRunKey[] = L"software\\Microsoft\\Windows\\CurrentVersion\\Run";

// A Run value of this test, removed afterwards.
class CRunValue {
public:
    // The value is written on construction, and the destructor removes it by name, so it is also
    // removed when a failed ASSERT returns from the test early.
    CRunValue(const std::wstring& name, const std::wstring& data) : m_name(name) {
        RegWriteString(HKEY_CURRENT_USER, kRunKey, m_name, data);
    }
    ~CRunValue() { RegDeleteValueAt(HKEY_CURRENT_USER, kRunKey, m_name); }
    // Copying is deleted so that exactly one object owns each value; a copy's destructor would
    // delete the value while the original still expects it.
    CRunValue(const CRunValue&) = delete;
    CRunValue& operator=(const CRunValue&) = delete;
    // Reads the registry on each call, so it reports whether the code under test has removed the
    // value since.
    bool Exists() const { return RegValueExists(HKEY_CURRENT_USER, kRunKey, m_name); }
    const std::wstring& Name() const { return m_name; }

private:
    std::wstring m_name;
};

// Builds a Run command: the quoted executable, /EF HKCU, then /FU and the quoted parameter file;
// L"C:\\T\\one.tmp" ends the command with /FU "C:\T\one.tmp".
std::wstring AutoStartCommand(const std::wstring& paramFile) {
    return L"\"C:\\N\\TrayIcon.exe\" /EF HKCU /FU \"" + paramFile + L"\"";
}

// A top-level window like the one every running instance owns.
class CInstanceWindow {
public:
    CInstanceWindow() {
        WNDCLASSW wc = {};
        wc.lpfnWndProc = DefWindowProcW;
        wc.hInstance = GetModuleHandleW(nullptr);
        wc.lpszClassName = L"TrayIconWClass";
        // The result is not checked here: a failed registration makes CreateWindowExW return null,
        // and the test asserts on m_hWnd.
        RegisterClassW(&wc);
        m_hWnd = CreateWindowExW(0, L"TrayIconWClass", L"ORV3 TrayIcon", WS_OVERLAPPEDWINDOW, 0, 0,
                                 10, 10, nullptr, nullptr, wc.hInstance, nullptr);
    }
    ~CInstanceWindow() {
        if (m_hWnd != nullptr)
            DestroyWindow(m_hWnd);
        // The class is unregistered only after its window is destroyed, because UnregisterClassW
        // fails while any window of the class still exists.
        UnregisterClassW(L"TrayIconWClass", GetModuleHandleW(nullptr));
    }
    CInstanceWindow(const CInstanceWindow&) = delete;
    CInstanceWindow& operator=(const CInstanceWindow&) = delete;
    // Null when creation failed; the destructor then only unregisters the class.
    HWND m_hWnd;
};

// Each call builds a fresh application object, so no state carries over between measurements; only
// WaitBeforeStart falls between the two GetTickCount64 readings.
ULONGLONG TimedWait(const CCmdLineInfo& cmdInfo) {
    CTrayIconApp app;
    ULONGLONG start = GetTickCount64();
    app.WaitBeforeStart(cmdInfo);
    return GetTickCount64() - start;
}

} // namespace

TEST(DeleteStartupReg, DeletesTheValueByNameOrByItsParameterFile) {
    // The first call passes byName's name together with other's file, so the outcome shows which
    // of the two arguments decides.
    CRunValue byName(UniqueName(L"Prn"), AutoStartCommand(L"C:\\T\\one.tmp"));
    CRunValue other(UniqueName(L"Prn"), AutoStartCommand(L"C:\\T\\other.tmp"));
    CTrayIconApp app;
    app.DeleteStartupReg(byName.Name().c_str(), L"C:\\T\\other.tmp");
    EXPECT_FALSE(byName.Exists());
    EXPECT_TRUE(other.Exists()) << "a value name wins over the file name";

    // A unique upper-case ".TMP" file name; lower-casing it gives a string that differs only in
    // case.
    const std::wstring file = L"C:\\T\\" + UniqueName(L"N_S") + L".TMP";
    CRunValue byFile(UniqueName(L"Prn"), AutoStartCommand(file));
    std::wstring lower = file;
    for (WCHAR& ch : lower)
        ch = static_cast<WCHAR>(towlower(ch));
    // With an empty name here and a null name below, only the file comparison can select a value.
    app.DeleteStartupReg(L"", lower.c_str());
    EXPECT_TRUE(byFile.Exists()) << "the file name is compared case-sensitively";
    app.DeleteStartupReg(nullptr, file.c_str());
    EXPECT_FALSE(byFile.Exists());
    EXPECT_TRUE(other.Exists());

    // Empty and null arguments, and a name missing from the key, must each leave other's value in
    // place.
    app.DeleteStartupReg(L"", L"");
    app.DeleteStartupReg(nullptr, nullptr);
    app.DeleteStartupReg(UniqueName(L"Absent").c_str(), L"");
    EXPECT_TRUE(other.Exists()) << "nothing named: nothing deleted";
}

// Auto-start values with a full temporary path are longer than 128 characters; the walk reads
// past them to the value that names the parameter file.
TEST(DeleteStartupReg, WalksPastValuesOfAnyLength) {
    // The path alone is 37 + 150 + 9 = 196 characters, so the whole command is well over 128.
    const std::wstring longFile =
        L"C:\\users\\someone\\AppData\\Local\\Temp\\" + std::wstring(150, L'x') + L"\\N_S1.TMP";
    // '!' sorts before letters and digits and '~' sorts after them, so in name order the long
    // value comes before the target.
    CRunValue longValue(L"!" + UniqueName(L"Long"), AutoStartCommand(longFile));
    const std::wstring file = L"C:\\T\\" + UniqueName(L"N_S") + L".TMP";
    CRunValue target(L"~" + UniqueName(L"Prn"), AutoStartCommand(file));
    CTrayIconApp app;
    // An empty name leaves the file as the only thing that can match.
    app.DeleteStartupReg(L"", file.c_str());
    EXPECT_FALSE(target.Exists());
    EXPECT_TRUE(longValue.Exists());
}

TEST(DelOldIconRegFile, DeletesTheFileTheValueNamesAndKeepsTheValue) {
    CTestDir dir;
    CTestRegKey key(HKEY_CURRENT_USER, L"Software\\NIVRO\\TrayTest\\" + UniqueName(L"Run"));
    // Each case writes its command to the value "Prn" and states whether the file named after /F
    // or /FU must be deleted.
    struct Case {
        const char* what;
        std::wstring data;
        bool deleted;
    } cases[] = {
        {"auto-start command", AutoStartCommand(dir.File(L"N_S1.tmp")), true},
        {"/F alone", L"x.exe /F \"" + dir.File(L"N_S1.tmp") + L"\"", true},
        {"no /F", L"x.exe /EF HKCU \"" + dir.File(L"N_S1.tmp") + L"\"", false},
        {"lower-case /fu", L"x.exe /fu \"" + dir.File(L"N_S1.tmp") + L"\"", false},
        {"one quote only", L"x.exe /FU \"" + dir.File(L"N_S1.tmp"), false},
        {"over 260 bytes", AutoStartCommand(dir.File(L"N_S1.tmp")) + std::wstring(130, L' '),
         false},
    };
    CTrayIconApp app;
    for (const Case& c : cases) {
        // Each case starts with the file present, because an earlier case may have deleted it.
        ASSERT_TRUE(WriteUtf16(dir.File(L"N_S1.tmp"), L"/P \"x\""));
        ASSERT_TRUE(RegWriteString(HKEY_CURRENT_USER, key.Path(), L"Prn", c.data));
        app.DelOldIconRegFile(HKEY_CURRENT_USER, key.Path().c_str(), L"Prn");
        EXPECT_EQ(c.deleted, !PathExists(dir.File(L"N_S1.tmp"))) << c.what;
        EXPECT_TRUE(RegValueExists(HKEY_CURRENT_USER, key.Path(), L"Prn")) << c.what;
    }
    // A missing value and a null value name are only called here; the file check after the next
    // call covers them too.
    app.DelOldIconRegFile(HKEY_CURRENT_USER, key.Path().c_str(), L"Missing");
    app.DelOldIconRegFile(HKEY_CURRENT_USER, key.Path().c_str(), nullptr);
    // This value names a file that does not exist, while N_S1.tmp is still present from the last
    // case above.
    ASSERT_TRUE(RegWriteString(HKEY_CURRENT_USER, key.Path(), L"Prn",
                               AutoStartCommand(dir.File(L"gone.tmp"))));
    app.DelOldIconRegFile(HKEY_CURRENT_USER, key.Path().c_str(), L"Prn");
    EXPECT_TRUE(PathExists(dir.File(L"N_S1.tmp"))) << "a missing file deletes nothing else";

    // A key path that does not exist yet.
    const std::wstring created = key.Path() + L"\\New";
    app.DelOldIconRegFile(HKEY_CURRENT_USER, created.c_str(), L"Prn");
    EXPECT_TRUE(RegKeyExists(HKEY_CURRENT_USER, created)) << "the key is created when missing";
}

TEST(WaitBeforeStart, PausesLongerForRunningInstancesAndMachineWideAutoStart) {
    CCmdLineInfo plain;
    ULONGLONG plainWait = TimedWait(plain);
    EXPECT_GE(plainWait, 50u) << "tick counts are coarse; the pause is 100 ms";
    EXPECT_LT(plainWait, 1000u) << "and no more while no other instance runs";

    // The window exists from here to the end of the test, so every later measurement runs while it
    // is present.
    CInstanceWindow window;
    ASSERT_NE(nullptr, window.m_hWnd);
    EXPECT_GE(TimedWait(plain), 1500u) << "another instance's window adds 1500 ms";
    CCmdLineInfo remove;
    remove.m_fRemove = 1;
    ULONGLONG removeWait = TimedWait(remove);
    EXPECT_GE(removeWait, 50u);
    EXPECT_LT(removeWait, 1500u) << "an instance started to remove the icon never waits longer";
    CCmdLineInfo machineWide;
    // With m_IconFrom at 2, the wait is about 2000 ms even while the window above exists, so the
    // 1500 ms does not come on top of it.
    machineWide.m_IconFrom = 2;
    ULONGLONG machineWait = TimedWait(machineWide);
    EXPECT_GE(machineWait, 1900u);
    EXPECT_LT(machineWait, 3500u) << "2000 ms only, whatever windows exist";
}
