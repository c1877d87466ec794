/*
 * Builds the driver's registry key path, and the same path ending in "\Menu", by appending the
 * driver name to a fixed base. A null name is treated as empty.
 */
#include "settings/DriverKey.h"

#include "common/StrUtil.h"

namespace {

const WCHAR kDriverKeyBase[] = L"Software\\NIVRO\\ORV3\\Driver\\";

} // namespace

BOOL FormatDriverKey(WCHAR* pszOut, size_t cchOut, const WCHAR* pszDriverName) {
    return SafeFormat(pszOut, cchOut, L"%ls%ls", kDriverKeyBase,
                      pszDriverName != nullptr ? pszDriverName : L"");
}

BOOL FormatMenuKey(WCHAR* pszOut, size_t cchOut, const WCHAR* pszDriverName) {
    return SafeFormat(pszOut, cchOut, L"%ls%ls\\Menu", kDriverKeyBase,
                      pszDriverName != nullptr ? pszDriverName : L"");
}
