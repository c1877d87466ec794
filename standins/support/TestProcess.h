#pragma once
// Child processes for tests: TrayIcon.exe (or any program) run with a command line, private
// environment overrides and a time limit; killed when the limit passes.
#include <windows.h>
#include <string>
#include <utility>
#include <vector>

struct ChildOptions {
    // Environment variables replaced or added for the child (name, value).
    std::vector<std::pair<std::wstring, std::wstring>> env;
    std::wstring currentDir; // empty: the test's own
    DWORD timeoutMs = 30000;
    bool suspended = false; // created with its main thread suspended, until Resume
};

struct ChildResult {
    bool started = false;
    bool finished = false; // false: the time limit passed and the child was killed
    DWORD exitCode = STILL_ACTIVE;
    DWORD pid = 0;
};

// Path of TrayIcon.exe beside the test program.
std::wstring TrayIconPath();

// Options whose TEMP and TMP point to the folder, so that the child's log file and parameter
// files are private to the test.
ChildOptions WithTempFolder(const std::wstring& folder);

// A started child; ended (when still running) and closed when the object goes away.
class CTestProcess {
public:
    CTestProcess() = default;
    ~CTestProcess();
    CTestProcess(const CTestProcess&) = delete;
    CTestProcess& operator=(const CTestProcess&) = delete;

    // Starts the program with the arguments (already quoted where needed) and the options'
    // environment and folder; the time limit is the caller's.
    bool Start(const std::wstring& exePath, const std::wstring& args,
               const ChildOptions& options = ChildOptions());
    // The exit code, or STILL_ACTIVE when it did not end within the time.
    DWORD Wait(DWORD dwMilliseconds);
    void Kill();
    // Lets a child started suspended run.
    bool Resume();
    DWORD Pid() const { return m_dwPid; }

private:
    HANDLE m_hProcess = nullptr;
    HANDLE m_hThread = nullptr;
    DWORD m_dwPid = 0;
};

// Runs the program to its end, or kills it when the options' time limit passes.
ChildResult RunChild(const std::wstring& exePath, const std::wstring& args,
                     const ChildOptions& options = ChildOptions());
ChildResult RunTrayIcon(const std::wstring& args, const ChildOptions& options = ChildOptions());
