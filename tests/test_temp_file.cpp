// Parameter files on disk: written new, read whole, closed and deleted.
#include "common/TempFile.h"
#include "support/TestFiles.h"

#include <gtest/gtest.h>
#include <algorithm>
#include <cwchar>
#include <vector>
#include <string>

namespace {

// Windows file names ignore letter case, so paths are upper-cased before they are compared.
std::wstring Upper(std::wstring s) {
    for (WCHAR& ch : s)
        ch = static_cast<WCHAR>(towupper(ch));
    return s;
}

// The parameter files (N_S*.TMP) in the temporary folder.
std::vector<std::wstring> ParamFiles() {
    // This returns an empty list when nothing matches. The names are sorted, so two snapshots
    // compare equal whatever order the search returns them in.
    std::vector<std::wstring> names;
    WIN32_FIND_DATAW fd;
    HANDLE hFind = FindFirstFileW((TempFolder() + L"N_S*.TMP").c_str(), &fd);
    if (hFind == INVALID_HANDLE_VALUE)
        return names;
    do
        names.push_back(fd.cFileName);
    while (FindNextFileW(hFind, &fd));
    FindClose(hFind);
    std::sort(names.begin(), names.end());
    return names;
}

} // namespace

TEST(TempFile, WriteCreatesANewUniqueFileInTheTemporaryFolder) {
    // With its implicit terminator the array is 14 bytes, and all 14 are written.
    const char bytes[] = "/\0P\0 \0\"\0x\0\"\0\0";
    CTempFile first, second;
    DWORD written = 0;
    ASSERT_TRUE(first.Write(bytes, 14, &written));
    EXPECT_EQ(14u, written);
    ASSERT_TRUE(second.Write(bytes, 14, &written));
    // CTestFile removes both files at the end of the test, because a CTempFile never deletes its
    // file on destruction.
    CTestFile cleanFirst(first.m_pszPath.get()), cleanSecond(second.m_pszPath.get());
    std::wstring path = first.m_pszPath.get();
    // Two writes get different names, m_nPathLen equals the path's length, and the handle is
    // closed once the write ends.
    EXPECT_NE(path, std::wstring(second.m_pszPath.get()));
    EXPECT_EQ(wcslen(first.m_pszPath.get()), first.m_nPathLen);
    EXPECT_EQ(nullptr, first.m_hFile) << "closed after writing";
    const std::wstring folder = TempFolder();
    ASSERT_EQ(Upper(folder), Upper(path.substr(0, folder.size())));
    std::wstring name = Upper(path.substr(folder.size()));
    EXPECT_EQ(L"N_S", name.substr(0, 3)) << name;
    EXPECT_EQ(L".TMP", name.substr(name.size() - 4)) << name;
    // "N_S", up to four hex digits and ".TMP" make at most 3 + 4 + 4 = 11 characters.
    EXPECT_LE(name.size(), 3u + 4u + 4u) << "at most four hexadecimal digits";
    std::string got;
    ASSERT_TRUE(ReadBytes(path, got));
    EXPECT_EQ(std::string(bytes, 14), got);
}

// Zero length, null data and a null output each fail before any name is made. m_pszPath therefore
// stays null, and the folder listing is unchanged.
TEST(TempFile, WriteRefusesNothingToWrite) {
    const std::vector<std::wstring> before = ParamFiles();
    CTempFile file;
    DWORD written = 7;
    EXPECT_FALSE(file.Write("x", 0, &written));
    EXPECT_FALSE(file.Write(nullptr, 4, &written));
    EXPECT_FALSE(file.Write("abcd", 4, nullptr));
    EXPECT_EQ(nullptr, file.m_pszPath);
    EXPECT_EQ(before, ParamFiles()) << "no file was created";
}

// ReadAll reports the file length plus 2 and appends two zero bytes, so "abc" gives size 5 and an
// empty file gives 2. The returned pointer is the object's own m_pData. The path is stored and the
// handle closed.
TEST(TempFile, ReadAllAddsTwoZeroBytesAndOwnsTheData) {
    CTestDir dir;
    struct Case {
        const char* what;
        std::string bytes;
    } cases[] = {{"empty", ""}, {"odd", "abc"}, {"text", std::string("a\0b\0", 4)}};
    for (const Case& c : cases) {
        std::wstring path = dir.File(L"read.tmp");
        ASSERT_TRUE(WriteBytes(path, c.bytes));
        CTempFile file;
        const BYTE* data = nullptr;
        DWORD size = 0;
        ASSERT_EQ(1, file.ReadAll(path.c_str(), &data, &size)) << c.what;
        ASSERT_EQ(c.bytes.size() + 2, size) << c.what;
        EXPECT_EQ(size, file.m_cbData);
        EXPECT_EQ(file.m_pData.get(), data);
        EXPECT_EQ(c.bytes, std::string(reinterpret_cast<const char*>(data), c.bytes.size()));
        EXPECT_EQ(0, data[size - 2]);
        EXPECT_EQ(0, data[size - 1]);
        EXPECT_EQ(path, file.m_pszPath.get());
        EXPECT_EQ(path.size(), file.m_nPathLen);
        EXPECT_EQ(nullptr, file.m_hFile);
    }
    CTempFile file;
    // The outputs may be null and the read still happens. The last case's four bytes give m_cbData
    // 6.
    ASSERT_EQ(1, file.ReadAll(dir.File(L"read.tmp").c_str(), nullptr, nullptr))
        << "the outputs are optional";
    EXPECT_EQ(6u, file.m_cbData);
}

// Reading the file the object itself names: the path is copied before the object lets go of it.
TEST(TempFile, ReadAllOfItsOwnPathReadsThatFile) {
    CTempFile file;
    const char text[] = "/P \"own\"";
    DWORD written = 0;
    ASSERT_TRUE(file.Write(reinterpret_cast<const BYTE*>(text), sizeof(text) - 1, &written));
    const std::wstring path = file.m_pszPath.get();
    const BYTE* data = nullptr;
    DWORD size = 0;
    ASSERT_EQ(1, file.ReadAll(file.m_pszPath.get(), &data, &size));
    EXPECT_EQ(path, file.m_pszPath.get());
    // Reading the data as a C string works because of the appended zero bytes.
    EXPECT_EQ(std::string(text), std::string(reinterpret_cast<const char*>(data)));
    // sizeof(text) is 9, counting its terminator, for 8 bytes written; 8 + 2 = 10 = 9 + 1.
    EXPECT_EQ(sizeof(text) + 1, size);
    EXPECT_TRUE(file.Delete());
}

// A failed read clears the path, data and size left by the earlier successful one. A null path and
// a folder also fail.
TEST(TempFile, ReadAllFailsWithoutTouchingTheFile) {
    CTestDir dir;
    std::wstring path = dir.File(L"locked.tmp");
    ASSERT_TRUE(WriteBytes(path, "abc"));
    CTempFile file;
    ASSERT_EQ(1, file.ReadAll(path.c_str(), nullptr, nullptr));
    const BYTE* data = nullptr;
    DWORD size = 99;
    EXPECT_EQ(0, file.ReadAll(dir.File(L"missing.tmp").c_str(), &data, &size));
    EXPECT_EQ(nullptr, file.m_pszPath) << "an earlier read is reset";
    EXPECT_EQ(nullptr, file.m_pData);
    EXPECT_EQ(0u, file.m_cbData);
    EXPECT_EQ(0, file.ReadAll(nullptr, &data, &size));
    EXPECT_EQ(0, file.ReadAll(dir.Path().c_str(), &data, &size)) << "a folder";

    // Share mode 0 opens the file exclusively, so ReadAll cannot open it and returns 0. Afterwards
    // the contents must still be "abc".
    HANDLE hLock = CreateFileW(path.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING,
                               FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(INVALID_HANDLE_VALUE, hLock);
    EXPECT_EQ(0, file.ReadAll(path.c_str(), &data, &size));
    CloseHandle(hLock);
    std::string got;
    ASSERT_TRUE(ReadBytes(path, got));
    EXPECT_EQ("abc", got);
}

// Delete returns true when it removes the file, when the file is already gone and when no path is
// held. Reset clears the path and its length, and Close with no handle also succeeds.
TEST(TempFile, DeleteRemovesTheFileOnceAndDestructionKeepsIt) {
    std::wstring path;
    {
        CTempFile file;
        DWORD written = 0;
        ASSERT_TRUE(file.Write("ab", 2, &written));
        path = file.m_pszPath.get();
    }
    CTestFile cleanup(path);
    EXPECT_TRUE(PathExists(path)) << "destruction never deletes";
    CTempFile file;
    ASSERT_EQ(1, file.ReadAll(path.c_str(), nullptr, nullptr));
    EXPECT_TRUE(file.Delete());
    EXPECT_FALSE(PathExists(path));
    EXPECT_TRUE(file.Delete()) << "a file already gone";
    EXPECT_EQ(path, file.m_pszPath.get()) << "the path is kept";
    file.Reset();
    EXPECT_EQ(nullptr, file.m_pszPath);
    EXPECT_EQ(0u, file.m_nPathLen);
    EXPECT_TRUE(file.Delete()) << "no path";
    EXPECT_TRUE(file.Close()) << "no handle";
}

TEST(TempFile, MakeTempNameCreatesAnEmptyFile) {
    CTempFile file;
    ASSERT_TRUE(file.MakeTempName());
    CTestFile cleanup(file.m_pszPath.get());
    // got starts as "x", so the check shows that ReadBytes really read an empty file rather than
    // leaving the string alone.
    std::string got = "x";
    ASSERT_TRUE(ReadBytes(file.m_pszPath.get(), got));
    EXPECT_EQ("", got);
    EXPECT_EQ(nullptr, file.m_hFile);
}
