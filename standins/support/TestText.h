#pragma once
// Text conversions for comparing the program's wide strings with narrow log lines.
#include <string>

// ASCII text narrowed code unit by code unit; anything else becomes '?'.
std::string Narrow(const std::wstring& text);
