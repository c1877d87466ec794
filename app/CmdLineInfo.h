#pragma once
// The command-line information record: the options of a command line and of the parameter
// file it names, and the completion of missing printer fields.
#include <windows.h>
#include <string>

class CCmdLineText {
public:
    CCmdLineText() = default;
    virtual ~CCmdLineText() = default;

    std::wstring m_szCmdLine; // the text being parsed
};

class CCmdLineInfo : public CCmdLineText {
public:
    CCmdLineInfo();
    explicit CCmdLineInfo(const WCHAR* pszCmdLine);
    ~CCmdLineInfo() override = default;

    // 1, or 0 when a named parameter file cannot be read.
    int ParseCmdLine();
    // The value length of option nIndex (0-based), or -1 when there is no such option or it
    // does not fit the outputs. Names of 80 characters or more are cut to their first 79. A
    // value without a length and without quotes is the word after the name ("/EF HKCU").
    int GetOption(int nIndex, WCHAR* pszName, size_t cchName, WCHAR* pszValue, size_t cchValue);
    // The length number written after an option name starting at nStart; nEnd is the last
    // position scanned (nStart when nothing was).
    int ParseValueLength(size_t nStart, size_t& nEnd);
    void SetOption(const WCHAR* pszName, const WCHAR* pszValue);
    void Reset();
    BOOL DeleteParamFile(const WCHAR* pszFileName);
    int CompleteFromPrinter();
    int CompleteModelID();

    std::wstring m_szTempPath;
    int m_fRemove;
    int m_fS;
    int m_fE;
    int m_fC;
    int m_fU;
    std::wstring m_szPrinterName;
    std::wstring m_szDriverName;
    std::wstring m_szPortName;
    std::wstring m_szModelID;
    std::wstring m_szParamFile;
    std::wstring m_szJ;
    std::wstring m_szNVM;
    int m_fIconInstall;
    int m_IconFrom;
    int m_fSPL;
    int m_nHWND;
    int m_fDP;
    int m_fA;
    std::wstring m_szT;
    std::wstring m_szL;
    std::wstring m_szN;
    std::wstring m_szIC;
    int m_fPPOP;
    std::wstring m_szX;
    std::wstring m_szPS;
    int m_fBSR;
    std::wstring m_szRP;
    int m_fTD;

    // Parameter files are followed this many deep (the command line's file counts as one);
    // an FU met deeper is stored but not read.
    static constexpr int kMaxParamFileDepth = 4;

private:
    int ParseOptions(int nDepth);
    int ReadParamFile(int nDepth);
    void FillTempPath();
};
