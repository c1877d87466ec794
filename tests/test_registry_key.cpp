// Registry key objects on real keys below HKEY_CURRENT_USER.
#include "settings/RegistryKey.h"
#include "support/TestNames.h"
#include "support/TestRegistry.h"

#include <gtest/gtest.h>
#include <string>

class RegistryKey : public ::testing::Test {
protected:
    // Each test gets its own key under Software\NIVRO\TrayTest, named uniquely so that tests never
    // see each other's values.
    RegistryKey() : m_key(HKEY_CURRENT_USER, L"Software\\NIVRO\\TrayTest\\" + UniqueName(L"Key")) {}
    const WCHAR* Path() const { return m_key.Path().c_str(); }
    CTestRegKey m_key;
};

// Create returns true only for a key it newly made, while the constructor with TRUE opens an
// existing key as readily as it creates a new one.
TEST_F(RegistryKey, CreateOpensExistingKeysButReportsOnlyNewOnes) {
    const std::wstring sub = m_key.Path() + L"\\Sub";
    CRegistryKey created(HKEY_CURRENT_USER, sub.c_str(), TRUE, 0);
    EXPECT_EQ(1, created.m_bOpen);
    EXPECT_EQ(static_cast<REGSAM>(KEY_ALL_ACCESS), created.m_samDesired);
    EXPECT_TRUE(RegKeyExists(HKEY_CURRENT_USER, sub));

    CRegistryKey again(HKEY_CURRENT_USER, sub.c_str(), TRUE, 0);
    EXPECT_EQ(1, again.m_bOpen) << "an existing key opens";
    // A default-constructed object starts closed, so this Create opens the existing Sub with the
    // mask given and returns false because Sub is not new.
    CRegistryKey key;
    EXPECT_FALSE(key.Create(HKEY_CURRENT_USER, sub.c_str(), KEY_READ)) << "but is not new";
    EXPECT_EQ(1, key.m_bOpen);
    EXPECT_EQ(static_cast<REGSAM>(KEY_READ), key.m_samDesired);
    key.Close();
    EXPECT_TRUE(key.Create(HKEY_CURRENT_USER, (sub + L"\\New").c_str(), KEY_ALL_ACCESS));
}

TEST_F(RegistryKey, OpenUsesReadAccessByDefaultAndFailsOnMissingKeys) {
    CRegistryKey reader(HKEY_CURRENT_USER, Path(), FALSE, 0);
    EXPECT_EQ(1, reader.m_bOpen);
    EXPECT_EQ(static_cast<REGSAM>(KEY_READ), reader.m_samDesired);
    // The key is open, but only with KEY_READ, so DeleteValue reports false.
    EXPECT_FALSE(reader.DeleteValue(L"x")) << "read access cannot delete";

    const std::wstring missing = m_key.Path() + L"\\Missing";
    CRegistryKey absent(HKEY_CURRENT_USER, missing.c_str(), FALSE, 0);
    EXPECT_EQ(0, absent.m_bOpen);
    EXPECT_EQ(nullptr, absent.m_hKey);
    EXPECT_FALSE(RegKeyExists(HKEY_CURRENT_USER, missing)) << "open never creates";

    CRegistryKey key;
    EXPECT_EQ(0, key.m_bOpen);
    // Open with a mask of 0 also substitutes KEY_READ.
    EXPECT_TRUE(key.Open(HKEY_CURRENT_USER, Path(), 0));
    EXPECT_EQ(static_cast<REGSAM>(KEY_READ), key.m_samDesired);
    key.Close();
    EXPECT_EQ(0, key.m_bOpen);
    EXPECT_EQ(nullptr, key.m_hKey);
    key.Close();
    EXPECT_EQ(0, key.m_bOpen) << "closing twice is harmless";
}

TEST_F(RegistryKey, QueryStringHonoursTheSizeLimitAndMissingTerminators) {
    const std::wstring long150(150, L'x'); // 302 bytes with its terminator
    ASSERT_TRUE(RegWriteString(HKEY_CURRENT_USER, m_key.Path(), L"Long", long150));
    ASSERT_TRUE(RegWriteString(HKEY_CURRENT_USER, m_key.Path(), L"Short", L"abc"));
    ASSERT_TRUE(RegWriteString(HKEY_CURRENT_USER, m_key.Path(), L"Empty", L""));
    const WCHAR raw[] = {L'r', L'a', L'w'};
    ASSERT_TRUE(RegWriteRaw(HKEY_CURRENT_USER, m_key.Path(), L"NoNul", REG_BINARY, raw, 6));
    ASSERT_TRUE(RegWriteDword(HKEY_CURRENT_USER, m_key.Path(), L"Number", 0x00410042));

    CRegistryKey key(HKEY_CURRENT_USER, Path(), FALSE, 0);
    ASSERT_EQ(1, key.m_bOpen);
    // The size is the most bytes accepted, terminator included, and 0 means no limit. Long needs
    // 302 bytes, so 260 gives the default and 302 gives the text; abc needs 8, so 4 gives the
    // default.
    struct Case {
        const WCHAR* name;
        DWORD size;
        std::wstring expected;
    } cases[] = {
        {L"Long", 260, L"def"},    {L"Long", 0, long150}, {L"Long", 302, long150},
        {L"Short", 260, L"abc"},   {L"Short", 0, L"abc"}, {L"Short", 4, L"def"},
        {L"NoNul", 0, L"raw"},     {L"NoNul", 6, L"raw"}, {L"Missing", 0, L"def"},
        {L"Missing", 260, L"def"}, {L"Empty", 260, L""},  {L"Number", 0, L"BA"},
    };
    // NoNul has 6 bytes and no terminator but still reads as raw. A missing value gives the
    // default at any size, and an empty string reads empty rather than as the default. The DWORD's
    // little-endian bytes 42 00 41 00 read as the two characters BA.
    for (const Case& c : cases)
        EXPECT_EQ(c.expected, key.QueryString(c.name, L"def", c.size))
            << c.name << " size " << c.size;
    key.Close();
    EXPECT_EQ(L"def", key.QueryString(L"Short", L"def", 0)) << "closed key";
}

// An odd byte count: the last byte is half a character, which the block must hold whole along
// with a terminator. Heap blocks of the size the read needs are left dirty first, as a busy heap
// leaves them.
TEST_F(RegistryKey, QueryStringOfAnOddByteCountEndsWithinItsBlock) {
    // Fifty 'a' characters in UTF-16 plus the single byte c make 101 bytes; with a zero high byte
    // added, that byte becomes the 51st character, c.
    std::string odd;
    for (int i = 0; i < 50; ++i)
        odd += std::string("a\0", 2);
    odd += "c"; // 101 bytes: 50 characters and the low byte of a 51st
    const std::wstring expected = std::wstring(50, L'a') + L"c";
    ASSERT_TRUE(RegWriteRaw(HKEY_CURRENT_USER, m_key.Path(), L"Odd", REG_BINARY, odd.data(),
                            static_cast<DWORD>(odd.size())));
    CRegistryKey key(HKEY_CURRENT_USER, Path(), FALSE, 0);
    ASSERT_EQ(1, key.m_bOpen);
    // Limits of 0, 101 and 103 all admit the 101-byte value. Before each read, freed 104-byte
    // blocks are filled with 0xEE, so a result not terminated inside its own block would show
    // stray characters.
    for (DWORD size : {0u, 101u, 103u}) {
        for (int i = 0; i < 16; ++i) {
            void* p = HeapAlloc(GetProcessHeap(), 0, 104);
            ASSERT_NE(nullptr, p);
            FillMemory(p, 104, 0xEE);
            HeapFree(GetProcessHeap(), 0, p);
        }
        EXPECT_EQ(expected, key.QueryString(L"Odd", L"def", size)) << "size " << size;
    }
    // A limit of 100 is one byte short of the 101-byte value, so the default comes back.
    EXPECT_EQ(L"def", key.QueryString(L"Odd", L"def", 100)) << "larger than the size given";
    EXPECT_EQ(expected, key.QueryString(L"Odd", L"def", 0xFFFFFFFFu))
        << "a size near 4 GB accepts the value and allocates only what it holds";
}

// All three name=data pairs are gathered and searched, so the test does not depend on the order
// values come back in. Big's 200 characters take 402 bytes, which is over the 256-byte limit, so
// its data reads empty.
TEST_F(RegistryKey, EnumValueWalksValuesAndStopsAtTheEnd) {
    ASSERT_TRUE(RegWriteString(HKEY_CURRENT_USER, m_key.Path(), L"First", L"one"));
    ASSERT_TRUE(RegWriteString(HKEY_CURRENT_USER, m_key.Path(), L"Second", L"two"));
    ASSERT_TRUE(RegWriteString(HKEY_CURRENT_USER, m_key.Path(), L"Big", std::wstring(200, L'b')));
    CRegistryKey key(HKEY_CURRENT_USER, Path(), FALSE, 0);
    ASSERT_EQ(1, key.m_bOpen);
    std::wstring name = L"before";
    std::wstring seen;
    for (DWORD index = 0; index < 3; ++index) {
        std::wstring data = key.EnumValue(index, name);
        seen += L"[" + name + L"=" + data + L"]";
    }
    EXPECT_NE(std::wstring::npos, seen.find(L"[First=one]")) << seen;
    EXPECT_NE(std::wstring::npos, seen.find(L"[Second=two]")) << seen;
    EXPECT_NE(std::wstring::npos, seen.find(L"=]")) << "data over 256 bytes reads empty: " << seen;
    name = L"kept";
    // Index 3 is past the last of the three values, so EnumValue returns empty and leaves name
    // alone, just as it does on a closed key.
    EXPECT_EQ(L"", key.EnumValue(3, name));
    EXPECT_EQ(L"kept", name) << "past the last value the name is untouched";
    key.Close();
    EXPECT_EQ(L"", key.EnumValue(0, name));
    EXPECT_EQ(L"kept", name);
}

// DeleteValue succeeds once, fails for a value that is already gone, and fails on a closed key
// without touching the value.
TEST_F(RegistryKey, DeleteValueNeedsAnOpenKeyAndAnExistingValue) {
    ASSERT_TRUE(RegWriteString(HKEY_CURRENT_USER, m_key.Path(), L"Gone", L"x"));
    CRegistryKey key(HKEY_CURRENT_USER, Path(), TRUE, 0);
    EXPECT_TRUE(key.DeleteValue(L"Gone"));
    EXPECT_FALSE(RegValueExists(HKEY_CURRENT_USER, m_key.Path(), L"Gone"));
    EXPECT_FALSE(key.DeleteValue(L"Gone"));
    key.Close();
    ASSERT_TRUE(RegWriteString(HKEY_CURRENT_USER, m_key.Path(), L"Stays", L"x"));
    EXPECT_FALSE(key.DeleteValue(L"Stays"));
    EXPECT_TRUE(RegValueExists(HKEY_CURRENT_USER, m_key.Path(), L"Stays"));
}
