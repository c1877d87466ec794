/*
 * Starts programs that sit beside the test executable and owns their process handles, and creates
 * uniquely named manual-reset events. A CTestProcess keeps only the process handle after Start.
 * Wait reads the exit code, and the destructor ends a still-running process before closing that
 * handle.
 */
#include "support/TestProcesses.h"

#include "support/TestNames.h"

#include <vector>

CTestProcess::~CTestProcess() {
    if (m_hProcess == nullptr)
        return;
    // A zero-timeout wait that returns WAIT_TIMEOUT means the process is still running, so it is
    // ended with exit code 1 before its handle is closed.
    if (WaitForSingleObject(m_hProcess, 0) == WAIT_TIMEOUT)
        TerminateProcess(m_hProcess, 1);
    CloseHandle(m_hProcess);
}

bool CTestProcess::Start(const std::wstring& exeName, const std::wstring& args) {
    std::wstring path = ModuleDir() + exeName;
    std::wstring cmd = L"\"" + path + L"\" " + args;
    // CreateProcessW may write into its command-line buffer, so the command is copied into a
    // writable, NUL-terminated vector rather than passed as the string's const data.
    std::vector<WCHAR> cmdLine(cmd.begin(), cmd.end());
    cmdLine.push_back(L'\0');
    STARTUPINFOW si = {};
    si.cb = sizeof(si);
    PROCESS_INFORMATION pi = {};
    if (!CreateProcessW(path.c_str(), cmdLine.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr,
                        &si, &pi))
        return false;
    // Only the process handle is kept; the thread handle is closed at once, since nothing here
    // uses it.
    CloseHandle(pi.hThread);
    m_hProcess = pi.hProcess;
    return true;
}

DWORD CTestProcess::Wait(DWORD dwMilliseconds) {
    if (m_hProcess == nullptr || WaitForSingleObject(m_hProcess, dwMilliseconds) != WAIT_OBJECT_0)
        return STILL_ACTIVE;
    DWORD code = STILL_ACTIVE;
    GetExitCodeProcess(m_hProcess, &code);
    return code;
}

CTestEvent::CTestEvent() : m_name(UniqueName(L"TrayTestEvent")) {
    m_hEvent = CreateEventW(nullptr, TRUE, FALSE, m_name.c_str());
}

CTestEvent::~CTestEvent() {
    if (m_hEvent != nullptr)
        CloseHandle(m_hEvent);
}
