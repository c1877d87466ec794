#pragma once
// Trace texts of the setup data lists, for a trace window that a debugging session may set.
#include <windows.h>
#include <string>

class CSafePtrList;

// The trace window; null unless someone sets it, and then the texts are only formed for it.
extern HWND g_hTraceWnd;

// Appends the text to the trace window's text (of which at most 1,023 characters are kept).
void AppendTraceText(const std::wstring& strText);

// The listing of a path list and of a value list.
std::wstring FormatPathTrace(CSafePtrList& list);
std::wstring FormatEnterTrace(CSafePtrList& list);
