#pragma once
// Test helpers: a memory device context over a 32-bit top-down DIB section
// whose pixels the test reads, and pictures made pixel by pixel.

#include <windows.h>

#include <cstdint>
#include <functional>
#include <vector>

#include "bildkit/bildkit.h"

namespace pictavia::test {

// Colours in the Windows 0x00BBGGRR order.
inline uint32_t Rgb(int r, int g, int b) {
    return uint32_t(r) | uint32_t(g) << 8 | uint32_t(b) << 16;
}

class Canvas {
  public:
    Canvas(int width, int height, uint32_t fill) : Width(width), Height(height) {
        BITMAPINFO info{};
        info.bmiHeader.biSize = sizeof info.bmiHeader;
        info.bmiHeader.biWidth = width;
        info.bmiHeader.biHeight = -height;
        info.bmiHeader.biPlanes = 1;
        info.bmiHeader.biBitCount = 32;
        Dc = CreateCompatibleDC(nullptr);
        Bitmap = CreateDIBSection(Dc, &info, DIB_RGB_COLORS, reinterpret_cast<void**>(&Pixels),
                                  nullptr, 0);
        Previous = SelectObject(Dc, Bitmap);
        for (int i = 0; i < width * height; ++i) {
            Pixels[i] = ToDibOrder(fill);
        }
    }
    ~Canvas() {
        SelectObject(Dc, Previous);
        DeleteObject(Bitmap);
        DeleteDC(Dc);
    }
    Canvas(const Canvas&) = delete;
    Canvas& operator=(const Canvas&) = delete;

    // 0x00BBGGRR of the pixel at column x, row y from the top.
    uint32_t At(int x, int y) const {
        GdiFlush();
        const uint32_t p = Pixels[y * Width + x];
        return Rgb(int(p >> 16 & 0xFF), int(p >> 8 & 0xFF), int(p & 0xFF));
    }

    HDC Dc;
    int Width;
    int Height;

  private:
    static uint32_t ToDibOrder(uint32_t c) {
        return (c & 0xFF) << 16 | (c & 0xFF00) | (c >> 16 & 0xFF);
    }
    HBITMAP Bitmap;
    HGDIOBJ Previous;
    uint32_t* Pixels = nullptr;
};

// A picture record owned by the test.
class TestDib {
  public:
    TestDib(int width, int height, int bits, int colors = 0,
            const BitmapInfoHeader* colorSource = nullptr) {
        newdib(&Dib, width, height, bits, colorSource, colors);
    }
    ~TestDib() { deldib(Dib); }
    TestDib(const TestDib&) = delete;
    TestDib& operator=(const TestDib&) = delete;

    RgbQuad* Table() {
        return reinterpret_cast<RgbQuad*>(reinterpret_cast<uint8_t*>(Dib.Header) + 40);
    }
    // Colour of index i as 0x00BBGGRR.
    uint32_t TableColor(uint32_t i) {
        const RgbQuad q = Table()[i];
        return Rgb(q.rgbRed, q.rgbGreen, q.rgbBlue);
    }
    // Sets every pixel from f(column, row from the top): a colour at 24 bits, an index otherwise.
    void Fill(const std::function<uint32_t(int x, int yTop)>& f) {
        for (int y = 0; y < Dib.Header->biHeight; ++y) {
            for (int x = 0; x < Dib.Header->biWidth; ++x) {
                setpixel(Dib, x, Dib.Header->biHeight - 1 - y, f(x, y));
            }
        }
    }
    // The colour shown at column x, row y from the top.
    uint32_t ColorAt(int x, int yTop) {
        const uint32_t v = getpixel(Dib, x, Dib.Header->biHeight - 1 - yTop);
        if (Dib.Header->biBitCount > 8) {
            return v;
        }
        return TableColor(Dib.Header->biBitCount == 1 ? (v != 0 ? 1u : 0u) : v);
    }

    TDib Dib{};
};

// A distinct colour per source pixel, so that every mapping fault shows.
inline uint32_t Distinct(int x, int yTop) {
    return Rgb(x * 7 % 256, yTop * 11 % 256, (x * 3 + yTop * 5) % 256);
}

}  // namespace pictavia::test
