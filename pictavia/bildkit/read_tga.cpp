// Truevision TGA: colour-mapped, true-colour (15, 16, 24, 32 bits) and grey
// pictures, plain or run-length coded, with any of the four origins. The
// format has no signature, so the header is checked strictly before use.

#include <algorithm>
#include <cstring>
#include <vector>

#include "lumaro/bytereader.h"
#include "bildkit/formats.h"
#include "bildkit/picture.h"

namespace bildkit {
namespace {

// The 18 bytes at the start of the file. Width and height are held in 64 bits, so their product
// and the mirrored positions in ReadTga cannot overflow.
struct TgaHeader {
    uint8_t idLength = 0, mapType = 0, imageType = 0;
    uint16_t mapFirst = 0, mapLength = 0;
    uint8_t mapEntryBits = 0;
    int64_t width = 0, height = 0;
    uint8_t pixelBits = 0, descriptor = 0;

    // The kind sits in the low three bits and 8 marks packets, so 10 is run-length coded true
    // colour. The comparison holds because Plausible refuses types above 11.
    bool RunLength() const { return imageType >= 9; }
    bool Mapped() const { return (imageType & 7) == 1; }
    bool Grey() const { return (imageType & 7) == 3; }
    int AlphaBits() const { return descriptor & 0x0F; }
    bool RightToLeft() const { return (descriptor & 0x10) != 0; }
    bool TopDown() const { return (descriptor & 0x20) != 0; }
};

bool IsColourDepth(uint8_t bits) {
    return bits == 15 || bits == 16 || bits == 24 || bits == 32;
}

bool Plausible(const TgaHeader& h) {
    const uint8_t base = h.imageType & 7;
    // The mask 0x0B admits bits 0, 1 and 3, and with a base of 1 to 3 this leaves types 1, 2, 3,
    // 9, 10 and 11: 8 fails on its base of 0, 12 on bit 2.
    if (h.mapType > 1 || (h.imageType & ~uint8_t(0x0B)) != 0 || base < 1 || base > 3 ||
        (h.descriptor & 0xC0) != 0 || h.width == 0 || h.height == 0) {
        return false;
    }
    // A map may accompany a picture that does not use it. ReadTga still has to read through it to
    // reach the pixels, so its entry size must be a known one.
    if (h.mapType == 1 && (!IsColourDepth(h.mapEntryBits) || h.mapLength == 0)) {
        return false;
    }
    if (h.Mapped()) {
        return h.mapType == 1 && (h.pixelBits == 8 || h.pixelBits == 16);
    }
    return h.Grey() ? h.pixelBits == 8 || h.pixelBits == 16 : IsColourDepth(h.pixelBits);
}

bool ReadHeader(lumaro::ByteReader& in, TgaHeader& h) {
    h.idLength = in.U8();
    h.mapType = in.U8();
    h.imageType = in.U8();
    h.mapFirst = in.U16le();
    h.mapLength = in.U16le();
    h.mapEntryBits = in.U8();
    in.Skip(4);  // origin on screen
    h.width = in.U16le();
    h.height = in.U16le();
    h.pixelBits = in.U8();
    h.descriptor = in.U8();
    // Ok is asked once, after all the reads and before Plausible judges the values.
    return in.Ok() && Plausible(h);
}

// One pixel of `bytes` bytes as R G B A.
void DecodeColour(const uint8_t* p, int bits, bool useAlpha, uint8_t rgba[4]) {
    if (bits == 15 || bits == 16) {
        const uint32_t v = uint32_t(p[0]) | uint32_t(p[1]) << 8;
        // Repeating the top three bits at the bottom spans the full range: 31 becomes 248 | 7 =
        // 255, 16 becomes 128 | 4 = 132, and 0 stays 0.
        const auto expand = [](uint32_t five) { return uint8_t(five << 3 | five >> 2); };
        rgba[0] = expand((v >> 10) & 31);
        rgba[1] = expand((v >> 5) & 31);
        rgba[2] = expand(v & 31);
        // The top bit means transparency only at 16 bits and when the header declares alpha bits;
        // otherwise the pixel is opaque.
        rgba[3] = bits == 16 && useAlpha && (v & 0x8000) == 0 ? 0 : 255;
        return;
    }
    rgba[0] = p[2];
    rgba[1] = p[1];
    rgba[2] = p[0];
    // Without declared alpha bits the fourth byte is ignored, since a file that leaves it at 0
    // would come out fully transparent.
    rgba[3] = bits == 32 && useAlpha ? p[3] : 255;
}

bool ReadColourMap(lumaro::ByteReader& in, const TgaHeader& h, std::vector<uint8_t>& map) {
    // Rounded up to whole bytes: 15 bits give 22 / 8 = 2.
    const size_t entryBytes = (size_t(h.mapEntryBits) + 7) / 8;
    const auto raw = in.Take(size_t(h.mapLength) * entryBytes);
    if (!in.Ok()) {
        return false;
    }
    // Entries become four bytes each whatever their depth in the file, which is why MapPalette and
    // PutPixel step by 4.
    map.resize(size_t(h.mapLength) * 4);
    for (size_t i = 0; i < h.mapLength; ++i) {
        DecodeColour(raw.data() + i * entryBytes, h.mapEntryBits, h.AlphaBits() > 0,
                     map.data() + i * 4);
    }
    return true;
}

// Pixels in file order, plain or in run and raw packets that may cross rows.
class PixelSource {
  public:
    PixelSource(lumaro::ByteReader& in, size_t bytes, bool runLength)
        : in_(in), bytes_(bytes), runLength_(runLength) {}

    // Gives the next pixel, or null when the data runs out. The pointer may lead to value_, which
    // a later run packet overwrites, so use it before calling again.
    const uint8_t* Next() {
        if (!runLength_) {
            return Take();
        }
        if (left_ == 0) {
            const uint8_t packet = in_.U8();
            // The count is stored less one, so left_ is at least 1 here and the decrement below
            // cannot wrap. 0x83 repeats one pixel 4 times; 0x02 is followed by 3 separate pixels.
            left_ = (packet & 0x7Fu) + 1;
            repeat_ = (packet & 0x80) != 0;
            if (repeat_) {
                const uint8_t* p = Take();
                if (p == nullptr) {
                    return nullptr;
                }
                std::memcpy(value_, p, bytes_);
            }
        }
        --left_;
        return repeat_ ? value_ : Take();
    }

  private:
    const uint8_t* Take() {
        const auto p = in_.Take(bytes_);
        return in_.Ok() ? p.data() : nullptr;
    }

    lumaro::ByteReader& in_;
    size_t bytes_;
    bool runLength_;
    bool repeat_ = false;
    // Pixels the current packet still owes; kept between calls, so a packet can run on into the
    // next row.
    size_t left_ = 0;
    // Four bytes suffice because Plausible admits no pixel above 32 bits.
    uint8_t value_[4] = {};
};

struct Layout {
    int bits = 24;
    bool mappedAsIndex = false;  // colour-mapped data kept as 8-bit indexes
};

Layout ChooseLayout(const TgaHeader& h) {
    // Indexes are kept only if the last one fits a 256-entry palette: a map of 240 from 16 just
    // fits, one of 241 goes to 24 bits.
    if (h.Mapped() && h.pixelBits == 8 && uint32_t(h.mapFirst) + h.mapLength <= 256) {
        return {8, true};
    }
    return {h.Grey() && h.pixelBits == 8 ? 8 : 24, false};
}

Palette MapPalette(const TgaHeader& h, const std::vector<uint8_t>& map) {
    Palette p;
    // Black fills the places before mapFirst, so the file's index bytes can be stored unchanged.
    for (size_t i = 0; i < h.mapFirst; ++i) {
        p.Add(0, 0, 0);
    }
    for (size_t i = 0; i < h.mapLength; ++i) {
        const uint8_t* c = map.data() + i * 4;
        p.Add(OverWhite(c[0], c[3]), OverWhite(c[1], c[3]), OverWhite(c[2], c[3]));
    }
    return p;
}

void PutPixel(const TgaHeader& h, const Layout& layout, const std::vector<uint8_t>& map,
              const uint8_t* p, uint8_t* row, int32_t x) {
    // The byte is either a palette index or a grey level; with GreyPalette(256) the two are stored
    // alike.
    if (layout.bits == 8) {
        row[x] = p[0];
        return;
    }
    uint8_t rgba[4] = {0, 0, 0, 255};
    if (h.Mapped()) {
        const uint32_t index = h.pixelBits == 8 ? p[0] : uint32_t(p[0]) | uint32_t(p[1]) << 8;
        // An index outside the map keeps the opaque black set above instead of reading beyond the
        // entries.
        if (index >= h.mapFirst && index - h.mapFirst < h.mapLength) {
            std::memcpy(rgba, map.data() + size_t(index - h.mapFirst) * 4, 4);
        }
    } else if (h.Grey()) {
        rgba[0] = rgba[1] = rgba[2] = p[0];
        rgba[3] = h.pixelBits == 16 && h.AlphaBits() > 0 ? p[1] : 255;
    } else {
        DecodeColour(p, h.pixelBits, h.AlphaBits() > 0, rgba);
    }
    PutRgb(row, x, OverWhite(rgba[0], rgba[3]), OverWhite(rgba[1], rgba[3]),
           OverWhite(rgba[2], rgba[3]));
}

}  // namespace

// Needs just the header bytes. On failure the three results are left untouched; bits is the file's
// depth, which may differ from that of the picture ReadTga makes.
bool TgaHeaderSize(std::span<const uint8_t> head, int64_t& width, int64_t& height, int& bits) {
    lumaro::ByteReader in(head);
    TgaHeader h;
    if (!ReadHeader(in, h)) {
        return false;
    }
    width = h.width;
    height = h.height;
    bits = h.pixelBits;
    return true;
}

PictureProblem ReadTga(std::span<const uint8_t> file, TDib& out) {
    std::memset(&out, 0, sizeof out);
    lumaro::ByteReader in(file);
    TgaHeader h;
    std::vector<uint8_t> map;
    // The order follows the file: header, identification field, colour map, then pixels.
    if (!ReadHeader(in, h) || !in.Skip(h.idLength) ||
        (h.mapType == 1 && !ReadColourMap(in, h, map))) {
        return PictureProblem::Damaged;
    }
    const size_t bytes = (size_t(h.pixelBits) + 7) / 8;
    const uint64_t pixels = uint64_t(h.width) * uint64_t(h.height);
    // A run packet of 1 + bytes stands for at most 128 pixels.
    const uint64_t most =
        h.RunLength() ? uint64_t(in.Remaining()) * 128 : uint64_t(in.Remaining()) / bytes;
    const Layout layout = ChooseLayout(h);
    const Palette palette = layout.mappedAsIndex ? MapPalette(h, map) : GreyPalette(256);
    PictureOwner pic;
    // Compared before Make, so a tiny file cannot ask for a huge picture: 100 bytes left allow
    // 12800 pixels in packets, or 33 plain ones of 24 bits. It is an upper bound, so Next can
    // still run out.
    if (pixels > most ||
        !pic.Make(h.width, h.height, layout.bits, layout.bits == 8 ? &palette : nullptr)) {
        return PictureProblem::Damaged;
    }
    PixelSource source(in, bytes, h.RunLength());
    for (int64_t y = 0; y < h.height; ++y) {
        // Without the top-down flag the first stored row is the bottom one, so y = 0 goes to row
        // height - 1.
        uint8_t* row = pic.RowFromTop(int32_t(h.TopDown() ? y : h.height - 1 - y));
        for (int64_t x = 0; x < h.width; ++x) {
            const uint8_t* p = source.Next();
            if (p == nullptr) {
                return PictureProblem::Damaged;
            }
            PutPixel(h, layout, map, p, row, int32_t(h.RightToLeft() ? h.width - 1 - x : x));
        }
    }
    pic.ReleaseTo(out);
    return PictureProblem::None;
}

}  // namespace bildkit
