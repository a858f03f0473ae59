/*
 * Turns packed 8-bit RGB into separate Y, U and V planes using integers alone. RgbToI420 chooses
 * the byte layout once, then takes the rows in pairs; each 2 x 2 block gives four luma samples and
 * one sample in each chroma plane. The loops step by two without testing for a last odd row or
 * column, so both sizes must be even.
 */
#include "videoexport/rgbtoyuv.h"

namespace videoexport {
namespace {

// BT.709 in 16.16 fixed point, scaled to the limited range (219 steps of
// luma, 224 of chroma); integers, so every build gives the same bytes.
constexpr int32_t kYr = 11966, kYg = 40254, kYb = 4064;
// The three weights of each chroma row add up to zero, so a grey comes out at exactly 128, however
// bright.
constexpr int32_t kUr = -6596, kUg = -22189, kUb = 28785;
constexpr int32_t kVr = 28785, kVg = -26145, kVb = -2640;
constexpr int32_t kHalf = 1 << 15;

struct Rgb {
    int32_t R, G, B;
};

struct Layout {
    int Red, Green, Blue, Bytes;
};

Layout LayoutOf(PixelOrder order) {
    switch (order) {
        case PixelOrder::Rgb:
            return {0, 1, 2, 3};
        case PixelOrder::Bgr:
            return {2, 1, 0, 3};
        case PixelOrder::Bgrx:
            return {2, 1, 0, 4};
    }
    return {0, 1, 2, 3};
}

Rgb PixelAt(const uint8_t* row, int32_t x, const Layout& layout) {
    const uint8_t* pixel = row + ptrdiff_t(x) * layout.Bytes;
    return {pixel[layout.Red], pixel[layout.Green], pixel[layout.Blue]};
}

// White gives 56284 * 255 = 14352420, which rounds to 219 after the shift, so 235; black gives 16.
uint8_t Luma(const Rgb& c) {
    return uint8_t(16 + ((kYr * c.R + kYg * c.G + kYb * c.B + kHalf) >> 16));
}

// Chroma of the sum of four pixels.
uint8_t Chroma(const Rgb& sum, int32_t r, int32_t g, int32_t b) {
    // The shift takes 16 bits for the fixed point and 2 for the mean of four, hence a rounding
    // half of kHalf << 2. Four pure blue pixels sum to 1020 and give U = 128 + 112 = 240.
    return uint8_t(128 + ((r * sum.R + g * sum.G + b * sum.B + (kHalf << 2)) >> 18));
}

void ConvertRowPair(const uint8_t* top, const uint8_t* bottom, int32_t width, const Layout& layout,
                    uint8_t* yTop, uint8_t* yBottom, uint8_t* u, uint8_t* v) {
    for (int32_t x = 0; x < width; x += 2) {
        const Rgb p[4] = {PixelAt(top, x, layout), PixelAt(top, x + 1, layout),
                          PixelAt(bottom, x, layout), PixelAt(bottom, x + 1, layout)};
        yTop[x] = Luma(p[0]);
        yTop[x + 1] = Luma(p[1]);
        yBottom[x] = Luma(p[2]);
        yBottom[x + 1] = Luma(p[3]);
        const Rgb sum{p[0].R + p[1].R + p[2].R + p[3].R, p[0].G + p[1].G + p[2].G + p[3].G,
                      p[0].B + p[1].B + p[2].B + p[3].B};
        u[x / 2] = Chroma(sum, kUr, kUg, kUb);
        v[x / 2] = Chroma(sum, kVr, kVg, kVb);
    }
}

}  // namespace

void RgbToI420(const RgbView& rgb, int32_t width, int32_t height, const YuvPlanes& out) {
    const Layout layout = LayoutOf(rgb.Order);
    for (int32_t y = 0; y < height; y += 2) {
        // With a negative stride, Pixels must point at the top row, the last one in memory.
        const uint8_t* top = rgb.Pixels + ptrdiff_t(y) * rgb.Stride;
        ConvertRowPair(top, top + rgb.Stride, width, layout, out.Y + ptrdiff_t(y) * out.YStride,
                       out.Y + ptrdiff_t(y + 1) * out.YStride,
                       out.U + ptrdiff_t(y / 2) * out.UStride,
                       out.V + ptrdiff_t(y / 2) * out.VStride);
    }
}

}  // namespace videoexport
