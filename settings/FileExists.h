#pragma once
// Whether a file or folder is there.
#include <windows.h>

// 1 when a file or folder of that name is found, else 0 (also for an empty name or one with
// wildcards, which would match other names).
int FileExists(const WCHAR* pszPath);
