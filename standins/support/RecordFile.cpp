#include "support/RecordFile.h"

#include "support/TestFiles.h"
#include "support/TestNames.h"

#include <sstream>

CRecordFile::CRecordFile(const wchar_t* variable, const std::wstring& prefix)
    : m_variable(variable), m_path(TempFolder() + UniqueName(prefix) + L".txt") {
    // The variable is set in this process, so only children started after construction inherit it.
    SetEnvironmentVariableW(m_variable.c_str(), m_path.c_str());
}

CRecordFile::~CRecordFile() {
    SetEnvironmentVariableW(m_variable.c_str(), nullptr);
    DeleteFileW(m_path.c_str());
}

std::vector<std::string> CRecordFile::Lines() const {
    std::vector<std::string> lines;
    std::string bytes;
    if (!ReadBytes(m_path, bytes))
        return lines;
    std::istringstream in(bytes);
    std::string line;
    // getline splits on \n only, so the \r of a CRLF ending is trimmed here. Blank lines are
    // dropped.
    while (std::getline(in, line)) {
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        if (!line.empty())
            lines.push_back(line);
    }
    return lines;
}

std::vector<std::pair<std::string, std::string>> RecordFields(const std::string& line) {
    std::vector<std::pair<std::string, std::string>> fields;
    std::istringstream in(line);
    std::string field;
    // A field without '=' is skipped. Only the first '=' splits a field, so a value may itself
    // contain '='.
    while (std::getline(in, field, '\t')) {
        size_t eq = field.find('=');
        if (eq != std::string::npos)
            fields.push_back({field.substr(0, eq), field.substr(eq + 1)});
    }
    return fields;
}

std::wstring FromUtf8(const std::string& text) {
    if (text.empty())
        return std::wstring();
    int cch =
        MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), nullptr, 0);
    std::wstring out(static_cast<size_t>(cch), L'\0');
    MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), &out[0], cch);
    return out;
}

bool WaitUntil(const std::function<bool()>& condition, DWORD timeoutMs) {
    const DWORD start = GetTickCount();
    while (!condition()) {
        // The unsigned subtraction stays correct when the tick count wraps around.
        if (GetTickCount() - start > timeoutMs)
            return false;
        Sleep(10);
    }
    return true;
}
