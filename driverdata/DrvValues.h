#pragma once
// The value services of the driver information: directory macros and platform tags.
#include <string>

// Expands "DRIVERDIR" and "SYSTEMDIR" in a setup data value and unquotes a literal.
std::wstring ExpandDirMacro(const std::wstring& strValue, const std::wstring& strDriverDir);

// 1 when the platform tag is true for the running platform, else 0.
int MatchOsTag(const std::wstring& strTag);
