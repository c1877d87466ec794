/*
 * CByteReader loads a whole file into one zero-terminated heap block with Load and then hands it
 * out byte by byte; Unload frees the block, and every Load starts with an Unload, so a failed load
 * leaves no image.
 */
#include "driverdata/ByteReader.h"

#include "common/ScopedHandles.h"

namespace {

// ReadFile may deliver fewer bytes than asked for, so the loop repeats; a zero count before nSize
// means the file shrank, and the load fails.
bool ReadAll(HANDLE hFile, BYTE* pData, UINT32 nSize) {
    UINT32 nDone = 0;
    while (nDone < nSize) {
        DWORD nGot = 0;
        if (!ReadFile(hFile, pData + nDone, nSize - nDone, &nGot, nullptr) || nGot == 0)
            return false;
        nDone += nGot;
    }
    return true;
}

} // namespace

int CByteReader::Load(const std::wstring& strPath) {
    Unload();
    if (strPath.empty())
        return 0;
    CScopedFile file(CreateFileW(strPath.c_str(), GENERIC_READ,
                                 FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                 OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
    if (file.Get() == nullptr)
        return 0;
    LARGE_INTEGER length = {};
    // The size is a 32-bit count and the block holds one byte more.
    if (!GetFileSizeEx(file.Get(), &length) || length.QuadPart <= 0 ||
        length.QuadPart >= static_cast<LONGLONG>(MAXDWORD))
        return 0;
    UINT32 nSize = static_cast<UINT32>(length.QuadPart);
    // HEAP_ZERO_MEMORY supplies the zero in the extra byte after the data.
    BYTE* pData = static_cast<BYTE*>(HeapAlloc(GetProcessHeap(), HEAP_ZERO_MEMORY, nSize + 1));
    if (pData == nullptr)
        return 0;
    if (!ReadAll(file.Get(), pData, nSize)) {
        HeapFree(GetProcessHeap(), 0, pData);
        return 0;
    }
    m_pData = pData;
    m_nSize = nSize;
    m_nPos = 0;
    return 1;
}

void CByteReader::Unload() {
    if (m_pData != nullptr)
        HeapFree(GetProcessHeap(), 0, m_pData);
    m_pData = nullptr;
    m_nSize = 0;
    m_nPos = 0;
}

int CByteReader::SkipLine() {
    while (m_nPos < m_nSize) {
        BYTE b = m_pData[m_nPos];
        // A zero byte is not consumed, so every later call stops at it again; from "ab\ncd" at
        // position 0 the skip ends at 3.
        if (b == 0)
            return 0;
        ++m_nPos;
        if (b == '\n')
            return 1;
    }
    return 1;
}
