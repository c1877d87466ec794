// The status-window program, started for this printer with a parameter file that names it;
// /E in the file asks for the monitoring preferences instead.
#include "frame/MainFrame.h"

#include "common/TempFile.h"
#include "common/DbgLog.h"
#include "settings/InstallPath.h"
#include "settings/PrinterInfo.h"

#include <cwchar>
#include <string>

namespace {

// "/P%d \"%s\"\n/O%d \"%s\"\n/M%d \"%s\"\n%s": each text after its length, so that quotes in a
// name travel intact.
std::wstring StatusWindowParams(const WCHAR* pszPrinter, const WCHAR* pszPort,
                                const WCHAR* pszModelID, BOOL fPreferences) {
    std::wstring strText;
    const struct {
        const WCHAR* pszOption;
        const WCHAR* pszValue;
    } fields[] = {{L"/P", pszPrinter}, {L"/O", pszPort}, {L"/M", pszModelID}};
    // For example, printer P1 on port LPT1 with model M gives /P2 "P1", /O4 "LPT1" and /M1 "M" on
    // three lines, followed by /E when preferences are asked for.
    for (const auto& field : fields)
        strText += field.pszOption + std::to_wstring(wcslen(field.pszValue)) + L" \"" +
                   field.pszValue + L"\"\n";
    // /E follows the last line feed and has none of its own.
    if (fPreferences)
        strText += L"/E";
    return strText;
}

} // namespace

void CMainFrame::OnStatusWindow() {
    LaunchStatusProgram(FALSE, m_szErrStatus);
}

void CMainFrame::OnPreferences() {
    LaunchStatusProgram(TRUE, m_szErrPrefs);
}

// A missing program path and a failed start both end in the same error box, with the text the
// caller passes.
BOOL CMainFrame::LaunchStatusProgram(BOOL fPreferences, const WCHAR* pszErrText) {
    WCHAR szProgram[TRAY_MAX_PATH];
    if (GetStatusProgramPath(szProgram, TRAY_MAX_PATH, m_szDriverName, m_szModelID,
                             m_szPrinterName) &&
        StartOrvExe(szProgram, fPreferences))
        return TRUE;
    MessageBoxW(m_hWnd, pszErrText, m_szCaption, MB_OK);
    return FALSE;
}

BOOL CMainFrame::StartOrvExe(const WCHAR* pszProgram, BOOL fPreferences) {
    DbgLog(L"CMainFrame::StartOrvExe");
    // The printer may have moved to another port since start-up.
    if (!RefreshPrinterPort(m_szPrinterName, m_szPortName, TRAY_MAX_PATH))
        return FALSE;
    DbgLogStr(L"CMainFrame::StartOrvExe : printer name", m_szPrinterName);
    DbgLogStr(L"CMainFrame::StartOrvExe : port name", m_szPortName);
    DbgLogStr(L"CMainFrame::StartOrvExe : model id", m_szModelID);
    std::wstring strParams =
        StatusWindowParams(m_szPrinterName, m_szPortName, m_szModelID, fPreferences);
    DbgLogStr(L"CMainFrame::StartOrvExe : command line", strParams.c_str());
    CTempFile file;
    DWORD cbWritten = 0;
    // The byte count includes the terminating zero, so the file holds the text followed by one
    // null character.
    if (!file.Write(strParams.c_str(), static_cast<DWORD>((strParams.size() + 1) * sizeof(WCHAR)),
                    &cbWritten))
        return FALSE;
    // The program is quoted as given, and /FU names the file in quotes, which is the form
    // ParamFileOfCommand in DelOldIconRegFile reads.
    std::wstring strCmdLine =
        L"\"" + std::wstring(pszProgram) + L"\" /FU \"" + file.m_pszPath.get() + L"\"";
    // CreateProcessW may write into the command line, so the string's own writable buffer is
    // passed. On failure the temporary file is deleted here.
    if (!StartExe(&strCmdLine[0])) {
        file.Delete();
        return FALSE;
    }
    return TRUE;
}

BOOL CMainFrame::StartExe(WCHAR* pszCmdLine) {
    DbgLogStr(L"CMainFrame::StartExe : lpszCmdLine", pszCmdLine);
    STARTUPINFOW si = {};
    si.cb = sizeof(si);
    PROCESS_INFORMATION pi = {};
    BOOL fCreated =
        CreateProcessW(nullptr, pszCmdLine, nullptr, nullptr, FALSE, 0, nullptr, nullptr, &si, &pi);
    // Both handles are closed at once; the launcher does not wait for the program.
    if (fCreated) {
        CloseHandle(pi.hThread);
        CloseHandle(pi.hProcess);
    }
    return fCreated;
}
