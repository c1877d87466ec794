#pragma once
// The driver-update entry's command: its parameter is a template whose "%s" names the
// driver-update program's folder.
#include <windows.h>
#include <string>

// Expands the first "%s" to the folder and "%%" to "%". Any other "%" sequence (a second "%s",
// "%d", "%n", a lone "%") is copied as it stands: the template comes from the driver's
// configuration and is never handed to a formatting function.
std::wstring ExpandDriverUpdateTemplate(const WCHAR* pszTemplate, const WCHAR* pszFolder);

// Cuts a command at its first "/": the program before it (trailing white space removed) and
// the arguments from it on; without a "/" all of it is the program.
void SplitDriverUpdateCommand(const std::wstring& strCommand, std::wstring* pProgram,
                              std::wstring* pArguments);

// Expands, splits and opens the program through the shell; the outcome is not looked at.
void RunDriverUpdate(const WCHAR* pszParam, const WCHAR* pszFolder);
