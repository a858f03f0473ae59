// Clipping of PaintDib and the fallback of its GDI path.
#include "display/dibinfo.h"
#include "display/dibpaint_internal.h"
#include "display/printlayout.h"
#include "winui/handles.h"
#include "winui/seam.h"

namespace pictavia::detail {

namespace {

// whole must not be zero. The 64-bit product cannot overflow, and a half goes to the even
// neighbour: 5 × 1 / 2 gives 2.
int Scale(int dest, int part, int whole) {
    return int(RoundHalfEven(double(int64_t(dest) * part) / whole));
}

void ShowFailure(const char* text) {
    winui::ShowMessageBox(nullptr, text, nullptr, MB_OK);
}

// Two pixels share a byte, the even column in the high four bits: column 5 is the low half of byte
// 2.
uint8_t Nibble(const uint8_t* row, int column) {
    const uint8_t byte = row[column / 2];
    return column % 2 == 0 ? uint8_t(byte >> 4) : uint8_t(byte & 0x0F);
}

void CopyPixel(const TDib& from, int sx, int sy, TDib& to, int c, int r) {
    const uint8_t* src = from.Bits + int64_t(sy) * from.BytesPerRow;
    uint8_t* dst = to.Bits + int64_t(r) * to.BytesPerRow;
    switch (DibBitCount(from)) {
        case 1:
            setpixel(to, c, r, getpixel(from, sx, sy));
            break;
        case 4:
            // The OR keeps the other pixel of the byte, so the target's bits must be zero
            // beforehand.
            dst[c / 2] |= c % 2 == 0 ? uint8_t(Nibble(src, sx) << 4) : Nibble(src, sx);
            break;
        case 8:
            dst[c] = src[sx];
            break;
        case 24:
            std::copy(src + int64_t(sx) * 3, src + int64_t(sx) * 3 + 3, dst + int64_t(c) * 3);
            break;
        default:
            break;
    }
}

// Step one: a picture of the destination's size, filled by nearest neighbour.
// Returns the number of lines SetDIBitsToDevice drew.
int DrawResampled(HDC dc, const Rect& d, const TDib& dib, const Rect& s) {
    bildkit::DibOwner scaled;
    newdib(scaled.Out(), d.W, d.H, DibBitCount(dib), dib.Header, ColorTableCount(dib));
    if (!scaled.HasPicture()) {
        return 0;
    }
    for (int r = 0; r < d.H; ++r) {
        // r counts from the bottom row, as s.Y does, so both pictures are walked in the order
        // their rows are stored.
        const int sy = FallbackSourceIndex(s.Y, s.H, d.H, r);
        for (int c = 0; c < d.W; ++c) {
            CopyPixel(dib, FallbackSourceIndex(s.X, s.W, d.W, c), sy, scaled.Get(), c, r);
        }
    }
    return SetDIBitsToDevice(
        dc, d.X, d.Y, DWORD(d.W), DWORD(d.H), 0, 0, 0, UINT(d.H), scaled.Get().Bits,
        reinterpret_cast<const BITMAPINFO*>(scaled.Get().Header), DIB_RGB_COLORS);
}

// Step two: through a bitmap compatible with the device and StretchBlt.
void DrawThroughBitmap(HDC dc, const Rect& d, const TDib& dib, const Rect& s, DWORD rop) {
    // Made from dc, not from the memory DC: a new memory DC holds a monochrome bitmap, and one
    // compatible with it would lose the colours.
    const winui::BitmapHandle bitmap(CreateCompatibleBitmap(dc, DibWidth(dib), DibHeight(dib)));
    if (!bitmap) {
        ShowFailure("Can not create the bitmap!");
        return;
    }
    const winui::DcHandle memory = winui::CreateMemoryDc(dc);
    const auto* info = reinterpret_cast<const BITMAPINFO*>(dib.Header);
    const int rows = SetDIBits(memory.Get(), bitmap.Get(), 0, UINT(DibHeight(dib)), dib.Bits, info,
                               DIB_RGB_COLORS);
    bool drawn = false;
    // SetDIBits needs a bitmap that is not selected into a DC, so the selection comes only now,
    // and its scope ends before the bitmap and the memory DC are destroyed.
    if (rows != 0) {
        winui::SelectIn select(memory.Get(), bitmap.Get());
        drawn = StretchBlt(dc, d.X, d.Y, d.W, d.H, memory.Get(), s.X, s.Y, s.W, s.H, rop) != FALSE;
    }
    if (!drawn) {
        ShowFailure("The device do not support this function.");
    }
}

}  // namespace

// Cuts off the source parts that lie outside the picture and shrinks the destination in
// proportion, so the scale of what is left stays the same apart from rounding. s.Y counts from the
// bottom row. In each cut the destination is scaled before the source size it is divided by
// changes. False means nothing is left to draw.
bool ClipToPicture(int picWidth, int picHeight, Rect& d, Rect& s) {
    if (d.W <= 0 || d.H <= 0 || s.W <= 0 || s.H <= 0) {
        return false;
    }
    // Right overhang: with a picture 100 wide, s.X 80, s.W 40 and d.W 80, 20 columns remain and
    // d.W becomes 40. The left edge stays.
    if (s.X + s.W > picWidth) {
        const int w = picWidth - s.X;
        d.W = Scale(d.W, w, s.W);
        s.W = w;
    }
    if (s.W > 0 && s.Y < 0) {
        d.H = Scale(d.H, s.H + s.Y, s.H);
        s.H += s.Y;
        s.Y = 0;
    }
    // Rows above the picture's top: the drawing loses its upper part, so d.Y moves down and the
    // bottom edge stays.
    if (s.W > 0 && s.H > 0 && s.Y + s.H > picHeight) {
        const int h = picHeight - s.Y;
        const int kept = Scale(d.H, h, s.H);
        d.Y += d.H - kept;
        d.H = kept;
        s.H = h;
    }
    if (s.W > 0 && s.H > 0 && s.X < 0) {
        const int kept = Scale(d.W, s.X + s.W, s.W);
        d.X += d.W - kept;
        d.W = kept;
        s.W += s.X;
        s.X = 0;
    }
    return d.W > 0 && d.H > 0 && s.W > 0 && s.H > 0;
}

// Spreads the destination so that its first and last pixels hit the first and last source pixels:
// 4 source pixels over 7 give 0, 0, 1, 1, 2, 2, 3.
int FallbackSourceIndex(int srcStart, int srcSize, int destSize, int i) {
    // A destination one pixel wide or high takes the first source column or row.
    if (destSize <= 1) {
        return srcStart;
    }
    return srcStart + int(int64_t(srcSize - 1) * i / (destSize - 1));
}

void DrawThroughFallback(HDC dc, const Rect& d, const TDib& dib, const Rect& s, DWORD rop) {
    if ((GetDeviceCaps(dc, RASTERCAPS) & RC_DIBTODEV) != 0 && DrawResampled(dc, d, dib, s) > 0) {
        return;
    }
    DrawThroughBitmap(dc, d, dib, s, rop);
}

}  // namespace pictavia::detail
