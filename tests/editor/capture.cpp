/*
 * Copies the screen area a window occupies into a memory bitmap, reads it back as 24-bit rows and
 * writes them after two headers. The source is the screen itself, so anything covering the window
 * is captured too.
 */
#include "capture.h"

#include <fstream>
#include <vector>

#include "winui/window.h"

namespace edtest {

bool CaptureWindow(HWND window, const std::string& bmpPath) {
    RECT r;
    GetWindowRect(window, &r);
    const int width = r.right - r.left;
    const int height = r.bottom - r.top;
    HDC screen = GetDC(nullptr);
    HDC memory = CreateCompatibleDC(screen);
    winui::BitmapHandle bitmap(CreateCompatibleBitmap(screen, width, height));
    BITMAPINFOHEADER header{sizeof header, width, height, 1, 24, BI_RGB};
    // BMP rows are padded to multiples of 4 bytes: 5 pixels take 15 bytes, rounded up to 16.
    const int stride = (width * 3 + 3) & ~3;
    std::vector<char> pixels(size_t(stride) * size_t(height));
    {
        // Kept in its own block because GetDIBits needs the bitmap not selected into a device
        // context.
        winui::SelectIn select(memory, bitmap.Get());
        BitBlt(memory, 0, 0, width, height, screen, r.left, r.top, SRCCOPY);
    }
    GetDIBits(memory, bitmap.Get(), 0, UINT(height), pixels.data(),
              reinterpret_cast<BITMAPINFO*>(&header), DIB_RGB_COLORS);
    DeleteDC(memory);
    ReleaseDC(nullptr, screen);
    BITMAPFILEHEADER file{};
    file.bfType = 0x4D42;  // "BM"
    file.bfOffBits = sizeof file + sizeof header;
    file.bfSize = DWORD(file.bfOffBits + pixels.size());
    std::ofstream out(bmpPath, std::ios::binary);
    out.write(reinterpret_cast<const char*>(&file), sizeof file);
    out.write(reinterpret_cast<const char*>(&header), sizeof header);
    out.write(pixels.data(), std::streamsize(pixels.size()));
    return bool(out);
}

}  // namespace edtest
