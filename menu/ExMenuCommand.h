#pragma once
// What choosing an extension entry does: a utility call, the driver update or a program,
// decided by the entry's parameter as configured at the moment of the command.
#include "menu/ProgramEntry.h"

#include <windows.h>

class CUtyCall;

struct ExMenuCommandContext {
    const WCHAR* pszPrinterName;
    const WCHAR* pszModelID;
    const WCHAR* pszDriverName;
    WCHAR* pszPortName; // refreshed from the spooler before a program entry starts
    size_t cchPortName;
    CUtyCall* pUtyCall;
    StartExeFunc startExe;
};

void OnUniAux(int nID, const ExMenuCommandContext& context);
