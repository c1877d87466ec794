#pragma once
// Parameter files: written new into the user's temporary folder, read whole, deleted.
#include <windows.h>
#include <memory>

class CTempFile {
public:
    CTempFile();
    ~CTempFile();
    CTempFile(const CTempFile&) = delete;
    CTempFile& operator=(const CTempFile&) = delete;

    // Writes the bytes to a new uniquely named file "N_S*.TMP"; its path is then in m_pszPath.
    BOOL Write(const void* pData, DWORD cbData, DWORD* pcbWritten);
    // Reads the whole file; the data is followed by two zero bytes and owned by this object.
    int ReadAll(const WCHAR* pszPath, const BYTE** ppData, DWORD* pcbData);
    BOOL Close();
    // Deletes the file at m_pszPath (when it still exists); the path is kept.
    BOOL Delete();
    void Reset();
    BOOL MakeTempName();

    HANDLE m_hFile;
    DWORD m_nPathLen;
    std::unique_ptr<WCHAR[]> m_pszPath;
    std::unique_ptr<BYTE[]> m_pData;
    DWORD m_cbData;
};
