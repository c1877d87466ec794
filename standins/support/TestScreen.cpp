/*
 * Reads screen pixels by copying a screen area into a 32-bit top-down DIB section and converting
 * its 0x00RRGGBB values into COLORREFs. On top of that it counts and waits for a colour in the
 * first tray icon's 16 x 16 square. Each ScreenPixel and ReadScreenPixels call builds its own
 * canvas, and CopyScreen only works once the constructor has selected the bitmap.
 */
#include "support/TestScreen.h"

namespace {

const int kIconSide = 16;

// DIB pixels hold red in bits 16 to 23, while COLORREF holds it in the low byte; for example,
// 0x00E02020 becomes RGB(0xE0, 0x20, 0x20).
COLORREF ToColorRef(DWORD v) {
    return RGB((v >> 16) & 0xFF, (v >> 8) & 0xFF, v & 0xFF);
}

} // namespace

CTestCanvas::CTestCanvas(int width, int height, DWORD fill)
    : m_width(width), m_height(height), m_hdc(CreateCompatibleDC(nullptr)), m_hBitmap(nullptr),
      m_hOld(nullptr), m_pBits(nullptr) {
    BITMAPINFO bi = {};
    bi.bmiHeader.biSize = sizeof(bi.bmiHeader);
    bi.bmiHeader.biWidth = width;
    // A negative height makes rows run top-down, so pixel (x, y) is m_pBits[y * m_width + x].
    bi.bmiHeader.biHeight = -height;
    bi.bmiHeader.biPlanes = 1;
    bi.bmiHeader.biBitCount = 32;
    void* pBits = nullptr;
    m_hBitmap = CreateDIBSection(m_hdc, &bi, DIB_RGB_COLORS, &pBits, nullptr, 0);
    // When the section cannot be created, m_pBits and m_hOld stay null: At then returns
    // CLR_INVALID, Pixels returns an empty vector and CopyScreen returns false.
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
    // GdiFlush completes pending GDI drawing into the section before its bits are read directly.
    GdiFlush();
    return ToColorRef(m_pBits[y * m_width + x]);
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

bool CTestCanvas::CopyScreen(int x, int y) {
    // m_hOld is set only after the bitmap was selected, so it shows whether the context has
    // something to copy into.
    if (m_hOld == nullptr)
        return false;
    HDC hdcScreen = GetDC(nullptr);
    if (hdcScreen == nullptr)
        return false;
    const BOOL fCopied = BitBlt(m_hdc, 0, 0, m_width, m_height, hdcScreen, x, y, SRCCOPY);
    ReleaseDC(nullptr, hdcScreen);
    return fCopied != FALSE;
}

COLORREF ScreenPixel(int x, int y) {
    CTestCanvas canvas(1, 1);
    return canvas.CopyScreen(x, y) ? canvas.At(0, 0) : CLR_INVALID;
}

bool ReadScreenPixels(const RECT& rect, std::vector<COLORREF>& pixels) {
    CTestCanvas canvas(rect.right - rect.left, rect.bottom - rect.top);
    if (!canvas.CopyScreen(rect.left, rect.top))
        return false;
    const std::vector<DWORD> raw = canvas.Pixels();
    pixels.resize(raw.size());
    for (size_t i = 0; i < raw.size(); ++i)
        pixels[i] = ToColorRef(raw[i]);
    return true;
}

RECT FirstTrayIconRect() {
    // Right and bottom are exclusive, so the square covers x 5 to 20 and y 23 to 38.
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
    // 16 * 16 / 2 = 128 of the square's 256 pixels.
    const int half = kIconSide * kIconSide / 2;
    DWORD start = GetTickCount();
    for (;;) {
        int count = CountTrayIconPixels(colour);
        if (shown ? count >= half : count == 0)
            return true;
        // Unsigned subtraction of tick counts gives the elapsed time correctly even when
        // GetTickCount wraps around.
        if (GetTickCount() - start >= timeoutMs)
            return false;
        Sleep(20);
    }
}
