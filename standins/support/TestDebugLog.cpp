/*
 * Reads and parses the debug log and switches its registry control value. A log line starts with a
 * hex process id, then a minutes:seconds.milliseconds tick, then "; ". ReadLogLines filters on the
 * id, LogPayload and LogTick take the prefix apart, and WaitForLogPayload polls until some line's
 * payload matches. CLogSwitch holds a named mutex across processes for its whole life. It saves
 * the control value, sets it, and on destruction restores or removes it.
 */
#include "support/TestDebugLog.h"

#include "support/RecordFile.h"
#include "support/TestFiles.h"
#include "support/TestRegistry.h"

#include <cstdio>
#include <cstring>
#include <regex>

const wchar_t* const CLogSwitch::kKey = L"SOFTWARE\\NIVRO\\ORV3";
const wchar_t* const CLogSwitch::kValue = L"N_SIC";

// Adds a backslash only when one is missing. An empty folder gives the bare file name.
std::wstring LogPathIn(const std::wstring& tempFolder) {
    std::wstring path = tempFolder;
    if (!path.empty() && path.back() != L'\\')
        path.push_back(L'\\');
    return path + L"N_S40IC.LOG";
}

std::vector<std::string> ReadLogLines(const std::wstring& logPath, DWORD pid) {
    std::vector<std::string> lines;
    std::string bytes;
    if (!ReadBytes(logPath, bytes))
        return lines;
    char prefix[16] = "";
    // At least four upper-case hex digits, then ';'. For example, pid 0x1A4 gives "01A4;" and pid
    // 70000 gives "11170;". Pid 0 keeps every line.
    snprintf(prefix, sizeof(prefix), "%04lX;", static_cast<unsigned long>(pid));
    size_t start = 0;
    while (start < bytes.size()) {
        size_t end = bytes.find('\n', start);
        if (end == std::string::npos)
            end = bytes.size();
        std::string line = bytes.substr(start, end - start);
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        if (pid == 0 || line.compare(0, strlen(prefix), prefix) == 0)
            lines.push_back(line);
        // A final line without an end is still read. A trailing newline adds no empty line,
        // because start then equals the size.
        start = end + 1;
    }
    return lines;
}

bool WaitForLogPayload(const std::wstring& logPath, DWORD pid, const std::string& payload,
                       DWORD timeoutMs) {
    return WaitUntil(
        [&] {
            for (const std::string& line : ReadLogLines(logPath, pid))
                if (LogPayload(line) == payload)
                    return true;
            return false;
        },
        timeoutMs);
}

std::string LogPayload(const std::string& line) {
    // The minutes field is five characters with leading spaces allowed. For example, "01A4;
    // 12:05.250; text" yields "text". A line not in this form yields an empty string.
    static const std::regex prefix("^[0-9A-F]{4,8};[ 0-9]{4}[0-9]:[0-9]{2}\\.[0-9]{3}; ");
    std::smatch m;
    if (!std::regex_search(line, m, prefix))
        return std::string();
    return line.substr(m.length(0));
}

DWORD LogTick(const std::string& line) {
    static const std::regex prefix("^[0-9A-F]{4,8}; *([0-9]+):([0-9]{2})\\.([0-9]{3}); ");
    std::smatch m;
    if (!std::regex_search(line, m, prefix))
        return 0;
    // For example, 12:05.250 gives 12*60000 + 5000 + 250 = 725250 ms. Unlike LogPayload, minutes
    // may have any width and spacing.
    return static_cast<DWORD>(std::stoul(m[1].str()) * 60000 + std::stoul(m[2].str()) * 1000 +
                              std::stoul(m[3].str()));
}

CLogSwitch::CLogSwitch(DWORD value)
    : m_hMutex(CreateMutexW(nullptr, FALSE, L"TrayTest.LogSwitch")), m_hadValue(false),
      m_oldType(0) {
    // An abandoned mutex (a test program that died holding it) is ours just the same.
    if (m_hMutex != nullptr)
        WaitForSingleObject(m_hMutex, INFINITE);
    // The old type and bytes are read in two queries, size first, so that the destructor can
    // restore a value of any type exactly.
    HKEY key = nullptr;
    if (RegOpenKeyExW(HKEY_CURRENT_USER, kKey, 0, KEY_READ, &key) == ERROR_SUCCESS) {
        DWORD size = 0;
        if (RegQueryValueExW(key, kValue, nullptr, &m_oldType, nullptr, &size) == ERROR_SUCCESS) {
            m_oldData.resize(size);
            m_hadValue = RegQueryValueExW(key, kValue, nullptr, &m_oldType, m_oldData.data(),
                                          &size) == ERROR_SUCCESS;
        }
        RegCloseKey(key);
    }
    // Set only after the old value is saved, so the original can be restored.
    Set(value);
}

CLogSwitch::~CLogSwitch() {
    // A value that existed before is written back with its old type. Otherwise the value is
    // removed.
    if (m_hadValue)
        SetRaw(m_oldType, m_oldData.data(), static_cast<DWORD>(m_oldData.size()));
    else
        Remove();
    if (m_hMutex != nullptr) {
        ReleaseMutex(m_hMutex);
        CloseHandle(m_hMutex);
    }
}

bool CLogSwitch::Set(DWORD value) {
    return RegWriteDword(HKEY_CURRENT_USER, kKey, kValue, value);
}

bool CLogSwitch::SetRaw(DWORD type, const void* data, DWORD size) {
    return RegWriteRaw(HKEY_CURRENT_USER, kKey, kValue, type, data, size);
}

bool CLogSwitch::Remove() {
    // An already absent value also counts as success.
    return RegDeleteValueAt(HKEY_CURRENT_USER, kKey, kValue) ||
           !RegValueExists(HKEY_CURRENT_USER, kKey, kValue);
}
