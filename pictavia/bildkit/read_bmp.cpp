// Windows and OS/2 bitmaps: BMP, DIB and RLE files.

#include <cstring>

#include "lumaro/bytereader.h"
#include "bildkit/formats.h"
#include "bildkit/picture.h"

namespace bildkit {
namespace {

// Turns Windows and OS/2 bitmaps, with or without the 14-byte file header, into a TDib. ReadBmp
// and ReadPackedDib both end in ReadDib, which moves one reader through info header, masks and
// colours, so that its position afterwards can serve as the start of the pixels. ReadPixels then
// chooses between run-length decoding, plain row copies and mask-based conversion to 24 bits. The
// picture belongs to a local PictureOwner until decoding succeeds; on failure `out` stays zeroed.
enum Compression : uint32_t { kRgb = 0, kRle8 = 1, kRle4 = 2, kBitFields = 3, kAlphaBitFields = 6 };

// One colour channel of a pixel: `shift` is the number of zero bits below the mask and `max` the
// mask moved down to bit 0. For 0x03E0 that gives shift 5 and max 31.
struct Mask {
    uint32_t bits = 0;
    int shift = 0;
    uint64_t max = 0;

    explicit Mask(uint32_t m = 0) : bits(m) {
        // A zero mask must leave here, because the loop below needs a set bit to stop at.
        if (m == 0) {
            return;
        }
        while (((m >> shift) & 1u) == 0) {
            ++shift;
        }
        max = uint64_t(m) >> shift;
    }
    uint8_t Scale(uint32_t pixel) const {
        if (max == 0) {
            return 0;
        }
        // Adding max / 2 rounds to the nearest value: 16 of 31 gives (4080 + 15) / 31 = 132. The
        // 64-bit product leaves room for masks as wide as 32 bits.
        return uint8_t(((uint64_t(pixel & bits) >> shift) * 255 + max / 2) / max);
    }
};

struct BmpInfo {
    int64_t width = 0;
    int64_t height = 0;  // stored rows; topDown tells their order
    bool topDown = false;
    int bits = 0;
    uint32_t compression = kRgb;
    // 0 stands for the full table of the bit depth.
    uint32_t colorsUsed = 0;
    bool core = false;  // OS/2 1.x: three bytes per colour
    Mask red, green, blue, alpha;
};

// Starts at the reader's position and leaves it behind the header and any masks that follow. It
// refuses header sizes and codings it cannot read; sizes and depths are left to ValidInfo.
bool ReadInfoHeader(lumaro::ByteReader& in, BmpInfo& info) {
    const size_t start = in.Position();
    const uint32_t size = in.U32le();
    if (size == 12) {
        info.core = true;
        info.width = in.U16le();
        info.height = in.U16le();
        in.U16le();
        info.bits = in.U16le();
    } else {
        // 16 bytes is the shortest header that still reaches the bit count: 4 + 4 + 4 + 2 + 2.
        if (size < 16 || size > 4096) {
            return false;
        }
        info.width = int32_t(in.U32le());
        // Held in 64 bits so that even the lowest 32-bit value can be negated. A height of -100
        // means 100 rows, top row first.
        const int64_t h = int32_t(in.U32le());
        info.topDown = h < 0;
        info.height = h < 0 ? -h : h;
        in.U16le();
        info.bits = in.U16le();
        info.compression = size >= 20 ? in.U32le() : kRgb;
        // Any size other than 40, 52, 56 or at least 108 is read as an OS/2 2.x header, 64 for
        // example. Its compression codes from 3 up differ from the Windows ones.
        const bool os2v2 = size != 40 && size != 52 && size != 56 && size < 108;
        if (os2v2 && info.compression >= kBitFields) {
            return false;  // OS/2 Huffman and RLE24 are not in use
        }
        // The colour count occupies bytes 32 to 35, so a shorter header does not have it.
        if (size >= 36) {
            in.Seek(start + 32);
            info.colorsUsed = in.U32le();
        }
        // Longer Windows headers hold the masks themselves from byte 40: three end at 52, and
        // alpha at 56.
        if (size >= 52 && !os2v2) {
            in.Seek(start + 40);
            info.red = Mask(in.U32le());
            info.green = Mask(in.U32le());
            info.blue = Mask(in.U32le());
            if (size >= 56) {
                info.alpha = Mask(in.U32le());
            }
        }
    }
    // Passes over header fields that were not read, whatever the header's length.
    in.Seek(start + size);
    if (in.Ok() && (info.compression == kBitFields || info.compression == kAlphaBitFields) &&
        size == 40) {
        // Masks follow a plain info header.
        info.red = Mask(in.U32le());
        info.green = Mask(in.U32le());
        info.blue = Mask(in.U32le());
        if (info.compression == kAlphaBitFields) {
            info.alpha = Mask(in.U32le());
        }
    }
    return in.Ok();
}

// Must pass before the sizes and depth are used: later code narrows coordinates to int32_t and
// shifts by the bit count on the strength of these limits.
bool ValidInfo(const BmpInfo& info) {
    if (info.width <= 0 || info.height <= 0 || info.width > kMaxDimension ||
        info.height > kMaxDimension) {
        return false;
    }
    switch (info.compression) {
        case kRgb:
            return info.bits == 1 || info.bits == 4 || info.bits == 8 || info.bits == 16 ||
                   info.bits == 24 || info.bits == 32;
        case kRle8:
            // Run-length pictures must be stored bottom row first, which ReadRunLengthRows takes
            // for granted.
            return info.bits == 8 && !info.topDown;
        case kRle4:
            return info.bits == 4 && !info.topDown;
        case kBitFields:
        case kAlphaBitFields:
            return info.bits == 16 || info.bits == 32;
        default:
            return false;
    }
}

bool ReadColours(lumaro::ByteReader& in, const BmpInfo& info, Palette& palette) {
    if (info.bits > 8) {
        return true;
    }
    const uint32_t full = 1u << info.bits;
    // With 4 bits, a count of 0 or 1000 gives 16 entries, while 10 gives 10.
    const uint32_t count = info.colorsUsed == 0 || info.colorsUsed > full ? full : info.colorsUsed;
    for (uint32_t i = 0; i < count; ++i) {
        const uint8_t b = in.U8();
        const uint8_t g = in.U8();
        const uint8_t r = in.U8();
        if (!info.core) {
            in.U8();
        }
        palette.Add(r, g, b);
    }
    return in.Ok();
}

// Row y of the picture as stored in the file, counted from the top.
uint8_t* TargetRow(PictureOwner& pic, const BmpInfo& info, int64_t fileRow) {
    // With 100 rows stored bottom first, file row 0 becomes row 99 from the top.
    return pic.RowFromTop(int32_t(info.topDown ? fileRow : info.height - 1 - fileRow));
}

// Serves 24-bit pictures as well as indexed ones. Whole rows are copied, padding included, so the
// file's row size has to equal the picture's.
bool ReadIndexedRows(std::span<const uint8_t> data, const BmpInfo& info, PictureOwner& pic) {
    const size_t stride = size_t(pic.Dib().BytesPerRow);
    // Dividing instead of multiplying avoids overflow; an incomplete last row does not count.
    if (data.size() / stride < size_t(info.height)) {
        return false;
    }
    for (int64_t y = 0; y < info.height; ++y) {
        std::memcpy(TargetRow(pic, info, y), data.data() + size_t(y) * stride, stride);
    }
    return true;
}

// Uncompressed pixels get fixed masks, whatever the header held; bit-field pictures keep their
// own. The alpha mask is left as it was read.
void DefaultMasks(BmpInfo& info) {
    if (info.compression == kRgb) {
        if (info.bits == 16) {
            info.red = Mask(0x7C00);
            info.green = Mask(0x03E0);
            info.blue = Mask(0x001F);
        } else {
            info.red = Mask(0x00FF0000);
            info.green = Mask(0x0000FF00);
            info.blue = Mask(0x000000FF);
        }
    }
}

// Pixels are little-endian. Any depth other than 16 is read as 32 bits.
uint32_t PixelAt(const uint8_t* row, int64_t x, int bits) {
    if (bits == 16) {
        return uint32_t(row[2 * x]) | uint32_t(row[2 * x + 1]) << 8;
    }
    const uint8_t* p = row + 4 * x;
    return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}

// Files often carry an alpha mask with every alpha 0; then alpha means nothing.
bool AlphaInUse(std::span<const uint8_t> data, const BmpInfo& info, size_t stride) {
    if (info.alpha.bits == 0) {
        return false;
    }
    // The caller must have checked that `data` holds all rows. The scan ends at the first pixel
    // with a set alpha bit.
    for (int64_t y = 0; y < info.height; ++y) {
        const uint8_t* row = data.data() + size_t(y) * stride;
        for (int64_t x = 0; x < info.width; ++x) {
            if ((PixelAt(row, x, info.bits) & info.alpha.bits) != 0) {
                return true;
            }
        }
    }
    return false;
}

bool ReadMaskedRows(std::span<const uint8_t> data, const BmpInfo& info, PictureOwner& pic) {
    // Rows are padded to 4 bytes: three 16-bit pixels take 48 bits, rounded up to 8 bytes.
    const size_t stride = size_t(((info.width * info.bits + 31) / 32) * 4);
    if (data.size() / stride < size_t(info.height)) {
        return false;
    }
    // Decided once for the whole picture, as a single row cannot tell whether alpha is used.
    const bool useAlpha = AlphaInUse(data, info, stride);
    for (int64_t y = 0; y < info.height; ++y) {
        const uint8_t* src = data.data() + size_t(y) * stride;
        uint8_t* dst = TargetRow(pic, info, y);
        for (int64_t x = 0; x < info.width; ++x) {
            const uint32_t v = PixelAt(src, x, info.bits);
            uint8_t r = info.red.Scale(v), g = info.green.Scale(v), b = info.blue.Scale(v);
            if (useAlpha) {
                const uint8_t a = info.alpha.Scale(v);
                r = OverWhite(r, a);
                g = OverWhite(g, a);
                b = OverWhite(b, a);
            }
            PutRgb(dst, int32_t(x), r, g, b);
        }
    }
    return true;
}

// RLE4 and RLE8: runs and literal groups, with end-of-line, end-of-picture
// and jump escapes. Pixels the stream never reaches stay index 0.
bool ReadRunLengthRows(std::span<const uint8_t> data, const BmpInfo& info, PictureOwner& pic) {
    lumaro::ByteReader in(data);
    const bool four = info.compression == kRle4;
    int64_t x = 0, y = 0;  // y counts stored rows from the bottom
    // Pixels outside the picture are dropped while x still advances, so a run that is too long is
    // clipped at the row's end and does not wrap.
    auto put = [&](uint32_t index) {
        if (x < info.width && y < info.height) {
            PutIndex(pic.RowFromTop(int32_t(info.height - 1 - y)), int32_t(x), info.bits, index);
        }
        ++x;
    };
    // Also ends once the last row is done, so a missing end-of-picture code is accepted. A stream
    // that breaks off earlier fails.
    while (y < info.height) {
        const uint8_t count = in.U8();
        const uint8_t value = in.U8();
        if (!in.Ok()) {
            return false;
        }
        if (count > 0) {
            for (int i = 0; i < count; ++i) {
                // An RLE4 run alternates between the two halves of its byte: count 5 with 0x3A
                // gives 3, A, 3, A, 3.
                put(four ? ((i & 1) == 0 ? value >> 4 : value & 0x0F) : value);
            }
        } else if (value == 0) {
            x = 0;
            ++y;
        } else if (value == 1) {
            return true;
        } else if (value == 2) {
            // The jump is relative, to the right and up the picture. Landing above the top row
            // ends the loop.
            x += in.U8();
            y += in.U8();
        } else {
            const size_t bytes = four ? (size_t(value) + 1) / 2 : value;
            // Literal groups are padded to an even length: five RLE4 pixels need 3 bytes and take
            // up 4.
            const auto literal = in.Take(bytes + (bytes & 1));
            if (!in.Ok()) {
                return false;
            }
            for (int i = 0; i < value; ++i) {
                put(four ? ((i & 1) == 0 ? literal[size_t(i / 2)] >> 4
                                         : literal[size_t(i / 2)] & 0x0F)
                         : literal[size_t(i)]);
            }
        }
    }
    return true;
}

bool ReadPixels(std::span<const uint8_t> data, BmpInfo& info, const Palette& palette, TDib& out) {
    PictureOwner pic;
    const bool indexed = info.bits <= 8;
    if (!pic.Make(info.width, info.height, indexed ? info.bits : 24,
                  indexed ? &palette : nullptr)) {
        return false;
    }
    const bool runLength = info.compression == kRle8 || info.compression == kRle4;
    // Every row costs a run stream at least an end-of-line, or a share of a
    // jump of at most 255 rows: a shorter stream cannot describe the picture.
    if (runLength && uint64_t(info.height) > uint64_t(data.size()) * 64 + 255) {
        return false;
    }
    bool ok = false;
    if (runLength) {
        ok = ReadRunLengthRows(data, info, pic);
    } else if (indexed || info.bits == 24) {
        ok = ReadIndexedRows(data, info, pic);
    } else {
        DefaultMasks(info);
        ok = ReadMaskedRows(data, info, pic);
    }
    if (ok) {
        pic.ReleaseTo(out);
    }
    return ok;
}

// Reads the info header at `infoStart`; pixels start at `pixelOffset`, or right
// after the colours when it is 0.
PictureProblem ReadDib(std::span<const uint8_t> file, size_t infoStart, size_t pixelOffset,
                       TDib& out) {
    lumaro::ByteReader in(file);
    BmpInfo info;
    Palette palette;
    // The order matters: ReadColours shifts by the bit count, so ValidInfo must have accepted it
    // first.
    if (!in.Seek(infoStart) || !ReadInfoHeader(in, info) || !ValidInfo(info) ||
        !ReadColours(in, info, palette)) {
        return PictureProblem::Damaged;
    }
    const size_t start = pixelOffset != 0 ? pixelOffset : in.Position();
    // The start is compared first because subspan must not be given an offset beyond the data.
    if (start >= file.size() || !ReadPixels(file.subspan(start), info, palette, out)) {
        return PictureProblem::Damaged;
    }
    return PictureProblem::None;
}

}  // namespace

PictureProblem ReadBmp(std::span<const uint8_t> file, TDib& out) {
    std::memset(&out, 0, sizeof out);
    lumaro::ByteReader in(file);
    // The letters "BM" read as a little-endian number.
    if (in.U16le() != 0x4D42) {
        return PictureProblem::Damaged;
    }
    in.Skip(8);
    const uint32_t pixelOffset = in.U32le();
    // Smaller offsets would point into the file header itself. Refusing them also keeps 0 from
    // reaching ReadDib, where it has a meaning of its own.
    if (!in.Ok() || pixelOffset < 14) {
        return PictureProblem::Damaged;
    }
    return ReadDib(file, 14, pixelOffset, out);
}

PictureProblem ReadPackedDib(std::span<const uint8_t> file, TDib& out) {
    std::memset(&out, 0, sizeof out);
    return ReadDib(file, 0, 0, out);
}

}  // namespace bildkit
