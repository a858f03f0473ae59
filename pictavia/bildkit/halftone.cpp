// DIBHalftoneDIB and DIBHalftoneDIBXY: 8-bit copies of a picture for displays
// of 256 colours or fewer.
//
// The palette is fixed: a 6x6x6 colour cube (216 entries) followed by 24 greys
// that lie between the cube's six greys, so that grey pictures get 30 levels.
// Pixels are dithered onto it with an 8x8 ordered (Bayer) matrix, which keeps
// neighbouring frames and repaints stable, unlike error diffusion. Resampled
// copies average the source area under each result pixel (box filter) when
// shrinking and repeat pixels when enlarging.

#include <algorithm>
#include <cstring>

#include "bildkit/bildkit.h"
#include "bildkit/halftone.h"
#include "bildkit/picture.h"

namespace bildkit {
namespace {

constexpr int kCubeLevels = 6;
constexpr int kCubeColours = kCubeLevels * kCubeLevels * kCubeLevels;
constexpr int kExtraGreys = 20;  // four in each of the five gaps between the cube's greys

// Bayer thresholds 0..63.
constexpr uint8_t kBayer[8][8] = {{0, 32, 8, 40, 2, 34, 10, 42},  {48, 16, 56, 24, 50, 18, 58, 26},
                                  {12, 44, 4, 36, 14, 46, 6, 38}, {60, 28, 52, 20, 62, 30, 54, 22},
                                  {3, 35, 11, 43, 1, 33, 9, 41},  {51, 19, 59, 27, 49, 17, 57, 25},
                                  {15, 47, 7, 39, 13, 45, 5, 37}, {63, 31, 55, 23, 61, 29, 53, 21}};

// Grey levels of the palette in ascending order with their indexes.
struct GreyRamp {
    uint8_t level[kCubeLevels + kExtraGreys];
    uint8_t index[kCubeLevels + kExtraGreys];
};

// Extra grey i: step i % 4 + 1 of five in gap i / 4 of the cube's greys (0, 51, ... 255).
uint8_t ExtraGrey(int i) {
    const int gap = i / 4, step = i % 4 + 1;
    return uint8_t(gap * 51 + (step * 51 + 2) / 5);
}

GreyRamp MakeGreyRamp() {
    GreyRamp ramp{};
    int n = 0;
    for (int gap = 0; gap < kCubeLevels; ++gap) {
        ramp.level[n] = uint8_t(gap * 51);
        ramp.index[n++] = uint8_t(gap * 43);  // r = g = b = gap in the cube
        for (int step = 0; step < 4 && gap < kCubeLevels - 1; ++step) {
            const int i = gap * 4 + step;
            ramp.level[n] = ExtraGrey(i);
            ramp.index[n++] = uint8_t(kCubeColours + i);
        }
    }
    return ramp;
}

const GreyRamp& Ramp() {
    static const GreyRamp ramp = MakeGreyRamp();
    return ramp;
}

// Dithers one channel onto `levels` evenly spaced levels 0..255.
int DitherLevel(int value, int levels, int threshold) {
    const int scaled = value * (levels - 1);  // in units of 1/255 level
    const int base = scaled / 255;
    const int fraction = scaled % 255;
    return base + (fraction * 64 > threshold * 255 + 127 ? 1 : 0);
}

uint8_t HalftoneIndex(const uint8_t rgb[3], int x, int y) {
    const int threshold = kBayer[y & 7][x & 7];
    if (rgb[0] == rgb[1] && rgb[1] == rgb[2]) {
        const GreyRamp& ramp = Ramp();
        const int n = kCubeLevels + kExtraGreys;
        // Ramp positions are nearly even (about 51/5 apart): dither between neighbours.
        int i = 0;
        while (i + 1 < n && ramp.level[i + 1] <= rgb[0]) {
            ++i;
        }
        if (i + 1 < n) {
            const int span = ramp.level[i + 1] - ramp.level[i];
            const int fraction = rgb[0] - ramp.level[i];
            if (fraction * 64 > threshold * span + span / 2) {
                ++i;
            }
        }
        return ramp.index[i];
    }
    const int r = DitherLevel(rgb[0], kCubeLevels, threshold);
    const int g = DitherLevel(rgb[1], kCubeLevels, threshold);
    const int b = DitherLevel(rgb[2], kCubeLevels, threshold);
    return uint8_t((r * kCubeLevels + g) * kCubeLevels + b);
}

// Averages the source colours of columns [x0, x1) and stored rows [y0, y1).
void AreaColour(const TDib& source, int32_t x0, int32_t x1, int32_t y0, int32_t y1,
                uint8_t rgb[3]) {
    uint64_t sum[3] = {0, 0, 0};
    uint8_t c[3];
    for (int32_t y = y0; y < y1; ++y) {
        const uint8_t* row = source.Bits + size_t(y) * size_t(source.BytesPerRow);
        for (int32_t x = x0; x < x1; ++x) {
            ColourAt(source, row, x, c);
            sum[0] += c[0];
            sum[1] += c[1];
            sum[2] += c[2];
        }
    }
    const uint64_t n = uint64_t(x1 - x0) * uint64_t(y1 - y0);
    for (int i = 0; i < 3; ++i) {
        rgb[i] = uint8_t((sum[i] + n / 2) / n);
    }
}

// Source span [first, last) of result position i of `target` over `sourceSize`.
void SourceSpan(int32_t i, int32_t target, int32_t sourceSize, int32_t& first, int32_t& last) {
    first = int32_t(int64_t(i) * sourceSize / target);
    last = std::max(first + 1, int32_t(int64_t(i + 1) * sourceSize / target));
}

bool IsUsable(const TDib& dib) {
    return dib.Bits != nullptr && dib.Header != nullptr && dib.Header->biWidth > 0 &&
           dib.Header->biHeight > 0 &&
           (dib.Header->biBitCount <= 8 || dib.Header->biBitCount == 16 ||
            dib.Header->biBitCount == 24 || dib.Header->biBitCount == 32);
}

}  // namespace

Palette HalftonePalette() {
    Palette palette;
    for (int r = 0; r < kCubeLevels; ++r) {
        for (int g = 0; g < kCubeLevels; ++g) {
            for (int b = 0; b < kCubeLevels; ++b) {
                palette.Add(uint8_t(r * 51), uint8_t(g * 51), uint8_t(b * 51));
            }
        }
    }
    for (int i = 0; i < kExtraGreys; ++i) {
        const uint8_t v = ExtraGrey(i);
        palette.Add(v, v, v);
    }
    return palette;
}

void Halftone(TDib& result, const TDib& source, int32_t width, int32_t height) {
    std::memset(&result, 0, sizeof result);
    if (!IsUsable(source)) {
        return;
    }
    const Palette palette = HalftonePalette();
    PictureOwner pic;
    if (!pic.Make(width, height, 8, &palette)) {
        return;
    }
    const int32_t sw = source.Header->biWidth, sh = source.Header->biHeight;
    const bool same = sw == width && sh == height;
    uint8_t rgb[3];
    for (int32_t y = 0; y < height; ++y) {  // stored rows, bottom first
        int32_t y0 = y, y1 = y + 1;
        if (!same) {
            SourceSpan(y, height, sh, y0, y1);
        }
        uint8_t* row = pic.Dib().Bits + size_t(y) * size_t(pic.Dib().BytesPerRow);
        const int32_t ditherRow = height - 1 - y;  // the pattern runs from the top
        for (int32_t x = 0; x < width; ++x) {
            int32_t x0 = x, x1 = x + 1;
            if (!same) {
                SourceSpan(x, width, sw, x0, x1);
            }
            AreaColour(source, x0, x1, y0, y1, rgb);
            row[x] = HalftoneIndex(rgb, x, ditherRow);
        }
    }
    pic.ReleaseTo(result);
}

}  // namespace bildkit

using namespace bildkit;

extern "C" {

void DIBHalftoneDIB(TDib* result, TDib source) {
    if (source.Header == nullptr) {
        std::memset(result, 0, sizeof *result);
        return;
    }
    Halftone(*result, source, source.Header->biWidth, source.Header->biHeight);
}

void DIBHalftoneDIBXY(TDib* result, TDib source, int32_t width, int32_t height) {
    Halftone(*result, source, width, height);
}

}  // extern "C"
