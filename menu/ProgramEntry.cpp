/*
 * Builds and runs a program entry's command line. The parameter is split at its first blank. The
 * rest, together with the printer's names, goes into a temporary file, and the file's path
 * replaces it after /FU.
 */
#include "menu/ProgramEntry.h"

#include "common/DbgLog.h"
#include "common/TempFile.h"

#include <vector>

std::wstring MakeEntryParamText(const WCHAR* pszArguments, const PrinterNames& names) {
    auto text = [](const WCHAR* psz) { return std::wstring(psz != nullptr ? psz : L""); };
    return text(pszArguments) + L"\n/P \"" + text(names.pszPrinterName) + L"\"\n/M \"" +
           text(names.pszModelID) + L"\"\n/D \"" + text(names.pszDriverName) + L"\"\n/O \"" +
           text(names.pszPortName) + L"\"";
}

void RunProgramEntry(const WCHAR* pszParam, const PrinterNames& names,
                     const StartExeFunc& startExe) {
    if (pszParam == nullptr || !startExe)
        return;
    const std::wstring strParam = pszParam;
    const size_t nBlank = strParam.find(L' ');
    std::wstring strCommand = strParam;
    CTempFile file;
    if (nBlank != std::wstring::npos) {
        const std::wstring strText = MakeEntryParamText(strParam.substr(nBlank + 1).c_str(), names);
        DbgLogStr(L"CMainFrame::OnUniAux : command line", strText.c_str());
        DWORD cbWritten = 0;
        // The byte count includes the terminating null.
        const DWORD cbText = static_cast<DWORD>((strText.size() + 1) * sizeof(WCHAR));
        if (!file.Write(strText.c_str(), cbText, &cbWritten))
            return;
        strCommand = strParam.substr(0, nBlank) + L" /FU \"" + file.m_pszPath.get() + L"\"";
    }
    std::vector<WCHAR> commandLine(strCommand.begin(), strCommand.end());
    commandLine.push_back(L'\0');
    // The file is deleted here only when the start fails.
    if (!startExe(commandLine.data()) && nBlank != std::wstring::npos)
        file.Delete();
}
