#include "support/TestScreen.h"

COLORREF ScreenPixel(int x, int y) {
    BITMAPINFO bi = {};
    bi.bmiHeader.biSize = sizeof(bi.bmiHeader);
    bi.bmiHeader.biWidth = 1;
    bi.bmiHeader.biHeight = 1;
    bi.bmiHeader.biPlanes = 1;
    bi.bmiHeader.biBitCount = 32;
    void* pBits = nullptr;
    HDC hdcScreen = GetDC(nullptr);
    HDC hdcMem = CreateCompatibleDC(hdcScreen);
    HBITMAP hDib = CreateDIBSection(hdcMem, &bi, DIB_RGB_COLORS, &pBits, nullptr, 0);
    COLORREF colour = CLR_INVALID;
    if (hDib != nullptr) {
        HGDIOBJ hOld = SelectObject(hdcMem, hDib);
        if (BitBlt(hdcMem, 0, 0, 1, 1, hdcScreen, x, y, SRCCOPY)) {
            GdiFlush();
            DWORD v = *static_cast<DWORD*>(pBits);
            colour = RGB((v >> 16) & 0xFF, (v >> 8) & 0xFF, v & 0xFF);
        }
        SelectObject(hdcMem, hOld);
        DeleteObject(hDib);
    }
    DeleteDC(hdcMem);
    ReleaseDC(nullptr, hdcScreen);
    return colour;
}
