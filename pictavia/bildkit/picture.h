#pragma once
// Building pictures inside the library: the readers and codecs fill a TDib
// through these helpers, one row at a time, counted from the top.

#include <array>
#include <cstdint>
#include <cstring>

#include "bildkit/bildkit.h"
#include "bildkit/dib.h"

namespace bildkit {

// Colours of an indexed picture, in file order.
struct Palette {
    std::array<RgbQuad, 256> colours{};
    int count = 0;

    void Add(uint8_t r, uint8_t g, uint8_t b) {
        if (count < 256) {
            colours[size_t(count++)] = RgbQuad{b, g, r, 0};
        }
    }
};

// A ramp of `levels` greys from black to white.
Palette GreyPalette(int levels);

// The smallest of 1, 4 and 8 bits that holds `colours` indexes.
int BitsForColours(int colours);

// A picture under construction, with the helpers the readers fill it by;
// freed unless released.
class PictureOwner {
  public:
    // Allocates the picture after checking its size against the limits;
    // indexed pictures take their colour table from `palette`.
    bool Make(int64_t width, int64_t height, int bitCount, const Palette* palette = nullptr);

    TDib& Dib() { return dib_.Get(); }
    int32_t Width() const { return dib_.Get().Header->biWidth; }
    int32_t Height() const { return dib_.Get().Header->biHeight; }
    uint8_t* RowFromTop(int32_t y) const {
        const TDib& dib = dib_.Get();
        return dib.Bits + size_t(dib.Header->biHeight - 1 - y) * size_t(dib.BytesPerRow);
    }
    // Hands the picture to `out`; the owner is empty afterwards.
    void ReleaseTo(TDib& out) { out = dib_.Release(); }

  private:
    DibOwner dib_;
};

// Writes colour index `index` at column x of a 1-, 4- or 8-bit row.
inline void PutIndex(uint8_t* row, int32_t x, int bitCount, uint32_t index) {
    switch (bitCount) {
        case 1: {
            const uint8_t mask = uint8_t(0x80u >> (x & 7));
            row[x >> 3] = index != 0 ? uint8_t(row[x >> 3] | mask) : uint8_t(row[x >> 3] & ~mask);
            break;
        }
        case 4:
            row[x >> 1] = (x & 1) == 0 ? uint8_t((row[x >> 1] & 0x0F) | (index & 0x0F) << 4)
                                       : uint8_t((row[x >> 1] & 0xF0) | (index & 0x0F));
            break;
        default:
            row[x] = uint8_t(index);
            break;
    }
}

inline void PutRgb(uint8_t* row, int32_t x, uint8_t r, uint8_t g, uint8_t b) {
    uint8_t* p = row + size_t(x) * 3;
    p[0] = b;
    p[1] = g;
    p[2] = r;
}

// A colour channel with coverage `alpha` laid over white.
inline uint8_t OverWhite(uint32_t channel, uint32_t alpha) {
    return uint8_t((channel * alpha + 255u * (255u - alpha) + 127u) / 255u);
}

// Turns a picture's colour table entries with coverage below 255 into their
// colour over white; alphas[i] belongs to entry i.
void PaletteOverWhite(Palette& palette, const uint8_t* alphas, int count);

// The colour at column x of stored row `row` of any supported depth, as R G B.
void ColourAt(const TDib& dib, const uint8_t* row, int32_t x, uint8_t rgb[3]);

// A whole stored row as R G B triples.
void RowToRgb(const TDib& dib, const uint8_t* row, uint8_t* rgb);

}  // namespace bildkit
