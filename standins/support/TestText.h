#pragma once
// Text helpers for tests: narrowing for log lines and files, quoting for command lines.
#include <string>

// ASCII text narrowed code unit by code unit; anything else becomes '?'.
std::string Narrow(const std::wstring& text);

// The text between double quotes, as command lines and parameter files carry it.
std::wstring Quoted(const std::wstring& text);

// The text's UTF-16 code units with the terminating NUL, as bytes (a parameter file's contents).
std::string Utf16Bytes(const std::wstring& text);
