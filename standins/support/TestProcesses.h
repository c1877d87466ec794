#pragma once
// Programs of the build started by tests, and named events that release them together.
#include <windows.h>
#include <string>

// A program from the test program's folder; ended and closed when the object goes away.
class CTestProcess {
public:
    CTestProcess() = default;
    ~CTestProcess();
    CTestProcess(const CTestProcess&) = delete;
    CTestProcess& operator=(const CTestProcess&) = delete;

    // Starts <ModuleDir()><exeName> with the arguments (already quoted where needed).
    bool Start(const std::wstring& exeName, const std::wstring& args);
    // The exit code, or STILL_ACTIVE when it did not end within the time.
    DWORD Wait(DWORD dwMilliseconds);

private:
    HANDLE m_hProcess = nullptr;
};

// A uniquely named manual-reset event, not set.
class CTestEvent {
public:
    CTestEvent();
    ~CTestEvent();
    CTestEvent(const CTestEvent&) = delete;
    CTestEvent& operator=(const CTestEvent&) = delete;
    const std::wstring& Name() const { return m_name; }
    bool Set() const { return SetEvent(m_hEvent) != FALSE; }

private:
    std::wstring m_name;
    HANDLE m_hEvent = nullptr;
};
