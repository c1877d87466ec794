/*
 * Builds and launches the driver-update entry's command. The parameter template is expanded with
 * the folder, split at its first slash into program and arguments, and opened through the shell.
 */
#include "menu/DriverUpdateCommand.h"

#include "common/DbgLog.h"

#include <shellapi.h>

std::wstring ExpandDriverUpdateTemplate(const WCHAR* pszTemplate, const WCHAR* pszFolder) {
    std::wstring strOut;
    if (pszTemplate == nullptr)
        return strOut;
    bool fFolderUsed = false;
    for (const WCHAR* p = pszTemplate; *p != L'\0'; ++p) {
        // Reading p[1] stays in bounds because p[0] is not the terminator; a "%" at the very end
        // is copied as it is.
        if (p[0] == L'%' && p[1] == L'%') {
            strOut += L'%';
            ++p;
        } else if (p[0] == L'%' && p[1] == L's' && !fFolderUsed) {
            strOut += pszFolder != nullptr ? pszFolder : L"";
            fFolderUsed = true;
            ++p;
        } else {
            strOut += *p;
        }
    }
    return strOut;
}

void SplitDriverUpdateCommand(const std::wstring& strCommand, std::wstring* pProgram,
                              std::wstring* pArguments) {
    const size_t nSlash = strCommand.find(L'/');
    *pProgram = strCommand.substr(0, nSlash);
    *pArguments = nSlash == std::wstring::npos ? std::wstring() : strCommand.substr(nSlash);
    const size_t nEnd = pProgram->find_last_not_of(L" \t\r\n");
    // A command made only of white space leaves an empty program.
    pProgram->erase(nEnd == std::wstring::npos ? 0 : nEnd + 1);
}

void RunDriverUpdate(const WCHAR* pszParam, const WCHAR* pszFolder) {
    DbgLog(L"DriverUpdate(Unicode)");
    const std::wstring strCommand = ExpandDriverUpdateTemplate(pszParam, pszFolder);
    DbgLogStr(L"CmdLine", strCommand.c_str());
    std::wstring strProgram, strArguments;
    SplitDriverUpdateCommand(strCommand, &strProgram, &strArguments);
    DbgLogStr(L"Driver update exe", strProgram.c_str());
    DbgLogStr(L"Driver update param", strArguments.c_str());
    ShellExecuteW(nullptr, L"open", strProgram.c_str(), strArguments.c_str(), nullptr,
                  SW_SHOWNORMAL);
}
