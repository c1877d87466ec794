/*
 * Checks one exact path with FindFirstFileW. Wildcards are rejected first, and the search handle
 * is closed at once.
 */
#include "settings/FileExists.h"

#include <cwchar>

int FileExists(const WCHAR* pszPath) {
    if (pszPath == nullptr || pszPath[0] == L'\0' || wcspbrk(pszPath, L"*?") != nullptr)
        return 0;
    WIN32_FIND_DATAW data;
    HANDLE hFind = FindFirstFileW(pszPath, &data);
    if (hFind == INVALID_HANDLE_VALUE)
        return 0;
    FindClose(hFind);
    return 1;
}
