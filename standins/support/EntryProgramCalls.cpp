/*
 * Reads back the starts that the entry program recorded. Each line of the record file becomes one
 * EntryProgramStart, built from its tab-separated fields, and waiting polls that parse until
 * enough starts have appeared.
 */
#include "support/EntryProgramCalls.h"

#include "support/TestNames.h"

namespace {

// Turns each pair of hex digits into one byte, so "4100" gives 'A' and then a NUL. A trailing
// single digit is dropped, because the loop needs two characters.
std::string FromHex(const std::string& hex) {
    std::string bytes;
    for (size_t i = 0; i + 1 < hex.size(); i += 2)
        bytes += static_cast<char>(std::stoi(hex.substr(i, 2), nullptr, 16));
    return bytes;
}

} // namespace

std::wstring EntryProgramPath() {
    return ModuleDir() + L"ENTRYPROG.EXE";
}

CEntryProgramRecording::CEntryProgramRecording() : m_file(L"ENTRYPROG_CALL_LOG", L"entryprog") {}

CEntryProgramRecording::~CEntryProgramRecording() = default;

std::vector<EntryProgramStart> CEntryProgramRecording::Starts() const {
    std::vector<EntryProgramStart> starts;
    for (const std::string& line : m_file.Lines()) {
        EntryProgramStart start;
        for (const auto& field : RecordFields(line)) {
            if (field.first == "exe")
                start.exe = FromUtf8(field.second);
            else if (field.first == "cmdline")
                start.cmdLine = FromUtf8(field.second);
            else if (field.first == "file")
                start.paramFile = FromUtf8(field.second);
            else if (field.first == "bytes")
                start.fileBytes = FromHex(field.second);
        }
        // A line with no exe field is not counted as a start.
        if (!start.exe.empty())
            starts.push_back(start);
    }
    return starts;
}

bool CEntryProgramRecording::WaitForStarts(size_t count, DWORD timeoutMs) const {
    return WaitUntil([&] { return Starts().size() >= count; }, timeoutMs);
}
