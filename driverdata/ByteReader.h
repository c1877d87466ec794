#pragma once
// The bytes of one file in memory, read forward one at a time.
#include <windows.h>
#include <string>

class CByteReader {
public:
    CByteReader() : m_pData(nullptr), m_nSize(0), m_nPos(0) {}
    virtual ~CByteReader() { Unload(); }
    CByteReader(const CByteReader&) = delete;
    CByteReader& operator=(const CByteReader&) = delete;

    // Reads the whole file into a zeroed block of its length + 1 bytes; 1 when at least one
    // byte arrived. A file that cannot be opened, is empty or cannot be read in full leaves
    // no image.
    int Load(const std::wstring& strPath);
    void Unload();

    // 1 and the next byte, or 0 at the end of the image or without one.
    int ReadByte(BYTE* pByte) {
        if (m_nPos >= m_nSize)
            return 0;
        *pByte = m_pData[m_nPos++];
        return 1;
    }
    // The next byte without consuming it; -1 at the end.
    int PeekByte() const { return m_nPos < m_nSize ? m_pData[m_nPos] : -1; }
    // Advances past the next line feed or to the end; stops in front of a zero byte.
    // 1 when the skip ended at a line end (a line feed or the end of the image).
    int SkipLine();
    void Rewind() { m_nPos = 0; }
    bool AtEnd() const { return m_nPos >= m_nSize; }
    bool HasImage() const { return m_pData != nullptr; }

    BYTE* m_pData;  // the file's bytes and one zero byte, on the process heap
    UINT32 m_nSize; // number of file bytes
    UINT32 m_nPos;  // index of the next byte to read
};
