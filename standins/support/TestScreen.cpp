#include "support/TestScreen.h"

CTestCanvas::CTestCanvas(int width, int height, DWORD fill)
    : m_width(width), m_height(height), m_hdc(CreateCompatibleDC(nullptr)), m_hBitmap(nullptr),
      m_hOld(nullptr), m_pBits(nullptr) {
    BITMAPINFO bi = {};
    bi.bmiHeader.biSize = sizeof(bi.bmiHeader);
    bi.bmiHeader.biWidth = width;
    bi.bmiHeader.biHeight = -height;
    bi.bmiHeader.biPlanes = 1;
    bi.bmiHeader.biBitCount = 32;
    void* pBits = nullptr;
    m_hBitmap = CreateDIBSection(m_hdc, &bi, DIB_RGB_COLORS, &pBits, nullptr, 0);
    if (m_hBitmap == nullptr)
        return;
    m_pBits = static_cast<DWORD*>(pBits);
    m_hOld = SelectObject(m_hdc, m_hBitmap);
    for (int i = 0; i < width * height; ++i)
        m_pBits[i] = fill;
}

CTestCanvas::~CTestCanvas() {
    if (m_hOld != nullptr)
        SelectObject(m_hdc, m_hOld);
    if (m_hBitmap != nullptr)
        DeleteObject(m_hBitmap);
    DeleteDC(m_hdc);
}

COLORREF CTestCanvas::At(int x, int y) const {
    if (m_pBits == nullptr || x < 0 || y < 0 || x >= m_width || y >= m_height)
        return CLR_INVALID;
    GdiFlush();
    DWORD v = m_pBits[y * m_width + x];
    return RGB((v >> 16) & 0xFF, (v >> 8) & 0xFF, v & 0xFF);
}

std::vector<DWORD> CTestCanvas::Pixels() const {
    GdiFlush();
    if (m_pBits == nullptr)
        return std::vector<DWORD>();
    return std::vector<DWORD>(m_pBits, m_pBits + m_width * m_height);
}

bool CTestCanvas::AnyIn(const RECT& rc, COLORREF colour) const {
    for (int y = rc.top; y < rc.bottom; ++y) {
        for (int x = rc.left; x < rc.right; ++x) {
            if (At(x, y) == colour)
                return true;
        }
    }
    return false;
}

COLORREF ScreenPixel(int x, int y) {
    CTestCanvas canvas(1, 1);
    HDC hdcScreen = GetDC(nullptr);
    const BOOL fCopied = BitBlt(canvas.Dc(), 0, 0, 1, 1, hdcScreen, x, y, SRCCOPY);
    ReleaseDC(nullptr, hdcScreen);
    return fCopied ? canvas.At(0, 0) : CLR_INVALID;
}
