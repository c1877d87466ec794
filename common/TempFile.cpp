/*
 * CTempFile keeps one file path, optional read data and an optional open handle. Write makes a
 * unique empty file in the temporary folder, fills it and closes it, keeping the path so the file
 * can be handed on and removed later by Delete. ReadAll loads a named file whole and takes
 * ownership of its bytes. Close releases only the handle and Reset only the memory, so the
 * destructor calls both and leaves the file on disk.
 */
#include "common/TempFile.h"

#include "common/ScopedHandles.h"

#include <cwchar>
#include <new>

namespace {

// With nothrow new, a failed allocation gives an empty pointer instead of an exception; the
// elements are zeroed.
template <typename T> std::unique_ptr<T[]> AllocZeroed(size_t count) {
    return std::unique_ptr<T[]>(new (std::nothrow) T[count]());
}

} // namespace

CTempFile::CTempFile() : m_hFile(nullptr), m_nPathLen(0), m_cbData(0) {}

CTempFile::~CTempFile() {
    Close();
    Reset();
}

BOOL CTempFile::MakeTempName() {
    Close();
    Reset();
    WCHAR szProbe[1];
    // With a one-unit buffer the call returns the size needed, terminator included; the second
    // call then returns the length without it.
    DWORD cchFolder = GetTempPathW(1, szProbe);
    if (cchFolder == 0)
        return FALSE;
    std::unique_ptr<WCHAR[]> pszFolder = AllocZeroed<WCHAR>(cchFolder);
    if (!pszFolder)
        return FALSE;
    DWORD cchGot = GetTempPathW(cchFolder, pszFolder.get());
    // A length at or above the buffer size means the folder changed between the two calls.
    if (cchGot == 0 || cchGot >= cchFolder)
        return FALSE;
    // Room for the folder plus the prefix, hex number and ".TMP" that GetTempFileNameW adds; with
    // a unique number of 0 it also creates the file, empty.
    m_pszPath = AllocZeroed<WCHAR>(static_cast<size_t>(cchFolder) + MAX_PATH);
    if (m_pszPath && GetTempFileNameW(pszFolder.get(), L"N_S", 0, m_pszPath.get()) != 0 &&
        m_pszPath[0] != L'\0') {
        m_nPathLen = static_cast<DWORD>(wcslen(m_pszPath.get()));
        return TRUE;
    }
    Reset();
    return FALSE;
}

BOOL CTempFile::Write(const void* pData, DWORD cbData, DWORD* pcbWritten) {
    if (pData == nullptr || cbData == 0 || pcbWritten == nullptr)
        return FALSE;
    *pcbWritten = 0;
    if (!MakeTempName())
        return FALSE;
    // CREATE_ALWAYS reopens the empty file just created and truncates it.
    HANDLE h = CreateFileW(m_pszPath.get(), GENERIC_WRITE, FILE_SHARE_READ, nullptr, CREATE_ALWAYS,
                           FILE_ATTRIBUTE_TEMPORARY, nullptr);
    if (h == INVALID_HANDLE_VALUE) {
        // The name was created empty; do not leave it behind.
        Delete();
        return FALSE;
    }
    m_hFile = h;
    BOOL fWritten = WriteFile(m_hFile, pData, cbData, pcbWritten, nullptr);
    // After a failed write the partial file is removed; after a successful one the path stays set.
    if (!fWritten)
        Delete();
    Close();
    return fWritten;
}

int CTempFile::ReadAll(const WCHAR* pszPath, const BYTE** ppData, DWORD* pcbData) {
    if (pszPath == nullptr)
        return 0;
    // The copy comes first: the path may be this object's own, which Reset frees.
    size_t cchPath = wcslen(pszPath);
    std::unique_ptr<WCHAR[]> pszCopy = AllocZeroed<WCHAR>(cchPath + 1);
    if (pszCopy)
        wmemcpy(pszCopy.get(), pszPath, cchPath);
    Close();
    Reset();
    if (!pszCopy)
        return 0;
    CScopedFile file(CreateFileW(pszCopy.get(), GENERIC_READ, FILE_SHARE_READ, nullptr,
                                 OPEN_EXISTING, FILE_ATTRIBUTE_TEMPORARY, nullptr));
    if (file.Get() == nullptr)
        return 0;
    LARGE_INTEGER size;
    // Parameter files are small; a size that cannot carry its two terminating bytes is refused.
    if (!GetFileSizeEx(file.Get(), &size) || size.QuadPart > static_cast<LONGLONG>(MAXDWORD - 2))
        return 0;
    DWORD cbFile = static_cast<DWORD>(size.QuadPart);
    std::unique_ptr<BYTE[]> pData = AllocZeroed<BYTE>(static_cast<size_t>(cbFile) + 2);
    if (!pData)
        return 0;
    DWORD cbRead = 0;
    // An empty file skips the read and yields only the two zero bytes, so m_cbData is 2.
    if (cbFile != 0 &&
        (!ReadFile(file.Get(), pData.get(), cbFile, &cbRead, nullptr) || cbRead != cbFile))
        return 0;
    m_pszPath = std::move(pszCopy);
    m_nPathLen = static_cast<DWORD>(cchPath);
    m_pData = std::move(pData);
    m_cbData = cbFile + 2;
    if (ppData != nullptr)
        *ppData = m_pData.get();
    if (pcbData != nullptr)
        *pcbData = m_cbData;
    return 1;
}

BOOL CTempFile::Close() {
    if (m_hFile != nullptr) {
        // When CloseHandle fails, the handle stays held and FALSE comes back.
        if (!CloseHandle(m_hFile))
            return FALSE;
        m_hFile = nullptr;
    }
    return TRUE;
}

BOOL CTempFile::Delete() {
    if (!Close())
        return FALSE;
    if (!m_pszPath)
        return TRUE;
    WIN32_FIND_DATAW fd;
    // FindFirstFileW serves as an existence test, so a file that is already gone counts as
    // deleted.
    HANDLE hFind = FindFirstFileW(m_pszPath.get(), &fd);
    if (hFind != INVALID_HANDLE_VALUE) {
        FindClose(hFind);
        if (!DeleteFileW(m_pszPath.get()))
            return FALSE;
    }
    return TRUE;
}

void CTempFile::Reset() {
    // m_hFile is left alone; callers Close first, as the destructor does.
    m_pszPath.reset();
    m_pData.reset();
    m_nPathLen = 0;
    m_cbData = 0;
}
