// The product's stand-ins used by the demo must do what the program will rely on: the resource
// libraries carry the tray popup and entry texts, and the status-window program records how it
// was started.
#include "support/TestFiles.h"
#include "support/TestNames.h"
#include "support/TestProcess.h"

#include <gtest/gtest.h>
#include <string>

// Each case pairs a language's resource library with the text it must give for string 920; apart
// from that text, both libraries are checked the same way.
TEST(ResourceLibraries, CarryThePopupMenuAndEntryTextsAndPicturesPerLanguage) {
    struct Case {
        const wchar_t* file;
        const wchar_t* entry920;
    } cases[] = {{L"NVRES409.DLL", L"Nozzle Check"}, {L"NVRES411.DLL", L"Nozzle Check (ja)"}};
    for (const Case& c : cases) {
        HMODULE h = LoadLibraryW((ModuleDir() + c.file).c_str());
        ASSERT_NE(nullptr, h) << c.file;
        // Menu 801 holds the tray popup as its first submenu, and that popup's first two items
        // must carry the command ids 900 and 901 in that order.
        HMENU hMenu = LoadMenuW(h, MAKEINTRESOURCEW(801));
        ASSERT_NE(nullptr, hMenu);
        HMENU hPopup = GetSubMenu(hMenu, 0);
        ASSERT_NE(nullptr, hPopup);
        EXPECT_EQ(900u, GetMenuItemID(hPopup, 0));
        EXPECT_EQ(901u, GetMenuItemID(hPopup, 1));
        // Destroying the top menu also destroys the popup that GetSubMenu returned from it, so the
        // popup is not freed separately.
        DestroyMenu(hMenu);
        WCHAR text[260] = L"";
        EXPECT_LT(0, LoadStringW(h, 920, text, 260));
        EXPECT_STREQ(c.entry920, text);
        // Every id from 920 through 998 needs both a string and a bitmap; LoadStringW returns a
        // character count, so 0 means the string is absent, and bitmaps must be 16 pixels high
        // except 998 at 32.
        for (int id = 920; id <= 998; ++id) {
            EXPECT_LT(0, LoadStringW(h, id, text, 260)) << id;
            HBITMAP hBitmap = LoadBitmapW(h, MAKEINTRESOURCEW(id));
            ASSERT_NE(nullptr, hBitmap) << id;
            BITMAP bm = {};
            GetObjectW(hBitmap, sizeof(bm), &bm);
            EXPECT_EQ(id == 998 ? 32 : 16, bm.bmHeight) << "998 is taller than an item";
            DeleteObject(hBitmap);
        }
        EXPECT_EQ(0, LoadStringW(h, 999, text, 260)) << "no entry uses 999";
        FreeLibrary(h);
    }
}

TEST(StatusWindowProgram, RecordsItsCommandLineAndParameterFile) {
    CTestDir dir;
    const std::wstring log = dir.File(L"calls.txt");
    const std::wstring param = dir.File(L"N_S1.TMP");
    // The log compared below expects a NUL after /E, so the file written here must end with one.
    ASSERT_TRUE(WriteUtf16(param, L"/P5 \"Prn 1\"\n/E", true));
    ChildOptions options;
    options.env.push_back({L"STATUSWIN_CALL_LOG", log});
    const std::wstring args = L"/FU \"" + param + L"\"";
    ChildResult result = RunChild(ModuleDir() + L"N_S20RN1.EXE", args, options);
    ASSERT_TRUE(result.finished);
    EXPECT_EQ(0u, result.exitCode);
    std::string bytes;
    ASSERT_TRUE(ReadBytes(log, bytes));
    // The log is UTF-16 read as raw bytes, and halving the byte count drops any odd trailing byte.
    std::wstring text(reinterpret_cast<const wchar_t*>(bytes.data()), bytes.size() / 2);
    // The expected log is cmdline= and the quoted program path, a space and the arguments as
    // passed, a newline, then file= and the parameter file's contents, followed by a final
    // newline.
    EXPECT_EQ(L"cmdline=\"" + ModuleDir() + L"N_S20RN1.EXE\" " + args +
                  L"\nfile=/P5 \"Prn 1\"\n/E" + std::wstring(1, L'\0') + L"\n",
              text)
        << "every byte of the file, its terminating NUL included";
}
