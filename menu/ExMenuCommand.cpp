/*
 * Carries out a chosen extension entry. OnUniAux loads the configuration afresh and takes the
 * entry's parameter. It tests the parameter first as a utility call, then as the driver-update
 * program, and otherwise hands it to RunProgram. RunProgram refreshes the port name from the
 * spooler and starts the program with the printer's names. An entry whose parameter is empty does
 * nothing.
 */
#include "menu/ExMenuCommand.h"

#include "common/DbgLog.h"
#include "common/StrUtil.h"
#include "menu/DriverUpdateCommand.h"
#include "menu/ExMenuConfig.h"
#include "settings/PrinterInfo.h"
#include "utility/UtyCall.h"

namespace {

void RunProgram(const WCHAR* pszParam, const ExMenuCommandContext& context) {
    // A program entry needs a current port name, so nothing starts when there is no port buffer or
    // the refresh fails.
    if (context.pszPortName == nullptr ||
        !RefreshPrinterPort(context.pszPrinterName, context.pszPortName, context.cchPortName))
        return;
    DbgLogStr(L"CMainFrame::OnUniAux : printer name", context.pszPrinterName);
    DbgLogStr(L"CMainFrame::OnUniAux : port name", context.pszPortName);
    DbgLogStr(L"CMainFrame::OnUniAux : model id", context.pszModelID);
    DbgLogStr(L"CMainFrame::OnUniAux : driver name", context.pszDriverName);
    const PrinterNames names = {context.pszPrinterName, context.pszModelID, context.pszDriverName,
                                context.pszPortName};
    RunProgramEntry(pszParam, names, context.startExe);
}

} // namespace

void OnUniAux(int nID, const ExMenuCommandContext& context) {
    DbgLogInt(L"CMainFrame::OnAux : id", nID);
    // One lookup gives the parameter and the driver-update name as configured now.
    CExMenuConfig config;
    config.Load(context.pszPrinterName, context.pszDriverName);
    const std::wstring& strParam = config.Param(nID);
    DbgLogStr(L"CMainFrame::OnAux : Param", strParam.c_str());
    if (strParam.empty())
        return;
    // Both tests are computed, but the utility-call test is checked first, so a parameter that
    // matches both runs as a utility call.
    const BOOL fUtyCall =
        context.pUtyCall != nullptr &&
        context.pUtyCall->IsUtyCallMenu(context.pszDriverName, context.pszPrinterName,
                                        context.pszModelID, strParam.c_str());
    WCHAR szName[TRAY_MAX_PATH], szFolder[TRAY_MAX_PATH];
    const BOOL fDriverUpdate =
        config.GetDriverUpdateExeName(szName, TRAY_MAX_PATH, szFolder, TRAY_MAX_PATH) &&
        IsDriverUpdateMenu(strParam.c_str(), szName);
    if (fUtyCall) {
        DbgLogStr(L"CMainFrame::OnUniAux : UtyCall Param", strParam.c_str());
        context.pUtyCall->StartUtyCall(context.pszPrinterName, strParam.c_str());
    } else if (fDriverUpdate) {
        // szFolder holds the drive and folder of DriverUpdateName with its trailing separator, or
        // is empty when the value names a bare file.
        RunDriverUpdate(strParam.c_str(), szFolder);
    } else {
        RunProgram(strParam.c_str(), context);
    }
}
