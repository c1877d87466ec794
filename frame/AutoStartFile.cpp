/*
 * Finds the parameter file that an auto-start command line names and deletes it, leaving the
 * registry value in place. A missing key, value, option, quote pair or file ends the work without
 * an error.
 */
#include "frame/AutoStartFile.h"

#include "common/DbgLog.h"
#include "settings/RegistryKey.h"

#include <string>

namespace {

// The quoted path that follows "/F" (so also "/FU") in an auto-start command line.
bool ParamFileOfCommand(const std::wstring& strCommand, std::wstring& strPath) {
    // The first "/F" is taken and the match is case-sensitive, so "/f" is not found.
    size_t nOption = strCommand.find(L"/F");
    if (nOption == std::wstring::npos)
        return false;
    // The quote search starts at the option, so a quoted program path before it is not taken for
    // the file.
    size_t nOpen = strCommand.find(L'"', nOption);
    if (nOpen == std::wstring::npos)
        return false;
    size_t nClose = strCommand.find(L'"', nOpen + 1);
    if (nClose == std::wstring::npos)
        return false;
    strPath = strCommand.substr(nOpen + 1, nClose - nOpen - 1);
    return true;
}

} // namespace

void DelOldIconRegFile(HKEY hRoot, const WCHAR* pszSubKey, const WCHAR* pszValueName) {
    DbgLog(L"CTrayIconApp::DelOldIconRegFile");
    DbgLogStr(L"SubKey", pszSubKey);
    DbgLogStr(L"Entry", pszValueName);
    CRegistryKey key(hRoot, pszSubKey, TRUE, 0);
    if (!key.m_bOpen)
        return;
    std::wstring strParam = key.QueryString(pszValueName, std::wstring(), 260);
    DbgLogStr(L"csParam\n", strParam.c_str());
    std::wstring strPath;
    if (!ParamFileOfCommand(strParam, strPath))
        return;
    DbgLogStr(L"Path", strPath.c_str());
    WIN32_FIND_DATAW fd;
    HANDLE hFind = FindFirstFileW(strPath.c_str(), &fd);
    if (hFind == INVALID_HANDLE_VALUE)
        return;
    FindClose(hFind);
    DeleteFileW(strPath.c_str());
}
