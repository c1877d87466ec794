/*
 * Builds numbered, framed listings of the path list and the value list, and appends text to the
 * trace window, doing nothing while no window is set. Each listing walks its list once through
 * ForEach and casts every entry to its own entry type, so a list must hold entries of that type
 * only.
 */
#include "driverdata/TraceText.h"

#include "driverdata/RegEntry.h"

HWND g_hTraceWnd = nullptr;

void AppendTraceText(const std::wstring& strText) {
    if (g_hTraceWnd == nullptr)
        return;
    // GetWindowTextW copies at most 1,023 characters plus the terminator, so any older text beyond
    // that is dropped before the new text is added.
    WCHAR szOld[1024] = L"";
    GetWindowTextW(g_hTraceWnd, szOld, 1024);
    std::wstring strNew = szOld + strText;
    SetWindowTextW(g_hTraceWnd, strNew.c_str());
}

std::wstring FormatPathTrace(CSafePtrList& list) {
    std::wstring strText = L"/////path/////\r\n";
    long n = 0;
    list.ForEach([&](CListEntry* p) {
        auto* pPath = static_cast<CRegPathEntry*>(p);
        // Entries are numbered from 1, so the second entry gives "#2 [<id> "path"]" followed by CR
        // LF.
        strText += L"#" + std::to_wstring(++n) + L" [<";
        strText += std::wstring_view(pPath->m_strPathId);
        strText += L"> \"";
        strText += std::wstring_view(pPath->m_strKeyPath);
        strText += L"\"]\r\n";
    });
    if (n == 0)
        strText += L"None path data.\r\n";
    return strText + L"//////////////\r\n";
}

std::wstring FormatEnterTrace(CSafePtrList& list) {
    std::wstring strText = L"\r\n/////enter////\r\n";
    long n = 0;
    list.ForEach([&](CListEntry* p) {
        auto* pEnter = static_cast<CRegEnterEntry*>(p);
        strText += L"#" + std::to_wstring(++n) + L" [<";
        strText += std::wstring_view(pEnter->m_strPathId);
        strText += L"> \"";
        strText += std::wstring_view(pEnter->m_strValueName);
        strText += L"\", ";
        // Any type other than REG_DWORD is listed as a string value.
        if (pEnter->m_dwType == REG_DWORD)
            strText += L"(REG_DWORD) " + std::to_wstring(pEnter->m_dwValue) + L"]\r\n";
        else {
            strText += L"(REG_SZ) \"";
            strText += std::wstring_view(pEnter->m_strValue);
            strText += L"\"]\r\n";
        }
    });
    if (n == 0)
        strText += L"None enter data.\r\n";
    return strText + L"//////////////\r\n";
}
