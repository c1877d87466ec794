#pragma once
// A program entry's command: the program named by the parameter is started, and the text after
// its first blank is handed over in a parameter file with the printer's names.
#include <windows.h>
#include <functional>
#include <string>

struct PrinterNames {
    const WCHAR* pszPrinterName;
    const WCHAR* pszModelID;
    const WCHAR* pszDriverName;
    const WCHAR* pszPortName;
};

// Starts a process from a writable command line; TRUE when it was created.
using StartExeFunc = std::function<BOOL(WCHAR* pszCommandLine)>;

// The parameter file's text: the argument text, then /P, /M, /D and /O with the quoted names,
// lines ended by a line feed.
std::wstring MakeEntryParamText(const WCHAR* pszArguments, const PrinterNames& names);

// Starts the entry's program. With an argument text, the parameter file is written first and
// its path follows " /FU " in quotes; when nothing starts the file is deleted again.
void RunProgramEntry(const WCHAR* pszParam, const PrinterNames& names,
                     const StartExeFunc& startExe);
