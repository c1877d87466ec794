#pragma once
// The utility library's functions by number: the export looked up and whether it is called.
#include <windows.h>

struct UtyFuncRow {
    int nFuncNo;
    const char* pszExport;
    bool fCalled;
};

// The row of the number, or null when the table has none.
const UtyFuncRow* FindUtyFunc(int nFuncNo);

// Every called function takes the printer name and three further strings; the result is unused.
typedef int(WINAPI* UTYFUNC)(LPCWSTR, LPCWSTR, LPCWSTR, LPCWSTR);
