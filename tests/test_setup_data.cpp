// The setup data lists read from files: trace texts, and random files that must never upset
// the reader.
#include "driverdata/OsVersion.h"
#include "driverdata/RegEntry.h"
#include "driverdata/SetupData.h"
#include "driverdata/SetupDataFile.h"
#include "driverdata/TraceText.h"
#include "support/SetupDataModel.h"
#include "support/TestFiles.h"
#include "support/TestText.h"

#include <gtest/gtest.h>
#include <map>
#include <random>
#include <set>
#include <vector>

namespace {

// A fixed driver folder makes DRIVERDIR expansion easy to predict in the expected texts.
const wchar_t kDriverDir[] = L"C:\\Drv";

class SetupDataFromFile : public ::testing::Test {
protected:
    // Reads both lists from the given file text, as a lookup does once it knows the folder.
    void Read(const std::string& text) {
        std::wstring path = m_dir.File(L"SETUP.DAT");
        ASSERT_TRUE(WriteBytes(path, text));
        CSetupDataFile file;
        // m_data is used again for every case, so both lists are emptied first, and a failed read
        // leaves them empty.
        m_data.m_PathList.RemoveAllAndDelete();
        m_data.m_EnterList.RemoveAllAndDelete();
        // The enter list is read only after the file loads and the path list is read.
        if (file.Load(path) && m_data.ReadPathList(file))
            m_data.ReadEnterListInDir(kDriverDir, file);
    }
    CTestDir m_dir;
    CSetupData m_data;
};

// A window that collects the trace texts while the test runs.
class CTraceWindow {
public:
    CTraceWindow() {
        // The STATIC window is never shown; it only holds text for the trace code to append to.
        m_hWnd =
            CreateWindowExW(0, L"STATIC", L"", 0, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
        // g_hTraceWnd is global, so only one trace window may be active at a time.
        g_hTraceWnd = m_hWnd;
    }
    ~CTraceWindow() {
        // The global is cleared before the window is destroyed, so no trace text goes to a
        // destroyed window.
        g_hTraceWnd = nullptr;
        DestroyWindow(m_hWnd);
    }
    std::wstring Text() const {
        // One more character is allowed for the terminator, and the string is then cut to the
        // count actually copied.
        std::wstring text(GetWindowTextLengthW(m_hWnd) + 1, L'\0');
        text.resize(GetWindowTextW(m_hWnd, &text[0], static_cast<int>(text.size())));
        return text;
    }
    void Clear() { SetWindowTextW(m_hWnd, L""); }
    HWND m_hWnd;
};

TEST_F(SetupDataFromFile, TraceTextsListBothListsWhenAWindowIsSet) {
    CTraceWindow trace;
    ASSERT_NE(nullptr, trace.m_hWnd);
    Read("[Install]\n"
         "REGPATH=P1,\"HKEY_LOCAL_MACHINE\\Software\\A\"\n"
         "REGPATH=P2,HKEY_LOCAL_MACHINE\\Software\\B\n"
         "REGENTER=P1,\"Timer\",-12\n"
         "REGENTER=P2,\"Path\",DRIVERDIR+\\x.dll\n");
    // The path block lists each REGPATH by its id and key path without the prefix; the enter block
    // shows numbers as signed REG_DWORD and expands DRIVERDIR to kDriverDir.
    EXPECT_EQ(L"/////path/////\r\n"
              L"#1 [<P1> \"Software\\A\"]\r\n"
              L"#2 [<P2> \"Software\\B\"]\r\n"
              L"//////////////\r\n"
              L"\r\n/////enter////\r\n"
              L"#1 [<P1> \"Timer\", (REG_DWORD) -12]\r\n"
              L"#2 [<P2> \"Path\", (REG_SZ) \"C:\\Drv\\x.dll\"]\r\n"
              L"//////////////\r\n",
              trace.Text());

    trace.Clear();
    // The only value line is tagged WIN9X and gives no entry here, so the enter block prints its
    // text for an empty list.
    Read("[Install]\nREGPATH=P1,HKEY_LOCAL_MACHINE\\A\nREGENTER=P1,V,\"x\",WIN9X\n");
    EXPECT_EQ(L"/////path/////\r\n#1 [<P1> \"A\"]\r\n//////////////\r\n"
              L"\r\n/////enter////\r\nNone enter data.\r\n//////////////\r\n",
              trace.Text());
    trace.Clear();
    // Without a REGPATH line the path list fails, the enter list is never read, and only the path
    // block appears.
    Read("[Install]\nREGENTER=P1,V,\"x\"\n");
    EXPECT_EQ(L"/////path/////\r\nNone path data.\r\n//////////////\r\n", trace.Text());

    // The window keeps at most 1,023 characters of what it had, then the new text.
    const std::wstring old(1500, L'o');
    SetWindowTextW(trace.m_hWnd, old.c_str());
    AppendTraceText(L"new");
    // Of the 1500 old characters, 1023 are kept, followed by the new text.
    EXPECT_EQ(std::wstring(1023, L'o') + L"new", trace.Text());
}

TEST_F(SetupDataFromFile, WithoutATraceWindowNothingIsWritten) {
    // The ASSERT checks that no trace window is left over from another test.
    ASSERT_EQ(nullptr, g_hTraceWnd);
    AppendTraceText(L"dropped");
    Read("[Install]\nREGPATH=P1,HKEY_LOCAL_MACHINE\\A\nREGENTER=P1,V,\"x\"\n");
    // The lookup with the lower-case key and name still finds the value, so the read worked with
    // no window set.
    EXPECT_EQ(L"x", m_data.FindValue(L"a", L"v"));
}

// Rules that compare exactly or search anywhere, each shown by the answer of one lookup.
TEST_F(SetupDataFromFile, ReplacementClassificationAndPrefixRules) {
    struct Case {
        const char* what;
        const char* lines;
        const wchar_t* key;
        std::wstring expected;
    } cases[] = {
        {"a replacement needs the value name in the same letter case",
         "REGENTER=P1,\"V\",\"a\"\nREGENTER=P1,\"v\",\"b\"\n", L"A", L"a"},
        {"and the path id in the same letter case",
         "REGENTER=P1,\"V\",\"a\"\nREGENTER=p1,\"V\",\"b\"\n", L"A", L"a"},
        {"the same names replace the last entry",
         "REGENTER=P1,\"V\",\"a\"\nREGENTER=P1,\"V\",\"b\"\n", L"A", L"b"},
        {"a lower-case macro with more text is a string, taken literally",
         "REGENTER=P1,V,driverdir+\\x.dll\n", L"A", L"driverdir+\\x.dll"},
        {"a lower-case macro alone expands", "REGENTER=P1,V,driverdir\n", L"A", kDriverDir},
        {"a macro inside other text makes a string", "REGENTER=P1,V,mysystemdirs\n", L"A",
         L"mysystemdirs"},
        {"digits are a number, which a lookup does not give", "REGENTER=P1,V,12\n", L"A", L""},
        {"the machine prefix may stand anywhere in the key path",
         "REGPATH=P2,\"Key\\HKEY_LOCAL_MACHINE\\Software\\B\"\nREGENTER=P2,V,\"b\"\n",
         L"Software\\B", L"b"},
        {"but only in exactly that letter case",
         "REGPATH=P2,hkey_local_machine\\Software\\B\nREGENTER=P2,V,\"b\"\nREGENTER=P1,V,\"a\"\n",
         L"Software\\B", L""},
    };
    // For example, V=a followed by v=b gives a: the v line becomes a separate entry, because a
    // replacement needs the same case, and the lookup finds the earlier one.
    for (const Case& c : cases) {
        // Each case adds its lines after a P1 path for key A.
        Read(std::string("[Install]\nREGPATH=P1,HKEY_LOCAL_MACHINE\\A\n") + c.lines);
        EXPECT_EQ(c.expected, m_data.FindValue(c.key, L"V")) << c.what;
    }
}

// Numbers are cut to the signed 32-bit range: 99999999999 gives 2147483647, -99999999999 gives
// -2147483648, and the hexadecimal 0xFFFFFFFF also gives 2147483647; "12abc" stops at the letters
// and gives 12.
TEST_F(SetupDataFromFile, NumbersReadAsSigned32BitValues) {
    struct Case {
        const char* data;
        LONG expected;
    } cases[] = {
        {"3000", 3000},
        {"-7", -7},
        {"+7", 7},
        {"12abc", 12},
        {"abc", 0},
        {"0x1F", 31},
        {"0XfF", 255},
        {"0x-10", -16},
        {"0x", 0},
        {"0xG", 0},
        {"0x0x10", 16},
        {"99999999999", 2147483647},
        {"-99999999999", -2147483647 - 1},
        {"0xFFFFFFFF", 2147483647},
        {"2147483648", 2147483647},
        {"-2147483648", -2147483647 - 1},
    };
    for (const Case& c : cases) {
        Read(std::string("[Install]\nREGPATH=P1,HKEY_LOCAL_MACHINE\\A\nREGENTER=P1,V,") + c.data);
        // Every numeric line gives exactly one entry, whatever its text.
        ASSERT_EQ(1, m_data.m_EnterList.GetCount()) << c.data;
        auto* entry = static_cast<CRegEnterEntry*>(
            m_data.m_EnterList.GetAt(m_data.m_EnterList.GetHeadPosition()));
        EXPECT_EQ(static_cast<DWORD>(REG_DWORD), entry->m_dwType) << c.data;
        EXPECT_EQ(c.expected, entry->m_dwValue) << c.data;
        // A REG_DWORD entry never answers a lookup.
        EXPECT_EQ(L"", m_data.FindValue(L"A", L"V")) << c.data;
    }
}

// Random files of lines with known meaning: every lookup answers what an independent model of
// the rules says (the campaign in bench/ runs the same with many more files).
TEST_F(SetupDataFromFile, RandomFilesAnswerAsTheModelSays) {
    // A fixed seed makes every run build the same files; a failure prints the file text so it can
    // be reproduced.
    std::mt19937 rng(20261215);
    CScopedOsVersion xp(VER_PLATFORM_WIN32_NT, 5, 1);
    int answered = 0;
    for (int round = 0; round < 300; ++round) {
        CSetupDataCase file(rng, kDriverDir);
        Read(file.Text());
        for (int q = 0; q < 20; ++q) {
            std::wstring key, name;
            file.RandomQuestion(rng, key, name);
            std::wstring expected = file.Expected(key, name);
            // Only non-empty answers are counted, so the test cannot pass with both sides always
            // answering empty.
            answered += !expected.empty();
            ASSERT_EQ(expected, m_data.FindValue(key, name))
                << "round " << round << ", " << Narrow(key) << " " << Narrow(name) << " in\n"
                << file.Text();
        }
    }
    EXPECT_GT(answered, 300) << "the files must also give answers";
}

// Random files from valid lines, near-valid lines and byte noise: the reader must always end,
// and a lookup answers with a string that a line wrote for that value, or with nothing.
TEST_F(SetupDataFromFile, RandomFilesGiveDefinedAnswers) {
    std::mt19937 rng(20240611);
    // pick returns a number from 0 to n − 1.
    auto pick = [&](int n) { return static_cast<int>(rng() % static_cast<unsigned>(n)); };
    // Index 4, which kEnds does not have, is written as a NUL byte.
    const char* const kEnds[] = {"\r\n", "\n", "", "\r"};
    const char kNoise[] = {'\0', '\r', '\n', '"', ',', '=',    '/',    '[',    ']', ' ',
                           '\t', 'R',  'E',  'G', 'x', '\x80', '\xff', '\x85', '0', 'P'};
    // The empty tag leaves a trailing comma.
    const char* const kTags[] = {"WINNT", "WIN9X", "WIN2KLATER", "BUILD32", "BUILD64", "ALL", ""};
    CScopedOsVersion xp(VER_PLATFORM_WIN32_NT, 5, 1);
    int answered = 0;
    for (int round = 0; round < 150; ++round) {
        std::string text;
        struct LineValue {
            size_t end; // where the line that wrote it ends
            std::wstring name, value;
        };
        std::vector<LineValue> lineValues;
        std::map<std::wstring, std::set<std::wstring>> written; // value name -> strings
        // Each file has 1 to 60 lines.
        int lines = 1 + pick(60);
        for (int i = 0; i < lines; ++i) {
            std::string line;
            std::string id = "P" + std::to_string(pick(3));
            std::string name = "V" + std::to_string(pick(4));
            // The token is unique for each round and line, so any answer can be traced back to the
            // line that wrote it.
            std::string token = "t" + std::to_string(round) + "_" + std::to_string(i);
            std::wstring value;
            // In three of four files the first line is a section header; otherwise any kind of
            // line comes first.
            switch (i == 0 && pick(4) != 0 ? 0 : pick(20)) {
            case 0:
                // Headers are [Install] three times in four, otherwise [install] or [Other].
                line = pick(4) ? "[Install]" : (pick(2) ? "[install]" : "[Other]");
                break;
            case 1:
            case 2:
            case 3:
            case 4:
                line =
                    "REGPATH=" + id + ",\"HKEY_LOCAL_MACHINE\\K" + std::to_string(pick(3)) + "\"";
                break;
            case 5:
            case 6:
            case 7:
            case 8:
            case 9:
            case 10:
            case 11:
            case 12:
                // A tagged line may not apply, but its token still counts as written: the check
                // only asks that an answer came from some line for that name.
                line = "REGENTER=" + id + ",\"" + name + "\",\"" + token + "\"";
                if (pick(2))
                    line += std::string(",") + kTags[pick(7)];
                value.assign(token.begin(), token.end());
                break;
            case 13:
            case 14:
                line = "REGENTER=" + id + "," + name + ",DRIVERDIR+\\" + token;
                value = std::wstring(kDriverDir) + L"\\" + std::wstring(token.begin(), token.end());
                break;
            case 15:
                // A number gives no answer, so value stays empty and the line is treated like the
                // non-value lines.
                line = "REGENTER=" + id + "," + name + "," + std::to_string(pick(100000));
                break;
            default:
                for (int n = pick(120); n > 0; --n)
                    line += kNoise[pick(static_cast<int>(sizeof(kNoise)))];
                break;
            }
            // Other lines may be cut anywhere and may lack a line end, which joins the next
            // line to them: a value line can then be lost, but never read as another value.
            const bool valueLine = !value.empty();
            if (!valueLine && pick(10) == 0 && !line.empty())
                line.resize(pick(static_cast<int>(line.size())));
            text += line;
            // The other lines may end with any of the four ends or a NUL byte.
            int end = valueLine ? pick(2) : pick(5);
            text += end == 4 ? std::string(1, '\0') : kEnds[end];
            if (valueLine)
                lineValues.push_back({text.size(), std::wstring(name.begin(), name.end()), value});
        }
        // One file in eight is cut at a random length, which can be the whole text.
        if (pick(8) == 0)
            text.resize(pick(static_cast<int>(text.size()) + 1));
        // A value counts as written only if its whole line, end included, survived the cut.
        for (const LineValue& v : lineValues)
            if (v.end <= text.size())
                written[v.name].insert(v.value);
        Read(text);

        for (int q = 0; q < 30; ++q) {
            // Keys K0 to K3 are asked, and K3 is never defined; half the time the key starts with
            // a lower-case k.
            std::wstring key = L"K" + std::to_wstring(pick(4));
            if (pick(2))
                key[0] = L'k';
            // Names V0 to V4 are asked, and V4 is never written.
            std::wstring name = L"V" + std::to_wstring(pick(5));
            std::wstring answer = m_data.FindValue(key, name);
            if (answer.empty())
                continue;
            ++answered;
            // An answer must be one of the strings that a line wrote for that value name.
            EXPECT_EQ(1u, written[name].count(answer))
                << "round " << round << ": an answer that no line wrote for this value";
        }
        // The plain reader ends, too, and hands out only trimmed, non-empty lines.
        std::wstring path = m_dir.File(L"SETUP.DAT");
        CSetupDataFile file;
        if (file.Load(path)) {
            std::wstring line;
            size_t count = 0;
            while (file.ReadLine(line)) {
                // The count cannot exceed the number of bytes, so a reader that never ends fails
                // here.
                ASSERT_LE(++count, text.size());
                ASSERT_FALSE(line.empty());
                EXPECT_EQ(std::wstring::npos, line.find(L'\0'));
                EXPECT_FALSE(line.front() == L' ' || line.back() == L'\n');
            }
        }
    }
    // More than 200 non-empty answers must occur, so the membership check is actually tested.
    EXPECT_GT(answered, 200) << "the random files must also produce answers";
}

} // namespace
