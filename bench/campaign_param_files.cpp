// Randomized campaign: parameter files of random bytes and odd sizes through
// CTempFile::ReadAll and the parser. ReadAll must hand back every byte and two zero bytes; the
// parser must end, keep every field within 259 characters and delete the file it read. The
// process works in a temporary folder of its own. Prints the count and every fault found.
// Usage: campaign_param_files [seed] [count, default 100000]
#include "CampaignFields.h"
#include "app/CmdLineInfo.h"
#include "common/TempFile.h"
#include "support/TestFiles.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <random>
#include <string>

namespace {

// Bytes that make up options when read as UTF-16, and plain noise.
std::string RandomBytes(std::mt19937& rng) {
    static const char* const kTexts[] = {"/", "\"", " ",  "\n", "P",    "M",  "D",    "O", "E",
                                         "F", "U",  "12", "5",  "HWND", "EF", "hkcu", "x", "\xff"};
    size_t size;
    switch (rng() % 4) {
    case 0:
        size = rng() % 8; // tiny, often odd
        break;
    case 1:
        size = 2 * (rng() % 600) + 1; // odd
        break;
    default:
        size = rng() % 3000;
        break;
    }
    std::string bytes;
    bool text = rng() % 2 == 0;
    while (bytes.size() < size) {
        if (text) {
            const char* piece = kTexts[rng() % (sizeof(kTexts) / sizeof(kTexts[0]))];
            for (const char* p = piece; *p != '\0'; ++p) {
                bytes += *p;
                bytes += rng() % 50 == 0 ? static_cast<char>(rng()) : '\0';
            }
        } else {
            bytes += static_cast<char>(rng());
        }
    }
    bytes.resize(size);
    return bytes;
}

std::string CheckReadAll(const std::wstring& path, const std::string& bytes) {
    CTempFile file;
    const BYTE* data = nullptr;
    DWORD size = 0;
    if (file.ReadAll(path.c_str(), &data, &size) != 1)
        return "ReadAll failed";
    if (size != bytes.size() + 2 || std::memcmp(data, bytes.data(), bytes.size()) != 0 ||
        data[size - 2] != 0 || data[size - 1] != 0)
        return "ReadAll gave other bytes";
    if (file.ReadAll(file.m_pszPath.get(), &data, &size) != 1 || size != bytes.size() + 2)
        return "ReadAll of its own path failed";
    return std::string();
}

std::string CheckParse(const std::wstring& path) {
    CCmdLineInfo info;
    info.m_szDriverName = L"drv"; // complete already: no spooler query
    info.m_szPortName = L"port";
    info.m_szModelID = L"mid";
    info.m_szCmdLine = L"/FU \"" + path + L"\"";
    int result = info.ParseCmdLine();
    if (result != 0 && result != 1)
        return "parse gave " + std::to_string(result);
    for (const std::wstring* field : TextFields(info))
        if (field->size() > 259)
            return "a field longer than 259 characters";
    if (result == 1 && info.m_IconFrom == 0 && PathExists(path))
        return "the file read without EF was not deleted";
    return std::string();
}

} // namespace

int main(int argc, char** argv) {
    unsigned seed = argc > 1 ? static_cast<unsigned>(std::strtoul(argv[1], nullptr, 10)) : 1;
    long count = argc > 2 ? std::atol(argv[2]) : 100000;
    std::mt19937 rng(seed);
    // Files that the random contents name are looked for, and deleted, only in this folder.
    CTestDir temp;
    SetEnvironmentVariableW(L"TMP", temp.Path().c_str());
    SetEnvironmentVariableW(L"TEMP", temp.Path().c_str());
    const std::wstring path = temp.File(L"N_SCAMP.TMP");
    long faults = 0;
    for (long i = 0; i < count; ++i) {
        std::string bytes = RandomBytes(rng);
        if (!WriteBytes(path, bytes)) {
            std::printf("cannot write the file\n");
            return 2;
        }
        std::string fault = CheckReadAll(path, bytes);
        if (fault.empty())
            fault = CheckParse(path);
        DeleteFileW(path.c_str());
        if (!fault.empty() && ++faults <= 10)
            std::printf("file %ld (%zu bytes): %s\n", i, bytes.size(), fault.c_str());
    }
    std::printf("parameter files (seed %u): %ld through ReadAll and the parser, %ld faults\n", seed,
                count, faults);
    return faults == 0 ? 0 : 1;
}
