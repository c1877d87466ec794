/*
 * Tests that CRedirectableRegistryKey sends create, open and close through a helper library only
 * while registry redirection is started on an NT 5 or later platform, and acts as a plain registry
 * key otherwise. Each test gets a uniquely named key under HKEY_CURRENT_USER that holds
 * Name=Value, plus a subkey New that does not exist yet. The recording of helper calls shows
 * create as ordinal 2, open as 4 and close as 7. ExpectPlainBehaviour is the shared check for
 * every unredirected case.
 */
#include "driverdata/OsVersion.h"
#include "settings/RedirectableRegistryKey.h"
#include "settings/RegistryRedirection.h"
#include "support/RegHelperCalls.h"
#include "support/TestNames.h"
#include "support/TestRegistry.h"

#include <gtest/gtest.h>

namespace {

// A test key with one value, the recording of the helper's calls, and the redirection ended
// after each test (the switch is process-wide).
class RedirectableKey : public ::testing::Test {
protected:
    // The unique name stops runs and tests from sharing a key; m_newKey names the subkey that the
    // create paths make.
    RedirectableKey()
        : m_key(HKEY_CURRENT_USER, L"Software\\TrayIconTest\\" + UniqueName(L"RedirKey")),
          m_newKey(m_key.Path() + L"\\New") {}
    void SetUp() override {
        ASSERT_TRUE(RegWriteString(HKEY_CURRENT_USER, m_key.Path(), L"Name", L"Value"));
    }
    void TearDown() override { EndRegistryRedirection(); }
    const WCHAR* Existing() const { return m_key.Path().c_str(); }
    const WCHAR* New() const { return m_newKey.c_str(); }

    // Opens, creates and reads through key objects the way a plain key does.
    void ExpectPlainBehaviour() {
        {
            // With FALSE and a mask of 0 the constructor opens with KEY_READ; with TRUE and 0, as
            // below, it creates with KEY_ALL_ACCESS.
            CRedirectableRegistryKey key(HKEY_CURRENT_USER, Existing(), FALSE, 0);
            EXPECT_EQ(1, key.m_bOpen);
            EXPECT_EQ(static_cast<REGSAM>(KEY_READ), key.m_samDesired);
            EXPECT_EQ(L"Value", key.QueryString(L"Name", L"default", 0));
        }
        {
            CRedirectableRegistryKey key(HKEY_CURRENT_USER, New(), TRUE, 0);
            EXPECT_EQ(1, key.m_bOpen);
            EXPECT_EQ(static_cast<REGSAM>(KEY_ALL_ACCESS), key.m_samDesired);
            // The constructor has already created New, so Create on the open object returns 0 for
            // an existing key and still leaves the object open.
            EXPECT_EQ(0, key.Create(HKEY_CURRENT_USER, New(), KEY_READ)) << "exists now";
            EXPECT_EQ(1, key.m_bOpen);
        }
        EXPECT_TRUE(RegKeyExists(HKEY_CURRENT_USER, m_newKey));
        EXPECT_TRUE(m_calls.Calls().empty()) << "nothing goes to the helper library";
    }

    CTestRegKey m_key;
    std::wstring m_newKey;
    CRegHelperRecording m_calls;
};

} // namespace

TEST_F(RedirectableKey, WithoutRedirectionItIsAPlainKey) {
    ExpectPlainBehaviour();
}

TEST_F(RedirectableKey, OnPlatformsBeforeNt5ItIsAPlainKey) {
    // When the platform reports NT 4.0, StartRegistryRedirection returns 0, the helper path is
    // ignored and keys stay plain.
    CScopedOsVersion os(VER_PLATFORM_WIN32_NT, 4, 0);
    ASSERT_EQ(0, StartRegistryRedirection(REDIRECT_BY_LIBRARY, RegHelperPath().c_str()));
    ExpectPlainBehaviour();
}

TEST_F(RedirectableKey, AfterTheEndItIsAPlainKeyAgain) {
    ASSERT_EQ(1, StartRegistryRedirection(REDIRECT_BY_LIBRARY, RegHelperPath().c_str()));
    EndRegistryRedirection();
    // Ending redirection must unload the helper, so its module handle can no longer be found.
    EXPECT_EQ(nullptr, GetModuleHandleW(RegHelperPath().c_str()));
    ExpectPlainBehaviour();
}

TEST_F(RedirectableKey, WhileRedirectedCreateOpenAndCloseGoThroughTheHelper) {
    ASSERT_EQ(1, StartRegistryRedirection(REDIRECT_BY_LIBRARY, RegHelperPath().c_str()));
    HKEY hCreated = nullptr, hOpened = nullptr;
    {
        CRedirectableRegistryKey key(HKEY_CURRENT_USER, New(), TRUE, 0);
        EXPECT_EQ(1, key.m_bOpen);
        hCreated = key.m_hKey;
        // Create on an object that is already open first closes its handle through the helper
        // (call 1). It then creates again with KEY_WRITE, and the object keeps that as its mask.
        EXPECT_EQ(0, key.Create(HKEY_CURRENT_USER, New(), KEY_WRITE)) << "exists now";
        EXPECT_EQ(static_cast<REGSAM>(KEY_WRITE), key.m_samDesired);
    }
    {
        CRedirectableRegistryKey key(HKEY_CURRENT_USER, Existing(), FALSE, 0);
        EXPECT_EQ(1, key.m_bOpen);
        hOpened = key.m_hKey;
        EXPECT_EQ(L"Value", key.QueryString(L"Name", L"default", 0)) << "read on its handle";
        key.Close();
        EXPECT_EQ(0, key.m_bOpen);
        EXPECT_EQ(nullptr, key.m_hKey);
    }
    {
        // An open that fails still reaches the helper and is recorded with its status, and the
        // object stays closed.
        CRedirectableRegistryKey key(HKEY_CURRENT_USER, L"Software\\No Such Key 4711", FALSE,
                                     KEY_QUERY_VALUE);
        EXPECT_EQ(0, key.m_bOpen);
    }
    EXPECT_TRUE(RegKeyExists(HKEY_CURRENT_USER, m_newKey));

    auto calls = m_calls.Calls();
    ASSERT_EQ(7u, calls.size())
        << "create, close, create (the first handle is closed first), close, open, close, "
           "failed open";
    // The create is recorded with root, subkey, reserved 0, no class, non-volatile options,
    // KEY_ALL_ACCESS, no security attributes and a disposition of new. It returns the handle that
    // the object then holds.
    EXPECT_EQ(2, calls[0].ordinal);
    EXPECT_EQ(HKEY_CURRENT_USER, calls[0].Key("root"));
    EXPECT_EQ(m_newKey, calls[0].Text("subkey"));
    EXPECT_EQ(0u, calls[0].Number("reserved"));
    EXPECT_FALSE(calls[0].Has("class"));
    EXPECT_EQ(static_cast<ULONG_PTR>(REG_OPTION_NON_VOLATILE), calls[0].Number("options"));
    EXPECT_EQ(static_cast<ULONG_PTR>(KEY_ALL_ACCESS), calls[0].Number("sam"));
    EXPECT_EQ(0u, calls[0].Number("security"));
    EXPECT_EQ(static_cast<ULONG_PTR>(REG_CREATED_NEW_KEY), calls[0].Number("disposition"));
    EXPECT_EQ(hCreated, calls[0].Key("key"));
    EXPECT_EQ(7, calls[1].ordinal);
    EXPECT_EQ(hCreated, calls[1].Key("key")) << "the first handle is not lost";
    EXPECT_EQ(2, calls[2].ordinal);
    EXPECT_EQ(static_cast<ULONG_PTR>(KEY_WRITE), calls[2].Number("sam"));
    EXPECT_EQ(static_cast<ULONG_PTR>(REG_OPENED_EXISTING_KEY), calls[2].Number("disposition"));
    EXPECT_EQ(7, calls[3].ordinal);
    EXPECT_EQ(calls[2].Key("key"), calls[3].Key("key")) << "the handle of the second create";
    EXPECT_EQ(4, calls[4].ordinal);
    EXPECT_EQ(m_key.Path(), calls[4].Text("subkey"));
    EXPECT_EQ(0u, calls[4].Number("options"));
    EXPECT_EQ(static_cast<ULONG_PTR>(KEY_READ), calls[4].Number("sam"));
    EXPECT_EQ(hOpened, calls[4].Key("key"));
    EXPECT_EQ(7, calls[5].ordinal);
    EXPECT_EQ(hOpened, calls[5].Key("key"));
    EXPECT_EQ(4, calls[6].ordinal);
    EXPECT_EQ(static_cast<ULONG_PTR>(KEY_QUERY_VALUE), calls[6].Number("sam"));
    EXPECT_EQ(static_cast<ULONG_PTR>(ERROR_FILE_NOT_FOUND), calls[6].Number("status"));
}

// A key opened before redirection starts is still closed through the helper once redirection is
// on, because each call checks the switch when it runs. The plain handle therefore shows up in the
// close call.
TEST_F(RedirectableKey, EachCallFollowsTheStateOfTheMoment) {
    CRedirectableRegistryKey key(HKEY_CURRENT_USER, Existing(), FALSE, 0);
    ASSERT_EQ(1, key.m_bOpen);
    HKEY hPlain = key.m_hKey;
    ASSERT_EQ(1, StartRegistryRedirection(REDIRECT_BY_LIBRARY, RegHelperPath().c_str()));
    key.Close();
    // Create returns 1 because New does not exist yet, and unlike the constructor it does not
    // replace a mask of 0 with a default.
    EXPECT_EQ(1, key.Create(HKEY_CURRENT_USER, New(), 0));
    auto calls = m_calls.Calls();
    ASSERT_EQ(2u, calls.size());
    EXPECT_EQ(7, calls[0].ordinal);
    EXPECT_EQ(hPlain, calls[0].Key("key"));
    EXPECT_EQ(2, calls[1].ordinal);
    EXPECT_EQ(0u, calls[1].Number("sam")) << "Create passes its mask unchanged";
}

TEST_F(RedirectableKey, AHelperWithoutOrdinal9OpensNothing) {
    // With a helper that lacks ordinal 9, the start still reports 1. Neither create nor open
    // succeeds, nothing is recorded, no key is made and QueryString falls back to its default.
    ASSERT_EQ(1, StartRegistryRedirection(REDIRECT_BY_LIBRARY, RegHelperNo9Path().c_str()));
    CRedirectableRegistryKey created(HKEY_CURRENT_USER, New(), TRUE, 0);
    EXPECT_EQ(0, created.m_bOpen);
    EXPECT_EQ(nullptr, created.m_hKey);
    CRedirectableRegistryKey opened(HKEY_CURRENT_USER, Existing(), FALSE, 0);
    EXPECT_EQ(0, opened.m_bOpen);
    EXPECT_EQ(L"default", opened.QueryString(L"Name", L"default", 0));
    EXPECT_FALSE(RegKeyExists(HKEY_CURRENT_USER, m_newKey));
    EXPECT_TRUE(m_calls.Calls().empty());
}

TEST_F(RedirectableKey, AHelperWithoutOrdinal20CannotCloseButTheObjectLetsGo) {
    // Without ordinal 20 the close never reaches the library, yet Close still clears the open flag
    // and the handle. The final RegCloseKey shows the handle stayed valid, and it also releases
    // that handle.
    ASSERT_EQ(1, StartRegistryRedirection(REDIRECT_BY_LIBRARY, RegHelperNo20Path().c_str()));
    HKEY hKey = nullptr;
    {
        CRedirectableRegistryKey key(HKEY_CURRENT_USER, New(), TRUE, 0);
        EXPECT_EQ(1, key.m_bOpen);
        hKey = key.m_hKey;
        key.Close();
        EXPECT_EQ(0, key.m_bOpen);
        EXPECT_EQ(nullptr, key.m_hKey);
    }
    auto calls = m_calls.Calls();
    ASSERT_EQ(1u, calls.size()) << "only the create reached the library";
    EXPECT_EQ(2, calls[0].ordinal);
    EXPECT_EQ(ERROR_SUCCESS, RegCloseKey(hKey)) << "the handle was left open";
}
