/*
 * Starts child programs with a quoted command line, optional environment overrides, working folder
 * and suspended start, then waits for them or ends them. CTestProcess owns the process and, after
 * a suspended start, the main thread handle; RunChild wraps one run up to the time limit and kills
 * a child that does not end.
 */
#include "support/TestProcess.h"

#include "support/TestNames.h"

#include <cwchar>
#include <cwctype>

namespace {

bool SameName(const std::wstring& a, const std::wstring& b) {
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (towupper(a[i]) != towupper(b[i]))
            return false;
    return true;
}

// The test's environment with the overrides applied, as a double-NUL-terminated block.
std::wstring BuildEnvironment(const std::vector<std::pair<std::wstring, std::wstring>>& env) {
    std::vector<std::wstring> entries;
    WCHAR* pBlock = GetEnvironmentStringsW();
    for (const WCHAR* p = pBlock; p != nullptr && *p != L'\0'; p += wcslen(p) + 1)
        entries.emplace_back(p);
    if (pBlock != nullptr)
        FreeEnvironmentStringsW(pBlock);
    for (const auto& var : env) {
        std::wstring entry = var.first + L"=" + var.second;
        bool replaced = false;
        for (std::wstring& existing : entries) {
            // Starting the search at 1 keeps an entry such as "=C:=..." from splitting at its
            // first character.
            size_t eq = existing.find(L'=', 1); // names like "=C:" start with '='
            // Every entry with the name is replaced, and a name not found is appended; e.g. TEMP=X
            // applied to an environment holding Temp=Y gives TEMP=X in Temp's place.
            if (eq != std::wstring::npos && SameName(existing.substr(0, eq), var.first)) {
                existing = entry;
                replaced = true;
            }
        }
        if (!replaced)
            entries.push_back(entry);
    }
    std::wstring block;
    for (const std::wstring& entry : entries)
        block += entry + L'\0';
    // Each entry ends in its own NUL and the block in one more, as CreateProcessW expects.
    block += L'\0';
    return block;
}

} // namespace

std::wstring TrayIconPath() {
    return ModuleDir() + L"TrayIcon.exe";
}

ChildOptions WithTempFolder(const std::wstring& folder) {
    ChildOptions options;
    options.env = {{L"TEMP", folder}, {L"TMP", folder}};
    return options;
}

CTestProcess::~CTestProcess() {
    if (m_hThread != nullptr)
        CloseHandle(m_hThread);
    if (m_hProcess == nullptr)
        return;
    Kill();
    CloseHandle(m_hProcess);
}

bool CTestProcess::Start(const std::wstring& exePath, const std::wstring& args,
                         const ChildOptions& options) {
    // The program path is quoted so that a path with spaces stays one argument; args are passed
    // unchanged.
    std::wstring cmdLine = L"\"" + exePath + L"\"";
    if (!args.empty())
        cmdLine += L" " + args;
    std::wstring envBlock;
    if (!options.env.empty())
        envBlock = BuildEnvironment(options.env);
    STARTUPINFOW si = {};
    si.cb = sizeof(si);
    PROCESS_INFORMATION pi = {};
    // CREATE_UNICODE_ENVIRONMENT is always set because the block is UTF-16; with no overrides the
    // null block makes the child inherit the test's environment.
    DWORD flags = CREATE_UNICODE_ENVIRONMENT | (options.suspended ? CREATE_SUSPENDED : 0);
    if (!CreateProcessW(exePath.c_str(), &cmdLine[0], nullptr, nullptr, FALSE, flags,
                        envBlock.empty() ? nullptr : &envBlock[0],
                        options.currentDir.empty() ? nullptr : options.currentDir.c_str(), &si,
                        &pi))
        return false;
    // The thread handle is kept only for Resume; otherwise it is closed at once.
    if (options.suspended)
        m_hThread = pi.hThread;
    else
        CloseHandle(pi.hThread);
    m_hProcess = pi.hProcess;
    m_dwPid = pi.dwProcessId;
    return true;
}

DWORD CTestProcess::Wait(DWORD dwMilliseconds) {
    if (m_hProcess == nullptr || WaitForSingleObject(m_hProcess, dwMilliseconds) != WAIT_OBJECT_0)
        return STILL_ACTIVE;
    DWORD code = STILL_ACTIVE;
    GetExitCodeProcess(m_hProcess, &code);
    return code;
}

void CTestProcess::Kill() {
    if (m_hProcess != nullptr && WaitForSingleObject(m_hProcess, 0) == WAIT_TIMEOUT) {
        TerminateProcess(m_hProcess, 1);
        // Waits up to 5 s for the termination to take effect, so that a later read of the exit
        // code sees code 1.
        WaitForSingleObject(m_hProcess, 5000);
    }
}

bool CTestProcess::Resume() {
    return m_hThread != nullptr && ResumeThread(m_hThread) != static_cast<DWORD>(-1);
}

ChildResult RunChild(const std::wstring& exePath, const std::wstring& args,
                     const ChildOptions& options) {
    ChildResult result;
    CTestProcess process;
    if (!process.Start(exePath, args, options))
        return result;
    result.started = true;
    result.pid = process.Pid();
    result.exitCode = process.Wait(options.timeoutMs);
    result.finished = result.exitCode != STILL_ACTIVE;
    if (!result.finished) {
        process.Kill();
        result.exitCode = process.Wait(0);
    }
    return result;
}

ChildResult RunTrayIcon(const std::wstring& args, const ChildOptions& options) {
    return RunChild(TrayIconPath(), args, options);
}
