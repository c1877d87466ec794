/*
 * Returns the test language when one is set, otherwise the running user's default language.
 */
#include "settings/UserLanguage.h"

#include <atomic>

namespace {

std::atomic<LANGID> g_langOverride{0};

} // namespace

LANGID QueryUserLangId() {
    LANGID langId = g_langOverride;
    return langId != 0 ? langId : GetUserDefaultLangID();
}

void SetUserLangIdOverride(LANGID langId) {
    g_langOverride = langId;
}
