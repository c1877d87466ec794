#include "support/RegHelperCalls.h"

#include "support/TestNames.h"

namespace {

const WCHAR kVariable[] = L"REGHELPER_CALL_LOG";

RegHelperCall ParseLine(const std::string& line) {
    RegHelperCall call;
    for (const auto& field : RecordFields(line))
        call.fields[field.first] = FromUtf8(field.second);
    // The ordinal is read through Number in base 10, so a line without it gives 0.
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

CRegHelperRecording::CRegHelperRecording() : m_file(kVariable, L"reghelper-calls") {}

CRegHelperRecording::~CRegHelperRecording() = default;

std::vector<RegHelperCall> CRegHelperRecording::Calls() const {
    std::vector<RegHelperCall> calls;
    for (const std::string& line : m_file.Lines())
        calls.push_back(ParseLine(line));
    return calls;
}

void CRegHelperRecording::Clear() const {
    m_file.Clear();
}
