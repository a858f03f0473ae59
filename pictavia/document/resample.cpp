/*
 * Computes picture sizes that fit a given side and resamples pictures by nearest neighbour. Resize
 * works out the source column of every result column once, then hands that table to CopyRow for
 * each result row, which copies pixels in the way the bit depth needs. The arithmetic is in 64-bit
 * integers, so products of sizes are not cut off before the division.
 */
#include "document/resample.h"

#include <algorithm>
#include <vector>

#include "bildkit/dibaccess.h"

namespace pictavia {
namespace {

using bildkit::DibBitCount;
using bildkit::DibColorCount;
using bildkit::DibHeight;
using bildkit::DibWidth;

// Nearest adds half the denominator by doubling both sides: 3 * 1 / 2 gives (6 + 2) / 4 = 2, where
// Down gives 1. This holds for values that are not negative.
int64_t Scaled(int64_t value, int64_t numerator, int64_t denominator, Rounding rounding) {
    return rounding == Rounding::Down ? value * numerator / denominator
                                      : (value * numerator * 2 + denominator) / (denominator * 2);
}

uint8_t* Row(const TDib& dib, int32_t row) {
    return dib.Bits + int64_t(row) * dib.BytesPerRow;
}

uint8_t Nibble(const uint8_t* row, int32_t x) {
    return x % 2 == 0 ? row[x / 2] >> 4 : row[x / 2] & 0x0F;
}

void CopyRow(const TDib& source, TDib& result, int32_t y, int32_t sy,
             const std::vector<int32_t>& columns) {
    const uint8_t* from = Row(source, sy);
    uint8_t* to = Row(result, y);
    const int32_t width = int32_t(columns.size());
    switch (DibBitCount(source)) {
        case 1:
            for (int32_t x = 0; x < width; ++x) {
                setpixel(result, x, y, getpixel(source, columns[size_t(x)], sy));
            }
            break;
        case 4:
            for (int32_t x = 0; x < width; ++x) {
                const uint8_t value = Nibble(from, columns[size_t(x)]);
                // Two pixels share a byte, so the value is ORed in to keep its neighbour; the
                // result's row must start as zeros.
                to[x / 2] |= x % 2 == 0 ? uint8_t(value << 4) : value;
            }
            break;
        case 8:
            for (int32_t x = 0; x < width; ++x) {
                to[x] = from[columns[size_t(x)]];
            }
            break;
        case 24:
            for (int32_t x = 0; x < width; ++x) {
                std::copy_n(from + 3 * int64_t(columns[size_t(x)]), 3, to + 3 * int64_t(x));
            }
            break;
        default:
            break;
    }
}

}  // namespace

PictureSize FittedSize(PictureSize size, int32_t side, Growth growth, Rounding rounding) {
    const int32_t longer = std::max(size.Width, size.Height);
    if (side <= 0 || longer <= 0 || (growth == Growth::ShrinkOnly && longer <= side)) {
        return size;
    }
    // With Nearest and side 80, 999 x 1000 gives a height of 80.08, rounded to 80, so the width
    // still leads and the result is 80 x 80. Width is tested first because Scaled divides by it.
    const bool widthLeads =
        size.Width > 0 && Scaled(size.Height, side, size.Width, rounding) <= side;
    PictureSize fitted =
        widthLeads ? PictureSize{side, int32_t(Scaled(size.Height, side, size.Width, rounding))}
                   : PictureSize{int32_t(Scaled(size.Width, side, size.Height, rounding)), side};
    // A thin strip can round to nothing: 2000 x 10 at side 80 gives a height of 0, raised to 1
    // here.
    fitted.Width = std::max(fitted.Width, 1);
    fitted.Height = std::max(fitted.Height, 1);
    return fitted;
}

PictureSize ThumbnailSize(int32_t width, int32_t height, int32_t side) {
    return FittedSize({width, height}, side, Growth::ShrinkOrEnlarge, Rounding::Down);
}

int32_t ColorTableCount(const TDib& dib) {
    const int64_t count = DibColorCount(dib);
    return count <= 256 ? int32_t(count) : 0;
}

TDib Resize(const TDib& source, int32_t width, int32_t height) {
    TDib result{};
    if (width <= 0 || height <= 0) {
        return result;
    }
    // Source pixels per result pixel, times 1024 and rounded down, so the last index stays inside
    // the source: 300 columns to 80 gives 3840, and column 79 reads 79 * 3840 / 1024 = 296.
    const int64_t xs = int64_t(DibWidth(source)) * 1024 / width;
    const int64_t ys = int64_t(DibHeight(source)) * 1024 / height;
    newdib(&result, width, height, DibBitCount(source), source.Header, ColorTableCount(source));
    if (result.Bits == nullptr) {
        return result;
    }
    std::vector<int32_t> columns(static_cast<size_t>(width));
    for (int32_t x = 0; x < width; ++x) {
        columns[size_t(x)] = int32_t(x * xs / 1024);
    }
    for (int32_t y = 0; y < height; ++y) {
        CopyRow(source, result, y, int32_t(y * ys / 1024), columns);
    }
    return result;
}

}  // namespace pictavia
