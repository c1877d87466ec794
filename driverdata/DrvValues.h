#pragma once
// The value services of the driver information: directory macros and platform tags.
#include <windows.h>
#include <string>

// Expands "DRIVERDIR" and "SYSTEMDIR" in a setup data value and unquotes a literal.
std::wstring ExpandDirMacro(const std::wstring& strValue, const std::wstring& strDriverDir);
// The same into strOut, whose storage a reader of many values reuses.
void ExpandDirMacro(const std::wstring& strValue, const std::wstring& strDriverDir,
                    std::wstring& strOut);

// 1 when the platform tag is true for the running platform, else 0.
int MatchOsTag(const std::wstring& strTag);
// The same for a platform already asked for (a reader of many lines asks once).
int MatchOsTag(const std::wstring& strTag, const OSVERSIONINFOW& version);
