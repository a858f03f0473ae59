// Building pictures inside the library.

#include "bildkit/picture.h"

namespace bildkit {

Palette GreyPalette(int levels) {
    Palette palette;
    for (int i = 0; i < levels; ++i) {
        // Half the divisor is added to round to nearest: 4 levels give 0, 85, 170, 255. A single
        // level is black, which avoids dividing by zero.
        const auto v = uint8_t(levels > 1 ? (i * 255 + (levels - 1) / 2) / (levels - 1) : 0);
        palette.Add(v, v, v);
    }
    return palette;
}

// More than 256 colours still gives 8, so the caller must keep within that.
int BitsForColours(int colours) {
    if (colours <= 2) {
        return 1;
    }
    return colours <= 16 ? 4 : 8;
}

bool PictureOwner::Make(int64_t width, int64_t height, int bitCount, const Palette* palette) {
    // Any earlier picture is given up first, even if the new size is then refused. The limits are
    // tested in 64 bits, before the casts could cut a large value.
    dib_.Reset();
    if (width <= 0 || height <= 0 || width > kMaxDimension || height > kMaxDimension ||
        !SizeIsAcceptable(int32_t(width), int32_t(height), bitCount)) {
        return false;
    }
    newdib(dib_.Out(), int32_t(width), int32_t(height), bitCount, nullptr, 0);
    if (!dib_.HasPicture()) {
        return false;
    }
    if (palette != nullptr && bitCount <= 8) {
        TDib& dib = dib_.Get();
        const int count = palette->count < (1 << bitCount) ? palette->count : (1 << bitCount);
        std::memcpy(ColorTable(dib), palette->colours.data(), size_t(count) * sizeof(RgbQuad));
        dib.Header->biClrUsed = uint32_t(count);
        SyncLogicalPalette(dib);
    }
    return true;
}

void PaletteOverWhite(Palette& palette, const uint8_t* alphas, int count) {
    // Stops at the shorter list; entries without an alpha keep their colour.
    for (int i = 0; i < count && i < palette.count; ++i) {
        RgbQuad& c = palette.colours[size_t(i)];
        c = RgbQuad{OverWhite(c.rgbBlue, alphas[i]), OverWhite(c.rgbGreen, alphas[i]),
                    OverWhite(c.rgbRed, alphas[i]), 0};
    }
}

void ColourAt(const TDib& dib, const uint8_t* row, int32_t x, uint8_t rgb[3]) {
    const int bits = dib.Header->biBitCount;
    if (bits <= 8) {
        uint32_t index = 0;
        switch (bits) {
            case 1:
                index = (row[x >> 3] >> (7 - (x & 7))) & 1u;
                break;
            case 4:
                index = (x & 1) == 0 ? row[x >> 1] >> 4 : row[x >> 1] & 0x0Fu;
                break;
            default:
                index = row[x];
                break;
        }
        const RgbQuad c = ColorTable(dib)[index];
        rgb[0] = c.rgbRed;
        rgb[1] = c.rgbGreen;
        rgb[2] = c.rgbBlue;
        return;
    }
    if (bits == 16) {  // 5-5-5, as GDI draws 16-bit pictures without masks
        const uint32_t v = uint32_t(row[2 * x]) | uint32_t(row[2 * x + 1]) << 8;
        // Repeats the top bits below so that the full range is reached: 31 gives 255, 16 gives
        // 132, 0 stays 0.
        const auto expand = [](uint32_t five) { return uint8_t(five << 3 | five >> 2); };
        rgb[0] = expand((v >> 10) & 31);
        rgb[1] = expand((v >> 5) & 31);
        rgb[2] = expand(v & 31);
        return;
    }
    // For 24 and 32 bits, stored as B G R; a fourth byte is ignored.
    const uint8_t* p = row + size_t(x) * size_t(bits / 8);
    rgb[0] = p[2];
    rgb[1] = p[1];
    rgb[2] = p[0];
}

// `rgb` must have room for three bytes per pixel of width, without row padding.
void RowToRgb(const TDib& dib, const uint8_t* row, uint8_t* rgb) {
    const int32_t width = dib.Header->biWidth;
    for (int32_t x = 0; x < width; ++x) {
        ColourAt(dib, row, x, rgb + size_t(x) * 3);
    }
}

}  // namespace bildkit
