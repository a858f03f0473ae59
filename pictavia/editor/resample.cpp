/*
 * Scales a picture by picking one source pixel for each target pixel, without blending. Resize
 * works out the source column of every target column once, then has CopyRow fill the rows from
 * that list, with a separate loop for each pixel format. ThumbnailSize only calculates a size and
 * touches no picture.
 */
#include "editor/resample.h"

#include <algorithm>
#include <vector>

#include "display/dibinfo.h"

namespace pictavia {
namespace {

uint8_t* Row(const TDib& dib, int32_t row) {
    return dib.Bits + int64_t(row) * dib.BytesPerRow;
}

// Two pixels share a byte, the left one in the high half: x = 5 is the low half of byte 2.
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
                // Each half is ORed in beside the other, so the target row must start out as
                // zeros.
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

// 400 x 200 gives 80 x 40; 200 x 400 first gives 80 x 160, too high, and is worked out again as 40
// x 80. The width must not be 0.
ThumbSize ThumbnailSize(int32_t width, int32_t height) {
    constexpr int64_t kSide = 80;
    ThumbSize size{int32_t(kSide), int32_t(int64_t(height) * kSide / width)};
    if (size.Height > kSide) {
        size = ThumbSize{int32_t(int64_t(width) * kSide / height), int32_t(kSide)};
    }
    size.Width = std::max(size.Width, 1);
    size.Height = std::max(size.Height, 1);
    return size;
}

TDib Resize(const TDib& source, int32_t width, int32_t height) {
    TDib result{};
    if (width <= 0 || height <= 0) {
        return result;
    }
    // Rounding down keeps the last sample inside the source: 200 columns to 80 give a step of
    // 2560, and column 79 reads 79 * 2560 / 1024 = 197.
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
