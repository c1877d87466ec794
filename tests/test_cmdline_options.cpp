// The option scanner and the record it fills, from command-line text alone.
#include "app/CmdLineInfo.h"

#include <gtest/gtest.h>
#include <algorithm>
#include <climits>
#include <random>
#include <string>
#include <vector>

namespace {

// One scanned option: its name, its value, and the count GetOption returned.
struct Option {
    std::wstring name, value;
    int length;
};

// Every option of the text, in order, read with the given capacities.
std::vector<Option> Options(const std::wstring& text, size_t cchName = 260, size_t cchValue = 260) {
    // A record without ParseCmdLine; only the text is set.
    CCmdLineInfo info;
    info.m_szCmdLine = text;
    std::vector<Option> options;
    std::vector<WCHAR> name(cchName), value(cchValue);
    // Asks for option 0, 1, 2 and so on until GetOption answers -1. text.size()+1 calls are always
    // enough, since each option needs a slash of its own.
    for (int k = 0; k <= static_cast<int>(text.size()); ++k) {
        int n = info.GetOption(k, name.data(), cchName, value.data(), cchValue);
        if (n == -1)
            break;
        // The buffers are read up to their first null.
        options.push_back({name.data(), value.data(), n});
    }
    return options;
}

std::wstring Describe(const std::vector<Option>& options) {
    std::wstring s;
    for (const Option& o : options)
        s += L"[" + o.name + L"|" + o.value + L"|" + std::to_wstring(o.length) + L"]";
    return s;
}

// Parses the text into a record without a real printer behind the names.
void Parse(CCmdLineInfo& info, const std::wstring& text) {
    // Reset comes before the new text, so fields from an earlier Parse on the same record cannot
    // carry over. As a fatal assertion inside a helper, a failure returns only from Parse, and the
    // calling test goes on.
    info.Reset();
    info.m_szCmdLine = text;
    ASSERT_EQ(1, info.ParseCmdLine());
}

} // namespace

TEST(GetOption, ScansNamesLengthsAndValues) {
    const std::wstring longName(100, L'A');
    // An expected entry is [name|value|count]. The count is the stated length when one is given,
    // otherwise the value's length. So "/P50 \"abc\"" reads no value but still reports 50.
    struct Case {
        const WCHAR* what;
        std::wstring text;
        std::wstring expected;
    } cases[] = {
        {L"length 12", L"/P12 \"abcdefghijkl\"", L"[P|abcdefghijkl|12]"},
        {L"length shorter than the quoted text; the scan goes on after it",
         L"/P5 \"abcdefghij\" /O \"x\"", L"[P|abcde|5][O|x|1]"},
        {L"a value with a length may hold quotes and slashes", L"/P7 \"a\"b/c d\" /R",
         L"[P|a\"b/c d|7][R||0]"},
        {L"without a length a slash inside quotes is text", L"/P \"a/b\" /R", L"[P|a/b|3][R||0]"},
        {L"blank-separated switches", L"/R /S", L"[R||0][S||0]"},
        {L"the slash that ends a name is consumed", L"/R/S", L"[R||0]"},
        {L"free text and quoted text before the first option are skipped",
         L"free \"text /X\" more /P \"v\"", L"[P|v|1]"},
        {L"options on separate lines", L"/P \"a\"\n/O \"b\"\n/E", L"[P|a|1][O|b|1][E||0]"},
        {L"the name ends at a digit, a quote, TAB or CR", L"/EF\"x\"\t/NVM\r/I2 \"ab\"",
         L"[EF|x|1][NVM||0][I|ab|2]"},
        {L"an empty name", L"/ \"v\" //", L"[|v|1][||0]"},
        {L"a name of 80 characters or more is cut to 79", L"/" + longName + L" \"v\" /P \"x\"",
         L"[" + longName.substr(0, 79) + L"|v|1][P|x|1]"},
        {L"a length beyond the end of the text reads no value", L"/P50 \"abc\"", L"[P||50]"},
        {L"a huge length is clamped", L"/P99999999999999999999 \"abc\"",
         L"[P||" + std::to_wstring(INT_MAX) + L"]"},
        {L"an unterminated quote at the end gives the rest of the text", L"/P \"abc", L"[P|abc|3]"},
        {L"an unterminated quote ends at the line end and hides what follows",
         L"/P \"abc\n/O \"x\"", L"[P|abc|3]"},
        {L"a quoted empty value", L"/P \"\" /R", L"[P||0][R||0]"},
        {L"an option at the very end", L"/R", L"[R||0]"},
        {L"a lone slash", L"/", L"[||0]"},
        {L"no options", L"just \"text\"", L""},
        {L"a leading byte-order mark is text", L"\xFEFF/P \"bom\"", L"[P|bom|3]"},
        {L"a value without quotes is the word after the name", L"/EF HKCU /FU \"f\" /P\tx y",
         L"[EF|HKCU|4][FU|f|1][P|x|1]"},
        {L"a quoted value wins over a word before it", L"/P abc \"x\"", L"[P|x|1]"},
    };
    // The case's text labels the failure message.
    for (const Case& c : cases)
        EXPECT_EQ(c.expected, Describe(Options(c.text))) << c.what;
}

TEST(GetOption, FailsWhenTheOutputsAreTooSmallOrTheValueHasNoQuote) {
    struct Case {
        const WCHAR* what;
        std::wstring text;
        size_t cchName, cchValue;
    } cases[] = {
        {L"value of 5 in 5 units (terminator)", L"/P \"abcde\"", 260, 5},
        {L"value with length of 5 in 5 units", L"/P5 \"abcde\"", 260, 5},
        {L"name of 4 in 4 units", L"/PPOP \"x\"", 4, 260},
        {L"a length but no quote", L"/P3 ab\ncdefgh", 260, 260},
    };
    for (const Case& c : cases) {
        CCmdLineInfo info;
        info.m_szCmdLine = c.text;
        // The buffers start filled with '?', so the checks below show GetOption writes empty
        // strings even when it fails.
        std::vector<WCHAR> name(c.cchName, L'?'), value(c.cchValue, L'?');
        // In the first case, a 5-character value needs 6 units with its terminator, so 5 units
        // fail. The name case fails the same way.
        EXPECT_EQ(-1, info.GetOption(0, name.data(), c.cchName, value.data(), c.cchValue))
            << c.what;
        EXPECT_EQ(L'\0', name[0]) << c.what;
        EXPECT_EQ(L'\0', value[0]) << c.what;
    }
    CCmdLineInfo info;
    info.m_szCmdLine = L"/P \"abcd\"";
    WCHAR name[8], value[5];
    // At the boundary, 4 characters plus the terminator fit exactly in 5 units.
    EXPECT_EQ(4, info.GetOption(0, name, 8, value, 5)) << "four characters fit in five units";
    EXPECT_STREQ(L"abcd", value);
    // The text holds one option, so index 1 fails. So do a negative index, a null name buffer and
    // a value capacity of 0.
    EXPECT_EQ(-1, info.GetOption(1, name, 8, value, 5));
    EXPECT_EQ(-1, info.GetOption(-1, name, 8, value, 5));
    EXPECT_EQ(-1, info.GetOption(0, nullptr, 8, value, 5));
    EXPECT_EQ(-1, info.GetOption(0, name, 8, value, 0));
}

TEST(ParseValueLength, ReadsDigitsUpToTheQuote) {
    CCmdLineInfo info;
    // Positions: the quote at 5, the slashes at 20, 22 and 25, the blank at 27, "a1" at 28 and 29,
    // and the last opening quote at 31.
    info.m_szCmdLine = L"/P12 \"abcdefghijkl\" /R/S /O a1 \"x\"";
    size_t end = 99;
    // From 2, the digits "12" are read, and end stops at 4, the blank before the quote.
    EXPECT_EQ(12, info.ParseValueLength(2, end));
    EXPECT_EQ(4u, end) << "the blank before the quote";
    EXPECT_EQ(0, info.ParseValueLength(5, end)) << "starting on the quote";
    EXPECT_EQ(5u, end);
    EXPECT_EQ(0, info.ParseValueLength(22, end)) << "starting on a slash";
    EXPECT_EQ(22u, end);
    // From 27, the blank and 'a' are passed over and '1' gives 1; end lands on 30, the blank
    // before the quote at 31.
    EXPECT_EQ(1, info.ParseValueLength(27, end)) << "other characters are skipped";
    EXPECT_EQ(30u, end);
    EXPECT_EQ(0, info.ParseValueLength(info.m_szCmdLine.size(), end)) << "at the end";
    EXPECT_EQ(info.m_szCmdLine.size(), end);
    // Past the end, the result is 0; end is not checked here.
    EXPECT_EQ(0, info.ParseValueLength(info.m_szCmdLine.size() + 5, end)) << "past the end";
}

TEST(SetOption, StoresEveryOptionOfTheTable) {
    struct StringCase {
        const WCHAR* name;
        std::wstring CCmdLineInfo::*member;
    } strings[] = {
        {L"P", &CCmdLineInfo::m_szPrinterName}, {L"D", &CCmdLineInfo::m_szDriverName},
        {L"O", &CCmdLineInfo::m_szPortName},    {L"M", &CCmdLineInfo::m_szModelID},
        {L"J", &CCmdLineInfo::m_szJ},           {L"NVM", &CCmdLineInfo::m_szNVM},
        {L"T", &CCmdLineInfo::m_szT},           {L"L", &CCmdLineInfo::m_szL},
        {L"N", &CCmdLineInfo::m_szN},           {L"IC", &CCmdLineInfo::m_szIC},
        {L"X", &CCmdLineInfo::m_szX},           {L"PS", &CCmdLineInfo::m_szPS},
        {L"RP", &CCmdLineInfo::m_szRP},
    };
    for (const StringCase& c : strings) {
        CCmdLineInfo info;
        std::wstring lower = c.name;
        // This lowering works only because every name in the table is upper-case letters. It shows
        // that names match in any case, as "sPl" does for the flags.
        for (WCHAR& ch : lower)
            ch = static_cast<WCHAR>(ch - L'A' + L'a');
        info.SetOption(lower.c_str(), L"value");
        EXPECT_EQ(L"value", info.*c.member) << c.name;
        // An empty value still replaces the earlier one.
        info.SetOption(c.name, L"");
        EXPECT_EQ(L"", info.*c.member) << c.name << " takes an empty value too";
    }
    struct FlagCase {
        const WCHAR* name;
        int CCmdLineInfo::*member;
    } flags[] = {
        {L"R", &CCmdLineInfo::m_fRemove},  {L"S", &CCmdLineInfo::m_fS},
        {L"U", &CCmdLineInfo::m_fU},       {L"C", &CCmdLineInfo::m_fC},
        {L"E", &CCmdLineInfo::m_fE},       {L"I", &CCmdLineInfo::m_fIconInstall},
        {L"DP", &CCmdLineInfo::m_fDP},     {L"A", &CCmdLineInfo::m_fA},
        {L"PPOP", &CCmdLineInfo::m_fPPOP}, {L"BSR", &CCmdLineInfo::m_fBSR},
        {L"TD", &CCmdLineInfo::m_fTD},     {L"sPl", &CCmdLineInfo::m_fSPL},
    };
    for (const FlagCase& c : flags) {
        CCmdLineInfo info;
        // Flags ignore their value and become 1.
        info.SetOption(c.name, L"ignored");
        EXPECT_EQ(1, info.*c.member) << c.name;
    }
}

TEST(SetOption, ReadsIconOriginAndWindowNumber) {
    struct EfCase {
        int before;
        const WCHAR* value;
        int after;
    } efCases[] = {{0, L"hkcu", 1}, {0, L"HKLM", 2}, {0, L"XYZ", 0},
                   {2, L"XYZ", 2},  {1, L"", 1},     {0, L"HKCU ", 0}};
    for (const EfCase& c : efCases) {
        CCmdLineInfo info;
        info.m_IconFrom = c.before;
        info.SetOption(L"ef", c.value);
        EXPECT_EQ(c.after, info.m_IconFrom) << c.value;
    }
    struct HwndCase {
        const WCHAR* value;
        int expected;
    } hwndCases[] = {{L"  123", 123},
                     {L"-45x", -45},
                     {L"abc", 0},
                     {L"", 0},
                     {L"99999999999", INT_MAX},
                     {L"-99999999999", INT_MIN},
                     {L"+7", 7},
                     {L"\t2147483647", INT_MAX}};
    for (const HwndCase& c : hwndCases) {
        CCmdLineInfo info;
        info.SetOption(L"HWND", c.value);
        EXPECT_EQ(c.expected, info.m_nHWND) << c.value;
    }
    CCmdLineInfo info;
    info.SetOption(L"FU", L"file");
    // Unknown names such as Q and PX change nothing; PX does not reach P by its first letter.
    info.SetOption(L"Q", L"x");
    info.SetOption(L"PX", L"x");
    EXPECT_EQ(L"", info.m_szParamFile) << "FU is the parser's business";
    EXPECT_EQ(L"", info.m_szPrinterName);
}

TEST(ParseCmdLine, LaterOptionsWinAndLongValuesEndTheParsing) {
    CCmdLineInfo info;
    // "/R/S" sets only R, because the slash that ends R is consumed along with it, so m_fS stays
    // 0.
    Parse(info, L"/p \"first\" /O \"LPT1:\" /P \"second\" /EF hkcu /R/S /I");
    EXPECT_EQ(L"second", info.m_szPrinterName);
    EXPECT_EQ(L"LPT1:", info.m_szPortName);
    EXPECT_EQ(1, info.m_IconFrom) << "a value without quotes";
    EXPECT_EQ(1, info.m_fRemove);
    EXPECT_EQ(0, info.m_fS);
    EXPECT_EQ(1, info.m_fIconInstall);

    Parse(info, L"/EF \"hkcu\" /M \"MID\"");
    EXPECT_EQ(1, info.m_IconFrom);
    EXPECT_EQ(L"MID", info.m_szModelID);

    // 259 characters plus the terminator fill the 260-unit buffer that ParseCmdLine uses; 260 do
    // not fit. GetOption then fails, and the parse stops there.
    const std::wstring v259(259, L'v'), v260(260, L'w');
    Parse(info, L"/O \"x\" /P \"" + v259 + L"\" /M \"m\"");
    EXPECT_EQ(v259, info.m_szPrinterName) << "259 characters fit";
    EXPECT_EQ(L"m", info.m_szModelID);
    Parse(info, L"/O \"x\" /P \"" + v260 + L"\" /M \"m\"");
    EXPECT_EQ(L"x", info.m_szPortName) << "options before the long value count";
    EXPECT_EQ(L"", info.m_szPrinterName);
    EXPECT_EQ(L"", info.m_szModelID) << "the parsing ended at the long value";
    // A stated length does not help: the value still does not fit.
    Parse(info, L"/P260 \"" + v260 + L"\" /M \"m\"");
    EXPECT_EQ(L"", info.m_szPrinterName);
    EXPECT_EQ(L"", info.m_szModelID);

    // The 200-character name is cut to 79 characters. It matches no option, and parsing goes on
    // past it.
    Parse(info, L"/" + std::wstring(200, L'P') + L" \"long name\" /M \"m\"");
    EXPECT_EQ(L"", info.m_szPrinterName) << "a cut long name matches no option";
    EXPECT_EQ(L"m", info.m_szModelID) << "and the options after it are read";
}

TEST(ParseCmdLine, ResetClearsAllButTheText) {
    CCmdLineInfo info;
    Parse(info, L"/P \"p\" /D \"d\" /O \"o\" /M \"m\" /J \"j\" /NVM \"n\" /T \"t\" /L \"l\" "
                L"/N \"n\" /IC \"i\" /X \"x\" /PS \"s\" /RP \"r\" /R /S /E /C /U /I /SPL /DP /A "
                L"/PPOP /BSR /TD /EF \"HKLM\" /HWND \"77\"");
    EXPECT_EQ(L"x", info.m_szX);
    EXPECT_EQ(77, info.m_nHWND);
    EXPECT_EQ(2, info.m_IconFrom);
    const std::wstring text = info.m_szCmdLine;
    // These two fields are not set by parsing; they show that Reset clears them too.
    info.m_szTempPath = L"C:\\t\\";
    info.m_szParamFile = L"f";
    info.Reset();
    // A fresh record is checked alongside, to show Reset leaves the same state a new object starts
    // with, apart from the text.
    CCmdLineInfo empty;
    EXPECT_EQ(text, info.m_szCmdLine);
    EXPECT_EQ(L"", empty.m_szCmdLine);
    const std::wstring CCmdLineInfo::*strings[] = {
        &CCmdLineInfo::m_szTempPath, &CCmdLineInfo::m_szPrinterName, &CCmdLineInfo::m_szDriverName,
        &CCmdLineInfo::m_szPortName, &CCmdLineInfo::m_szModelID,     &CCmdLineInfo::m_szParamFile,
        &CCmdLineInfo::m_szJ,        &CCmdLineInfo::m_szNVM,         &CCmdLineInfo::m_szT,
        &CCmdLineInfo::m_szL,        &CCmdLineInfo::m_szN,           &CCmdLineInfo::m_szIC,
        &CCmdLineInfo::m_szX,        &CCmdLineInfo::m_szPS,          &CCmdLineInfo::m_szRP};
    for (auto member : strings) {
        EXPECT_EQ(L"", info.*member);
        EXPECT_EQ(L"", empty.*member);
    }
    const int CCmdLineInfo::*numbers[] = {
        &CCmdLineInfo::m_fRemove,  &CCmdLineInfo::m_fS,   &CCmdLineInfo::m_fE,
        &CCmdLineInfo::m_fC,       &CCmdLineInfo::m_fU,   &CCmdLineInfo::m_fIconInstall,
        &CCmdLineInfo::m_IconFrom, &CCmdLineInfo::m_fSPL, &CCmdLineInfo::m_nHWND,
        &CCmdLineInfo::m_fDP,      &CCmdLineInfo::m_fA,   &CCmdLineInfo::m_fPPOP,
        &CCmdLineInfo::m_fBSR,     &CCmdLineInfo::m_fTD};
    for (auto member : numbers) {
        EXPECT_EQ(0, info.*member);
        EXPECT_EQ(0, empty.*member);
    }
}

// Generated command lines of option-like text: the scanner never reads outside the text.
TEST(GetOption, RandomTextYieldsOnlySubstringsOfTheText) {
    // A fixed seed makes every failing text repeat on each run.
    std::mt19937 rng(20240611u);
    const std::wstring pieces[] = {L"/",  L"\"", L"\"", L" ",      L"\n",  L"\t",          L"\r",
                                   L"P",  L"EF", L"FU", L"HKCU",   L"12",  L"3",           L"0",
                                   L"ab", L"/P", L"/M", L"\xFEFF", L"x/y", L"999999999999"};
    const size_t pieceCount = sizeof(pieces) / sizeof(pieces[0]);
    int optionsSeen = 0;
    for (int round = 0; round < 3000; ++round) {
        std::wstring text;
        // Up to 39 pieces, each with a 1-in-50 chance of being a run of 80 to 119 'N's that must
        // be cut to a 79-character name.
        size_t parts = rng() % 40;
        for (size_t k = 0; k < parts; ++k) {
            if (rng() % 50 == 0)
                text += std::wstring(80 + rng() % 40, L'N'); // over-long names
            else
                text += pieces[rng() % pieceCount];
        }
        CCmdLineInfo info;
        info.m_szCmdLine = text;
        // Small random capacities make GetOption fail often, exercising the path that must still
        // leave both strings empty.
        size_t cchName = 1 + rng() % 100, cchValue = 1 + rng() % 300;
        std::vector<WCHAR> name(cchName), value(cchValue);
        int k = 0;
        for (; k <= static_cast<int>(text.size()); ++k) {
            int n = info.GetOption(k, name.data(), cchName, value.data(), cchValue);
            std::wstring gotName = name.data(), gotValue = value.data();
            // GetOption must leave the text it scans unchanged.
            ASSERT_EQ(info.m_szCmdLine, text);
            if (n == -1) {
                ASSERT_EQ(L"", gotName) << text;
                ASSERT_EQ(L"", gotValue) << text;
                break;
            }
            ++optionsSeen;
            ASSERT_GE(n, 0) << text;
            // Each result must fit its buffer with room for the terminator, keep names within 79
            // characters, and appear in the text as written.
            ASSERT_LT(gotName.size(), cchName) << text;
            ASSERT_LT(gotValue.size(), cchValue) << text;
            ASSERT_LE(gotName.size(), 79u) << text;
            ASSERT_NE(std::wstring::npos, text.find(gotName)) << text;
            ASSERT_NE(std::wstring::npos, text.find(gotValue)) << text;
        }
        // Each success uses its own slash, so the failing index can exceed the slash count by at
        // most one.
        ASSERT_LE(k, static_cast<int>(std::count(text.begin(), text.end(), L'/')) + 1) << text;
        // start can be up to text.size()+1, which covers scans beginning at and past the end. end
        // must not move back, and must not pass the text unless start already did.
        size_t start = rng() % (text.size() + 2), end = 0;
        info.ParseValueLength(start, end);
        ASSERT_GE(end, start);
        ASSERT_LE(end, std::max(start, text.size()));
    }
    // Guards against a generator that produces texts with almost no options, which would make the
    // checks above pass without testing anything.
    EXPECT_GT(optionsSeen, 3000) << "the generator must produce options";
}
