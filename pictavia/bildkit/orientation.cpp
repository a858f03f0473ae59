// EXIF orientation and turning pictures upright.

#include "bildkit/orientation.h"

#include <cstring>

#include "bildkit/picture.h"

namespace bildkit {
namespace {

constexpr uint16_t kOrientationTag = 0x0112;
constexpr uint16_t kShortType = 3;

// Reads the TIFF structure of an EXIF block in its own byte order; every read
// is checked against the block's end.
class TiffBytes {
  public:
    explicit TiffBytes(std::span<const uint8_t> bytes) : bytes_(bytes) {}
    bool BigEndian() const { return bytes_[0] == 'M'; }
    // Written as a subtraction so that a huge offset from the file cannot overflow a sum. With 100
    // bytes, at 96 and count 12, 12 <= 4 fails.
    bool Has(size_t at, size_t count) const {
        return at <= bytes_.size() && count <= bytes_.size() - at;
    }
    // Not checked here: callers must have asked Has, or rely on IsTiffHeader, for the bytes they
    // read.
    uint16_t U16(size_t at) const {
        return BigEndian() ? uint16_t(bytes_[at] << 8 | bytes_[at + 1])
                           : uint16_t(bytes_[at + 1] << 8 | bytes_[at]);
    }
    uint32_t U32(size_t at) const {
        return BigEndian() ? uint32_t(U16(at)) << 16 | U16(at + 2)
                           : uint32_t(U16(at + 2)) << 16 | U16(at);
    }

  private:
    std::span<const uint8_t> bytes_;
};

// The 8 bytes asked for cover the byte order, the number 42 and the first directory's offset, so
// U32(4) needs no further check.
bool IsTiffHeader(std::span<const uint8_t> t) {
    return t.size() >= 8 && ((t[0] == 'I' && t[1] == 'I' && t[2] == 42 && t[3] == 0) ||
                             (t[0] == 'M' && t[1] == 'M' && t[2] == 0 && t[3] == 42));
}

// The orientation entry of the first directory, if it is one well-formed SHORT.
int OrientationInFirstDirectory(const TiffBytes& t) {
    const size_t directory = t.U32(4);
    if (!t.Has(directory, 2)) {
        return kUpright;
    }
    const size_t entries = t.U16(directory);
    for (size_t i = 0; i < entries; ++i) {
        // Entries of 12 bytes follow the 2-byte count: tag, type, count, value. For a directory at
        // 8 they start at 10, 22, 34.
        const size_t entry = directory + 2 + 12 * i;
        if (!t.Has(entry, 12)) {
            return kUpright;
        }
        if (t.U16(entry) == kOrientationTag) {
            // A single SHORT fills the first two bytes of the 4-byte value field in either byte
            // order, so it is read as U16, not as U32.
            const uint16_t value = t.U16(entry + 8);
            const bool wellFormed = t.U16(entry + 2) == kShortType && t.U32(entry + 4) == 1;
            // The first entry with the tag decides, even when malformed; values such as 0 or 9
            // count as upright.
            return wellFormed && value >= 1 && value <= 8 ? int(value) : kUpright;
        }
    }
    return kUpright;
}

// A pixel of a 1-, 4-, 8- or 24-bit row as one value (index or B G R).
uint32_t PixelAt(const uint8_t* row, int32_t x, int bits) {
    switch (bits) {
        case 1:
            // The leftmost pixel is the highest bit: x = 10 is in byte 1, shifted down by 5.
            return (row[x >> 3] >> (7 - (x & 7))) & 1u;
        case 4:
            return (x & 1) == 0 ? uint32_t(row[x >> 1] >> 4) : uint32_t(row[x >> 1] & 0x0F);
        case 8:
            return row[x];
        // Any other depth is taken as three bytes a pixel, so 16- and 32-bit pictures must not
        // come here.
        default: {
            const uint8_t* p = row + size_t(x) * 3;
            return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16;
        }
    }
}

void PutPixel(uint8_t* row, int32_t x, int bits, uint32_t value) {
    if (bits == 24) {
        uint8_t* p = row + size_t(x) * 3;
        p[0] = uint8_t(value);
        p[1] = uint8_t(value >> 8);
        p[2] = uint8_t(value >> 16);
    } else {
        PutIndex(row, x, bits, value);
    }
}

// Where the upright picture's pixel (x, y) lies in the stored one (w x h),
// both counted from the top left.
void StoredPosition(int orientation, int32_t w, int32_t h, int32_t x, int32_t y, int32_t& sx,
                    int32_t& sy) {
    // For 5 to 8, x runs below h and y below w. With orientation 6 and a stored 4 x 3 picture, the
    // upright (0, 0) comes from (0, 2) and (2, 0) from (0, 0): a clockwise quarter turn.
    switch (orientation) {
        case 2:
            sx = w - 1 - x;
            sy = y;
            break;
        case 3:
            sx = w - 1 - x;
            sy = h - 1 - y;
            break;
        case 4:
            sx = x;
            sy = h - 1 - y;
            break;
        case 5:
            sx = y;
            sy = x;
            break;
        case 6:
            sx = y;
            sy = h - 1 - x;
            break;
        case 7:
            sx = w - 1 - y;
            sy = h - 1 - x;
            break;
        case 8:
            sx = w - 1 - y;
            sy = x;
            break;
        default:
            sx = x;
            sy = y;
            break;
    }
}

// Rows are stored bottom up, so with height 3 the top row is stored row 2. biHeight must be
// positive.
const uint8_t* StoredRowFromTop(const TDib& dib, int32_t y) {
    return dib.Bits + size_t(dib.Header->biHeight - 1 - y) * size_t(dib.BytesPerRow);
}

}  // namespace

int ExifOrientation(std::span<const uint8_t> app1) {
    static constexpr uint8_t kExif[6] = {'E', 'x', 'i', 'f', 0, 0};
    if (app1.size() < sizeof kExif || std::memcmp(app1.data(), kExif, sizeof kExif) != 0) {
        return kUpright;
    }
    // Offsets inside the block count from the TIFF header, not from the "Exif" prefix, so the
    // prefix is cut off first.
    const std::span<const uint8_t> tiff = app1.subspan(sizeof kExif);
    return IsTiffHeader(tiff) ? OrientationInFirstDirectory(TiffBytes(tiff)) : kUpright;
}

bool TurnUpright(TDib& dib, int orientation) {
    // An unknown orientation or an empty record counts as success with nothing to do.
    if (orientation <= kUpright || orientation > 8 || dib.Bits == nullptr) {
        return true;
    }
    const int bits = dib.Header->biBitCount;
    const int32_t w = dib.Header->biWidth, h = dib.Header->biHeight;
    const bool swap = SwapsSides(orientation);
    Palette palette;
    if (bits <= 8) {
        // biClrUsed of 0 means a full table, and a larger value than the depth allows is cut: at 4
        // bits, 20 gives 16 but 10 stays 10.
        const uint32_t table = 1u << bits, used = dib.Header->biClrUsed;
        const int count = int(used != 0 && used < table ? used : table);
        std::memcpy(palette.colours.data(), ColorTable(dib), size_t(count) * sizeof(RgbQuad));
        palette.count = count;
    }
    PictureOwner upright;
    if (!upright.Make(swap ? h : w, swap ? w : h, bits, bits <= 8 ? &palette : nullptr)) {
        return false;
    }
    for (int32_t y = 0; y < upright.Height(); ++y) {
        uint8_t* row = upright.RowFromTop(y);
        for (int32_t x = 0; x < upright.Width(); ++x) {
            int32_t sx = 0, sy = 0;
            StoredPosition(orientation, w, h, x, y, sx, sy);
            PutPixel(row, x, bits, PixelAt(StoredRowFromTop(dib, sy), sx, bits));
        }
    }
    // This must come before ReleaseTo; in the other order the owner would take the upright copy
    // and free it.
    const DibOwner original(dib);  // freed once the record holds the upright copy
    upright.ReleaseTo(dib);
    return true;
}

}  // namespace bildkit
