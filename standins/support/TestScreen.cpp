#include "support/TestScreen.h"

namespace {

const int kIconSide = 16;

// Screen DC, memory DC and a top-down 32-bit DIB section, released together.
class CScreenCopy {
public:
    CScreenCopy(int width, int height) : m_width(width), m_height(height) {
        m_hScreen = GetDC(nullptr);
        m_hMem = m_hScreen != nullptr ? CreateCompatibleDC(m_hScreen) : nullptr;
        BITMAPINFO bmi = {};
        bmi.bmiHeader.biSize = sizeof(bmi.bmiHeader);
        bmi.bmiHeader.biWidth = width;
        bmi.bmiHeader.biHeight = -height;
        bmi.bmiHeader.biPlanes = 1;
        bmi.bmiHeader.biBitCount = 32;
        bmi.bmiHeader.biCompression = BI_RGB;
        if (m_hMem != nullptr)
            m_hBitmap = CreateDIBSection(m_hMem, &bmi, DIB_RGB_COLORS, &m_pBits, nullptr, 0);
        if (m_hBitmap != nullptr)
            m_hOld = SelectObject(m_hMem, m_hBitmap);
    }
    ~CScreenCopy() {
        if (m_hOld != nullptr)
            SelectObject(m_hMem, m_hOld);
        if (m_hBitmap != nullptr)
            DeleteObject(m_hBitmap);
        if (m_hMem != nullptr)
            DeleteDC(m_hMem);
        if (m_hScreen != nullptr)
            ReleaseDC(nullptr, m_hScreen);
    }
    CScreenCopy(const CScreenCopy&) = delete;
    CScreenCopy& operator=(const CScreenCopy&) = delete;

    bool Copy(int x, int y, std::vector<COLORREF>& pixels) {
        if (m_hOld == nullptr || !BitBlt(m_hMem, 0, 0, m_width, m_height, m_hScreen, x, y, SRCCOPY))
            return false;
        GdiFlush();
        const DWORD* p = static_cast<const DWORD*>(m_pBits);
        pixels.resize(static_cast<size_t>(m_width) * m_height);
        for (size_t i = 0; i < pixels.size(); ++i)
            pixels[i] = RGB((p[i] >> 16) & 0xFF, (p[i] >> 8) & 0xFF, p[i] & 0xFF);
        return true;
    }

private:
    int m_width, m_height;
    HDC m_hScreen = nullptr;
    HDC m_hMem = nullptr;
    HBITMAP m_hBitmap = nullptr;
    HGDIOBJ m_hOld = nullptr;
    void* m_pBits = nullptr;
};

} // namespace

bool ReadScreenPixels(const RECT& rect, std::vector<COLORREF>& pixels) {
    CScreenCopy copy(rect.right - rect.left, rect.bottom - rect.top);
    return copy.Copy(rect.left, rect.top, pixels);
}

RECT FirstTrayIconRect() {
    RECT rect = {5, 23, 5 + kIconSide, 23 + kIconSide};
    return rect;
}

int CountTrayIconPixels(COLORREF colour) {
    std::vector<COLORREF> pixels;
    if (!ReadScreenPixels(FirstTrayIconRect(), pixels))
        return -1;
    int count = 0;
    for (COLORREF c : pixels)
        count += c == colour;
    return count;
}

bool WaitForTrayIconColour(COLORREF colour, bool shown, DWORD timeoutMs) {
    const int half = kIconSide * kIconSide / 2;
    DWORD start = GetTickCount();
    for (;;) {
        int count = CountTrayIconPixels(colour);
        if (shown ? count >= half : count == 0)
            return true;
        if (GetTickCount() - start >= timeoutMs)
            return false;
        Sleep(20);
    }
}
