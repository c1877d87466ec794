#pragma once
// Unique names, so that test programs running at the same time never share a printer or key.
#include <string>

// Returns prefix followed by the process id and a per-process counter, e.g. "Drv-1A4-3".
std::wstring UniqueName(const std::wstring& prefix);

// Folder of the running program (build/bin when run from the build tree), with a trailing backslash.
std::wstring ModuleDir();
