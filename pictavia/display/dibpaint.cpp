/*
 * Draws part of a picture on a device context by whichever way suits the picture's depth, the
 * device and the screen. PaintDib clips the rectangles, selects a palette if the record asks for
 * one and lets ChoosePaintPath pick between halftoning, copying row by row and plain GDI. A path
 * that cannot make its temporary picture hands over to a later one, so the paths must be tried in
 * that order. Source rectangles count from the bottom row, but the row functions take a top row,
 * and PaintDib converts between the two.
 */
#include "display/dibpaint.h"

#include <optional>
#include <vector>

#include "display/dibpaint_internal.h"
#include "display/printlayout.h"
#include "winui/handles.h"

namespace pictavia {

using detail::Rect;

namespace {

const BITMAPINFO* Info(const TDib& dib) {
    return reinterpret_cast<const BITMAPINFO*>(dib.Header);
}

// dest × part / whole, rounded half to even; the product is formed as an integer.
int Scale(int dest, int part, int whole) {
    return int(RoundHalfEven(double(int64_t(dest) * part) / whole));
}

bool IsPrinter(HDC dc) {
    return GetDeviceCaps(dc, TECHNOLOGY) == DT_RASPRINTER;
}

// The halftone path; false when the library could not make the halftoned copy.
bool DrawHalftoned(HDC dc, const Rect& d, const TDib& dib, const Rect& s, HPALETTE palette) {
    const int pw = DibWidth(dib);
    const int ph = DibHeight(dib);
    // Shrinking on one axis is enough to have the whole picture halftoned at the drawn scale. The
    // copy then goes out pixel for pixel, which keeps GDI from dropping rows or columns of the dot
    // pattern.
    const bool shrinking = d.W < s.W || d.H < s.H;
    bildkit::DibOwner copy;
    if (shrinking) {
        DIBHalftoneDIBXY(copy.Out(), dib, Scale(pw, d.W, s.W), Scale(ph, d.H, s.H));
    } else {
        DIBHalftoneDIB(copy.Out(), dib);
    }
    if (!copy.HasPicture()) {
        return false;
    }
    winui::SelectPaletteIn selected(dc, palette);
    if (shrinking) {
        const int cw = DibWidth(copy.Get());
        const int ch = DibHeight(copy.Get());
        // The source origin moves to the copy's scale: for a picture 800 wide with s.W 400 and d.W
        // 100 the copy is 200 wide, and s.X 400 becomes 100.
        StretchDIBits(dc, d.X, d.Y, d.W, d.H, Scale(cw, s.X, pw), Scale(ch, s.Y, ph), d.W, d.H,
                      copy.Get().Bits, Info(copy.Get()), DIB_RGB_COLORS, SRCCOPY);
    } else {
        StretchDIBits(dc, d.X, d.Y, d.W, d.H, s.X, s.Y, s.W, s.H, copy.Get().Bits, Info(copy.Get()),
                      DIB_RGB_COLORS, SRCCOPY);
    }
    return true;
}

void DrawThroughGdi(HDC dc, const Rect& d, const TDib& dib, const Rect& s, DWORD rop) {
    const int lines = StretchDIBits(dc, d.X, d.Y, d.W, d.H, s.X, s.Y, s.W, s.H, dib.Bits, Info(dib),
                                    DIB_RGB_COLORS, rop);
    if (lines == int(GDI_ERROR)) {
        detail::DrawThroughFallback(dc, d, dib, s, rop);
    }
}

// Row copy shared by the 8- and 24-bit row paths; bytes is 1 or 3.
// False when the one-row buffer could not be made.
bool StretchRows(HDC dc, const Rect& d, const TDib& dib, int srcX, int srcTopRow, int srcWidth,
                 int srcHeight, int bytes) {
    // An empty rectangle counts as drawn, so the caller does not turn to GDI for it.
    if (d.W <= 0 || d.H <= 0 || srcWidth <= 0 || srcHeight <= 0) {
        return true;
    }
    bildkit::DibOwner row;
    if (bytes == 3) {
        newdib(row.Out(), d.W, 1, 24, nullptr, 0);
    } else {
        // Only colour indices are copied, so the row is made with the picture's own header and 256
        // colours.
        newdib(row.Out(), d.W, 1, 8, dib.Header, 256);
    }
    if (!row.HasPicture()) {
        return false;
    }
    const int64_t rowLimit = int64_t(DibWidth(dib)) * bytes;
    std::vector<int64_t> map(size_t(d.W));
    int first = -1;
    int last = -1;
    for (int i = 0; i < d.W; ++i) {
        // Byte offset of the source column for each destination column, rounded down: srcX 10,
        // srcWidth 4 and d.W 8 at 3 bytes give 30, 30, 33, 33, 36 and so on. The offsets never
        // decrease, so the columns inside the picture form one run, first to last.
        map[size_t(i)] = (srcX + int64_t(srcWidth) * i / d.W) * bytes;
        if (map[size_t(i)] >= 0 && map[size_t(i)] < rowLimit) {
            first = first < 0 ? i : first;
            last = i;
        }
    }
    const int ph = DibHeight(dib);
    const int64_t lastRowOffset = int64_t(ph - 1) * dib.BytesPerRow;
    int64_t copiedOffset = -1;
    uint8_t* buffer = row.Get().Bits;
    for (int r = 0; r < d.H; ++r) {
        const int64_t s = srcTopRow + int64_t(srcHeight) * r / d.H;
        // Rows are stored bottom first, so row 0 from the top lies at the highest offset,
        // lastRowOffset.
        const int64_t offset = (ph - 1 - s) * dib.BytesPerRow;
        if (offset < 0 || offset > lastRowOffset) {
            std::fill_n(buffer, size_t(row.Get().BytesPerRow), uint8_t{0});
            // The buffer no longer holds a source row; without this reset, a later line could take
            // the blank buffer for the row copied earlier.
            copiedOffset = -1;
        } else if (offset != copiedOffset && first >= 0) {
            const uint8_t* source = dib.Bits + offset;
            for (int i = first; i <= last; ++i) {
                const uint8_t* from = source + map[size_t(i)];
                std::copy(from, from + bytes, buffer + int64_t(i) * bytes);
            }
            copiedOffset = offset;
        }
        SetDIBitsToDevice(dc, d.X, d.Y + r, DWORD(d.W), 1, 0, 0, 0, 1, buffer, Info(row.Get()),
                          DIB_RGB_COLORS);
    }
    return true;
}

}  // namespace

// Reads the depth from a one-pixel bitmap compatible with the desktop's DC. It describes the
// screen, even while PaintDib is drawing on a printer.
int ScreenColorDepth() {
    const winui::WindowDc screen(GetDesktopWindow());
    const winui::BitmapHandle probe(CreateCompatibleBitmap(screen.Get(), 1, 1));
    BITMAP info{};
    GetObjectA(probe.Get(), sizeof info, &info);
    return info.bmBitsPixel;
}

// The halftone test comes first and so applies to printers too. Calling again with halftone false
// can no longer give Halftone, which is how PaintDib gets its next choice. Depths other than 8 and
// 24 go to GDI.
PaintPath ChoosePaintPath(int bitCount, bool printer, int screenDepth, bool halftone) {
    if (bitCount == 24 && screenDepth <= 8 && halftone) {
        return PaintPath::Halftone;
    }
    if (bitCount == 24 && !printer) {
        return PaintPath::Rows24;
    }
    if (bitCount == 8 && !printer) {
        return PaintPath::Rows8;
    }
    return PaintPath::Gdi;
}

bool StretchDibRows24(HDC dc, int x, int y, int destWidth, int destHeight, const TDib& dib,
                      int srcX, int srcTopRow, int srcWidth, int srcHeight) {
    return StretchRows(dc, {x, y, destWidth, destHeight}, dib, srcX, srcTopRow, srcWidth, srcHeight,
                       3);
}

bool StretchDibRows8(HDC dc, int x, int y, int destWidth, int destHeight, const TDib& dib, int srcX,
                     int srcTopRow, int srcWidth, int srcHeight) {
    return StretchRows(dc, {x, y, destWidth, destHeight}, dib, srcX, srcTopRow, srcWidth, srcHeight,
                       1);
}

void PaintDib(HDC dc, int x, int y, int destWidth, int destHeight, const TDib& dib, int srcX,
              int srcY, int srcWidth, int srcHeight, bool halftone, DWORD rop, bool ownPalette,
              HPALETTE palette) {
    const bool printer = IsPrinter(dc);
    // GDI then drops surplus rows and columns when shrinking instead of combining their bits. The
    // mode stays set on dc afterwards.
    SetStretchBltMode(dc, COLORONCOLOR);
    Rect d{x, y, destWidth, destHeight};
    Rect s{srcX, srcY, srcWidth, srcHeight};
    if (!detail::ClipToPicture(DibWidth(dib), DibHeight(dib), d, s)) {
        return;
    }
    const HPALETTE chosen = ownPalette ? static_cast<HPALETTE>(dib.PaletteHandle) : palette;
    // Declared outside the if so that the palette object lives until the drawing below is
    // finished.
    std::optional<winui::SelectPaletteIn> selected;
    if (dib.UsePalette == 1) {
        selected.emplace(dc, chosen);
    }
    PaintPath path = ChoosePaintPath(DibBitCount(dib), printer, ScreenColorDepth(), halftone);
    // A temporary picture that cannot be made hands the drawing on to the next path.
    if (path == PaintPath::Halftone && !DrawHalftoned(dc, d, dib, s, chosen)) {
        path = ChoosePaintPath(DibBitCount(dib), printer, ScreenColorDepth(), false);
    }
    // Turns the bottom-based s.Y into a row from the top: height 100, s.Y 20 and s.H 30 give 50.
    // The GDI path keeps s.Y as it is.
    const int topRow = DibHeight(dib) - s.Y - s.H;
    if (path == PaintPath::Rows24 &&
        !StretchDibRows24(dc, d.X, d.Y, d.W, d.H, dib, s.X, topRow, s.W, s.H)) {
        path = PaintPath::Gdi;
    }
    if (path == PaintPath::Rows8 &&
        !StretchDibRows8(dc, d.X, d.Y, d.W, d.H, dib, s.X, topRow, s.W, s.H)) {
        path = PaintPath::Gdi;
    }
    if (path == PaintPath::Gdi) {
        DrawThroughGdi(dc, d, dib, s, rop);
    }
}

}  // namespace pictavia
