/*
 * Fills, blends and scales tightly packed 8-bit RGB frames in plain memory. A scaled picture
 * passes through two stages that share one kind of weight table: MakeTaps works out, for one side
 * at a time, which source pixels feed a target pixel; ReadRgbRow and ScaleRow then shrink or
 * stretch the rows, and DrawScaledPicture combines the resulting rows downwards. The weights are
 * 14-bit fixed point, and Rounded turns a weighted sum back into a byte. Nothing is kept between
 * calls.
 */
#include "compositor/rgbframe.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace pictavia {

// The factors are widened to size_t before multiplying, so a large frame's byte count does not
// overflow 32 bits. Red is the lowest byte: 0x000000FF gives FF 00 00 in the buffer.
RgbFrame::RgbFrame(int32_t width, int32_t height, uint32_t color)
    : Width(width), Height(height), Pixels(size_t(width) * size_t(height) * 3) {
    // The colour is a Windows colour, 0x00BBGGRR.
    const uint8_t rgb[3] = {uint8_t(color), uint8_t(color >> 8), uint8_t(color >> 16)};
    for (size_t i = 0; i < Pixels.size(); i += 3) {
        std::copy_n(rgb, 3, Pixels.data() + i);
    }
}

void BlendFrames(const RgbFrame& from, const RgbFrame& to, uint32_t mix, RgbFrame& out) {
    out.Width = to.Width;
    out.Height = to.Height;
    out.Pixels.resize(to.Pixels.size());
    // Held at 256, because a larger mix would make keep wrap round. At 0 the result is exactly
    // from, at 256 exactly to; 100 and 200 at mix 64 give (100 * 192 + 200 * 64) >> 8 = 125.
    const uint16_t m = uint16_t(std::min<uint32_t>(mix, 256));
    const uint16_t keep = uint16_t(256 - m);
    // The pointers are taken after the resize, which may move out's storage.
    const uint8_t* a = from.Pixels.data();
    const uint8_t* b = to.Pixels.data();
    uint8_t* o = out.Pixels.data();
    const size_t count = std::min(from.Pixels.size(), to.Pixels.size());
    // 16-bit lanes: 255 * 256 fits, and the compiler vectorises the loop.
    for (size_t i = 0; i < count; ++i) {
        o[i] = uint8_t(uint16_t(a[i] * keep + b[i] * m) >> 8);
    }
}

namespace {

constexpr int kWeightBits = 14;

// For each target pixel along one side, the source pixels it takes and their
// weights (summing to 1 << kWeightBits).
struct Taps {
    std::vector<int32_t> First;    // per target pixel
    std::vector<int32_t> Count;    // per target pixel
    std::vector<int32_t> Weights;  // Count[i] of them per target pixel, in order
    std::vector<size_t> Offset;    // where target pixel i's weights start
};

// Going from 4 pixels to 2, the factor and radius are 2 and target 0 has its centre at 0.5. It
// takes pixels -1 to 2 with weights 0.25, 0.75, 0.75, 0.25; pixel -1 folds onto pixel 0, leaving
// 8192, 6144 and 2048, together 16384. When enlarging, the radius stays at 1, so a target still
// reaches its neighbours.
Taps MakeTaps(int32_t from, int32_t to) {
    Taps taps;
    const double factor = double(from) / to;
    const double radius = std::max(1.0, factor);
    for (int32_t i = 0; i < to; ++i) {
        // Pixel centres lie at half positions, hence the two shifts by 0.5; without them the
        // result would slide towards one edge.
        const double centre = (i + 0.5) * factor - 0.5;
        const int32_t first = int32_t(std::ceil(centre - radius));
        const int32_t last = int32_t(std::floor(centre + radius));
        std::vector<double> weights;
        double sum = 0;
        for (int32_t x = first; x <= last; ++x) {
            const double w = std::max(0.0, 1.0 - std::abs(x - centre) / radius);
            weights.push_back(w);
            sum += w;
        }
        // Taps beyond the picture's edge fall on the edge pixel.
        const int32_t lo = std::clamp(first, 0, from - 1);
        const int32_t hi = std::clamp(last, 0, from - 1);
        std::vector<int32_t> fixed(size_t(hi - lo + 1), 0);
        for (int32_t x = first; x <= last; ++x) {
            // Weights are added, not assigned, since several taps can fold onto one edge pixel.
            // Dividing by sum keeps the brightness the same however many taps there are.
            fixed[size_t(std::clamp(x, 0, from - 1) - lo)] +=
                int32_t(std::lround(weights[size_t(x - first)] / sum * (1 << kWeightBits)));
        }
        taps.Offset.push_back(taps.Weights.size());
        taps.First.push_back(lo);
        taps.Count.push_back(hi - lo + 1);
        taps.Weights.insert(taps.Weights.end(), fixed.begin(), fixed.end());
    }
    return taps;
}

uint8_t Rounded(int64_t sum) {
    // Adding half a unit before the shift rounds to nearest: 8191 gives 0, 8192 gives 1. The clamp
    // keeps the cast from wrapping.
    return uint8_t(std::clamp<int64_t>((sum + (1 << (kWeightBits - 1))) >> kWeightBits, 0, 255));
}

// Source row y (top first) of the picture as R G B.
void ReadRgbRow(const TDib& picture, int32_t y, uint8_t* rgb) {
    const int32_t width = picture.Header->biWidth;
    const int32_t height = std::abs(picture.Header->biHeight);
    // A positive biHeight means the rows are stored bottom first, so with 5 rows, row 0 is stored
    // row 4.
    const int32_t stored = picture.Header->biHeight > 0 ? height - 1 - y : y;
    const uint8_t* row = picture.Bits + size_t(stored) * size_t(picture.BytesPerRow);
    const int bits = picture.Header->biBitCount;
    const auto* table = reinterpret_cast<const RgbQuad*>(picture.Header + 1);
    for (int32_t x = 0; x < width; ++x, rgb += 3) {
        if (bits == 24) {
            rgb[0] = row[x * 3 + 2], rgb[1] = row[x * 3 + 1], rgb[2] = row[x * 3];
            continue;
        }
        const int perByte = 8 / bits;
        // The leftmost pixel sits in the highest bits. At 4 bits, x = 2 takes byte 1 with shift 4,
        // and x = 3 the same byte with shift 0.
        const int shift = 8 - bits * (x % perByte + 1);
        const RgbQuad& c = table[(row[x / perByte] >> shift) & ((1 << bits) - 1)];
        rgb[0] = c.rgbRed, rgb[1] = c.rgbGreen, rgb[2] = c.rgbBlue;
    }
}

// One row scaled along its length.
void ScaleRow(const uint8_t* source, const Taps& taps, uint8_t* target) {
    for (size_t i = 0; i < taps.First.size(); ++i) {
        const uint8_t* s = source + size_t(taps.First[i]) * 3;
        const int32_t* w = taps.Weights.data() + taps.Offset[i];
        int64_t r = 0, g = 0, b = 0;
        for (int32_t k = 0; k < taps.Count[i]; ++k, s += 3) {
            r += int64_t(s[0]) * w[k], g += int64_t(s[1]) * w[k], b += int64_t(s[2]) * w[k];
        }
        target[i * 3] = Rounded(r), target[i * 3 + 1] = Rounded(g), target[i * 3 + 2] = Rounded(b);
    }
}

}  // namespace

void DrawScaledPicture(const TDib& picture, const PixelRect& rect, RgbFrame& frame) {
    const int bits = picture.Header != nullptr ? picture.Header->biBitCount : 0;
    const bool inside =
        rect.Left >= 0 && rect.Top >= 0 && rect.Right <= frame.Width && rect.Bottom <= frame.Height;
    // The frame stays untouched when any of this fails. The bounds test matters because the loops
    // below write without checking, and ReadRgbRow handles just these four depths.
    if (picture.Bits == nullptr || !inside || rect.Width() <= 0 || rect.Height() <= 0 ||
        (bits != 1 && bits != 4 && bits != 8 && bits != 24)) {
        return;
    }
    const int32_t width = picture.Header->biWidth;
    const int32_t height = std::abs(picture.Header->biHeight);
    const Taps across = MakeTaps(width, rect.Width());
    const Taps down = MakeTaps(height, rect.Height());
    // Every source row scaled across once, then the columns down.
    std::vector<uint8_t> source(size_t(width) * 3);
    // Holds all source rows at the target width: a 4000 x 3000 picture drawn 800 wide takes 800 *
    // 3 * 3000 = 7,200,000 bytes.
    std::vector<uint8_t> narrow(size_t(rect.Width()) * 3 * size_t(height));
    for (int32_t y = 0; y < height; ++y) {
        ReadRgbRow(picture, y, source.data());
        ScaleRow(source.data(), across, narrow.data() + size_t(y) * size_t(rect.Width()) * 3);
    }
    const size_t stride = size_t(rect.Width()) * 3;
    for (int32_t y = 0; y < rect.Height(); ++y) {
        uint8_t* out = frame.Row(rect.Top + y) + size_t(rect.Left) * 3;
        const int32_t* w = down.Weights.data() + down.Offset[size_t(y)];
        const uint8_t* first = narrow.data() + size_t(down.First[size_t(y)]) * stride;
        // x counts bytes, not pixels: the three channels share the row weights, and a step of
        // stride reaches the same channel one row down.
        for (size_t x = 0; x < stride; ++x) {
            int64_t sum = 0;
            for (int32_t k = 0; k < down.Count[size_t(y)]; ++k) {
                sum += int64_t(first[size_t(k) * stride + x]) * w[k];
            }
            out[x] = Rounded(sum);
        }
    }
}

}  // namespace pictavia
