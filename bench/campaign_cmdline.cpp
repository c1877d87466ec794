// Randomized campaign: random command lines through CCmdLineInfo. Every parse must end with 1
// (no parameter file is named), every option read must fit its outputs, and every text the
// record holds must be a piece of the command line. Prints the count and every fault found.
// Usage: campaign_cmdline [seed] [count, default 1000000]
#include "CampaignFields.h"
#include "app/CmdLineInfo.h"

#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>
#include <vector>

namespace {

// Pieces of command lines: option names, quotes, lengths, separators and filler. There is no
// 'U', so no line names a parameter file (FU), and none reads files or deletes them.
const wchar_t* const kPieces[] = {
    L"/",  L"/",    L"/",    L"\"",  L"\"", L" ",  L" ",    L"\t",   L"\n",     L"\r",
    L"0",  L"5",    L"12",   L"300", L"P",  L"p",  L"D",    L"O",    L"M",      L"J",
    L"R",  L"S",    L"E",    L"I",   L"C",  L"A",  L"T",    L"L",    L"N",      L"X",
    L"EF", L"HWND", L"SPL",  L"NVM", L"IC", L"PS", L"RP",   L"PPOP", L"BSR",    L"TD",
    L"DP", L"hkcu", L"HKLM", L"-",   L"+",  L"x",  L"ab c", L"\\",   L"\x00e9", L"\xFF80"};

std::wstring RandomLine(std::mt19937& rng) {
    std::wstring text;
    int pieces = static_cast<int>(rng() % 60);
    for (int i = 0; i < pieces; ++i) {
        unsigned k = rng() % (sizeof(kPieces) / sizeof(kPieces[0]) + 2);
        if (k == sizeof(kPieces) / sizeof(kPieces[0]))
            text.append(rng() % 300, L'v'); // long values
        else if (k == sizeof(kPieces) / sizeof(kPieces[0]) + 1)
            text.append(100, L'N'); // long names
        else
            text += kPieces[k];
    }
    return text;
}

bool IsPiece(const std::wstring& text, const std::wstring& piece) {
    return piece.empty() || text.find(piece) != std::wstring::npos;
}

// Faults of one line, as text; empty when there are none.
std::string Check(const std::wstring& text, std::mt19937& rng) {
    CCmdLineInfo info;
    info.m_szDriverName = L"drv"; // complete already: no spooler query
    info.m_szPortName = L"port";
    info.m_szModelID = L"mid";
    info.m_szCmdLine = text;
    if (info.ParseCmdLine() != 1)
        return "parse gave 0";
    for (const std::wstring* field : TextFields(info)) {
        if (field->size() > 259)
            return "a field longer than 259 characters";
        if (*field != L"drv" && *field != L"port" && *field != L"mid" && !IsPiece(text, *field))
            return "a field that is no piece of the line";
    }
    if (info.m_IconFrom < 0 || info.m_IconFrom > 2)
        return "icon origin out of range";
    // The scanner with outputs of random sizes.
    CCmdLineInfo scan;
    scan.m_szCmdLine = text;
    size_t cchName = 1 + rng() % 100, cchValue = 1 + rng() % 300;
    std::vector<WCHAR> name(cchName), value(cchValue);
    for (int k = 0; k <= static_cast<int>(text.size()); ++k) {
        int n = scan.GetOption(k, name.data(), cchName, value.data(), cchValue);
        if (n == -1)
            break;
        std::wstring strName(name.data()), strValue(value.data());
        if (n < 0 || strName.size() >= cchName || strValue.size() >= cchValue)
            return "an option that does not fit its outputs";
        if (!IsPiece(text, strName) || !IsPiece(text, strValue))
            return "an option that is no piece of the line";
    }
    return std::string();
}

} // namespace

int main(int argc, char** argv) {
    unsigned seed = argc > 1 ? static_cast<unsigned>(std::strtoul(argv[1], nullptr, 10)) : 1;
    long count = argc > 2 ? std::atol(argv[2]) : 1000000;
    std::mt19937 rng(seed);
    long faults = 0;
    for (long i = 0; i < count; ++i) {
        std::wstring text = RandomLine(rng);
        std::string fault = Check(text, rng);
        if (!fault.empty() && ++faults <= 10)
            std::printf("line %ld: %s\n", i, fault.c_str());
    }
    std::printf("command lines (seed %u): %ld through CCmdLineInfo, %ld faults\n", seed, count,
                faults);
    return faults == 0 ? 0 : 1;
}
