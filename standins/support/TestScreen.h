#pragma once
// Pixels as a user sees them: on the screen (the notification area is Wine's tray window at the
// top left of the screen under Xvfb), and in a DIB section that drawing code paints.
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
    // Copies the screen area of the canvas's size whose top left corner is (x, y).
    bool CopyScreen(int x, int y);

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

// The pixels of the rectangle, row by row; false when the screen cannot be read.
bool ReadScreenPixels(const RECT& rect, std::vector<COLORREF>& pixels);

// The 16 x 16 square of the first notification-area icon.
RECT FirstTrayIconRect();

// How many pixels of the first icon's square have exactly the colour.
int CountTrayIconPixels(COLORREF colour);

// Waits until at least half of the first icon's square shows the colour (shown) or none of it
// does (gone); false when the time passes first.
bool WaitForTrayIconColour(COLORREF colour, bool shown, DWORD timeoutMs);
