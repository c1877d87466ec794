#pragma once
// Pixels as a user sees them: on the screen, and in a DIB section that drawing code paints.
#include <windows.h>
#include <vector>

// A 32-bit top-down DIB section selected into a memory context, filled with one value.
class CTestCanvas {
public:
    CTestCanvas(int width, int height, DWORD fill = 0x00123456);
    ~CTestCanvas();
    CTestCanvas(const CTestCanvas&) = delete;
    CTestCanvas& operator=(const CTestCanvas&) = delete;

    HDC Dc() const { return m_hdc; }
    COLORREF At(int x, int y) const;
    std::vector<DWORD> Pixels() const;
    // Whether any pixel of the rectangle has the colour.
    bool AnyIn(const RECT& rc, COLORREF colour) const;

private:
    int m_width, m_height;
    HDC m_hdc;
    HBITMAP m_hBitmap;
    HGDIOBJ m_hOld;
    DWORD* m_pBits;
};

// The colour at a screen position, copied from the screen into a DIB section (reading the
// screen's context pixel by pixel gives nothing under Wine); CLR_INVALID when it cannot be read.
COLORREF ScreenPixel(int x, int y);
