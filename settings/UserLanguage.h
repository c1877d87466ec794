#pragma once
// The user's language, asked afresh at each call. Tests may put another language in place of
// the running one, since the choice must also be right for languages the machine does not run.
#include <windows.h>

// GetUserDefaultLangID, or the test language when one is set.
LANGID QueryUserLangId();

// Test seam: a language id to report instead of the real one; 0 restores the real query.
void SetUserLangIdOverride(LANGID langId);

// Sets the test language for the lifetime of the object.
class CScopedUserLangId {
public:
    explicit CScopedUserLangId(LANGID langId) { SetUserLangIdOverride(langId); }
    ~CScopedUserLangId() { SetUserLangIdOverride(0); }
    CScopedUserLangId(const CScopedUserLangId&) = delete;
    CScopedUserLangId& operator=(const CScopedUserLangId&) = delete;
};
