// TrayIcon.exe as a vendor ships it: version information and an application manifest.
#include "support/TestNames.h"

#include <gtest/gtest.h>
#include <windows.h>
#include <string>

namespace {

// The bytes of a resource of TrayIcon.exe, loaded as data; empty when it has none.
std::string ResourceBytes(LPCWSTR type, WORD id) {
    // Loaded as a data file from the test binary's folder, so none of its code runs and only its
    // resources are read.
    HMODULE h =
        LoadLibraryExW((ModuleDir() + L"TrayIcon.exe").c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE);
    if (h == nullptr)
        return std::string();
    std::string bytes;
    HRSRC hRes = FindResourceW(h, MAKEINTRESOURCEW(id), type);
    HGLOBAL hData = hRes != nullptr ? LoadResource(h, hRes) : nullptr;
    // Each step gives null on failure, so a missing resource ends in an empty string; the bytes
    // are copied out before FreeLibrary unmaps them.
    const char* p = hData != nullptr ? static_cast<const char*>(LockResource(hData)) : nullptr;
    if (p != nullptr)
        bytes.assign(p, SizeofResource(h, hRes));
    FreeLibrary(h);
    return bytes;
}

// The version block's string value: its UTF-16 name, padding, then its UTF-16 text.
std::wstring VersionString(const std::string& block, const std::wstring& name) {
    // The block is viewed as UTF-16 units, and an odd trailing byte is dropped.
    std::wstring text(reinterpret_cast<const wchar_t*>(block.data()), block.size() / 2);
    // Searching for the name with its terminating NUL keeps a key that merely begins with the name
    // from matching.
    size_t at = text.find(name + L'\0');
    if (at == std::wstring::npos)
        return std::wstring();
    // Skips the NUL padding after the name; the value then runs up to its own NUL, because the
    // string is built from a C string.
    size_t value = text.find_first_not_of(L'\0', at + name.size());
    return value == std::wstring::npos ? std::wstring() : std::wstring(text.c_str() + value);
}

} // namespace

TEST(TrayIconResources, CarryVersionInformationOfTheVendor) {
    const std::string block = ResourceBytes(MAKEINTRESOURCEW(16), 1); // RT_VERSION
    ASSERT_FALSE(block.empty());
    // The fixed file info is found by its signature instead of by walking the block's headers.
    size_t fixed = block.find(std::string("\xBD\x04\xEF\xFE", 4));
    ASSERT_NE(std::string::npos, fixed) << "VS_FIXEDFILEINFO";
    VS_FIXEDFILEINFO info;
    memcpy(&info, block.data() + fixed, sizeof(info));
    EXPECT_EQ(0x00030000u, info.dwFileVersionMS);
    EXPECT_EQ(0x00030000u, info.dwProductVersionMS);
    EXPECT_EQ(static_cast<DWORD>(VFT_APP), info.dwFileType);
    EXPECT_EQ(L"NIVRO", VersionString(block, L"CompanyName"));
    EXPECT_EQ(L"3.0.0.0", VersionString(block, L"FileVersion"));
    EXPECT_EQ(L"3.0.0.0", VersionString(block, L"ProductVersion"));
    EXPECT_FALSE(VersionString(block, L"FileDescription").empty());
}

TEST(TrayIconResources, CarryAnApplicationManifest) {
    const std::string manifest = ResourceBytes(MAKEINTRESOURCEW(24), 1); // RT_MANIFEST
    ASSERT_FALSE(manifest.empty());
    for (const char* part : {"level=\"asInvoker\"", "name=\"Microsoft.Windows.Common-Controls\"",
                             "version=\"6.0.0.0\"", "<dpiAware", "<dpiAwareness"})
        EXPECT_NE(std::string::npos, manifest.find(part)) << part;
}
