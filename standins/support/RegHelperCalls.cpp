#include "support/RegHelperCalls.h"

#include "support/TestFiles.h"
#include "support/TestNames.h"

#include <sstream>

namespace {

const WCHAR kVariable[] = L"REGHELPER_CALL_LOG";

std::wstring FromUtf8(const std::string& s) {
    if (s.empty())
        return std::wstring();
    int cch = MultiByteToWideChar(CP_UTF8, 0, s.data(), static_cast<int>(s.size()), nullptr, 0);
    std::wstring out(static_cast<size_t>(cch), L'\0');
    MultiByteToWideChar(CP_UTF8, 0, s.data(), static_cast<int>(s.size()), &out[0], cch);
    return out;
}

RegHelperCall ParseLine(const std::string& line) {
    RegHelperCall call;
    std::istringstream in(line);
    std::string field;
    while (std::getline(in, field, '\t')) {
        size_t eq = field.find('=');
        if (eq != std::string::npos)
            call.fields[field.substr(0, eq)] = FromUtf8(field.substr(eq + 1));
    }
    call.ordinal = static_cast<int>(call.Number("ordinal"));
    return call;
}

} // namespace

std::wstring RegHelperPath() {
    return ModuleDir() + L"reghelper.dll";
}
std::wstring RegHelperNo9Path() {
    return ModuleDir() + L"reghelper_no9.dll";
}
std::wstring RegHelperNo20Path() {
    return ModuleDir() + L"reghelper_no20.dll";
}

std::wstring RegHelperCall::Text(const std::string& name) const {
    auto it = fields.find(name);
    return it == fields.end() ? std::wstring() : it->second;
}

ULONG_PTR RegHelperCall::Number(const std::string& name) const {
    int base = name == "status" || name == "ordinal" ? 10 : 16;
    return static_cast<ULONG_PTR>(wcstoull(Text(name).c_str(), nullptr, base));
}

CRegHelperRecording::CRegHelperRecording()
    : m_path(TempFolder() + UniqueName(L"reghelper-calls") + L".txt") {
    SetEnvironmentVariableW(kVariable, m_path.c_str());
}

CRegHelperRecording::~CRegHelperRecording() {
    SetEnvironmentVariableW(kVariable, nullptr);
    DeleteFileW(m_path.c_str());
}

std::vector<RegHelperCall> CRegHelperRecording::Calls() const {
    std::vector<RegHelperCall> calls;
    std::string bytes;
    if (!ReadBytes(m_path, bytes))
        return calls;
    std::istringstream in(bytes);
    std::string line;
    while (std::getline(in, line)) {
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        if (!line.empty())
            calls.push_back(ParseLine(line));
    }
    return calls;
}

void CRegHelperRecording::Clear() const {
    DeleteFileW(m_path.c_str());
}
