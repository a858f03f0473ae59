// ZSoft PCX: 1-bit (one to four planes), 2-, 4- and 8-bit indexed and 24-bit
// (three planes of 8 bits), run-length coded or plain, with the 256-colour
// palette at the end of the file.

#include <algorithm>
#include <cstring>
#include <vector>

#include "lumaro/bytereader.h"
#include "bildkit/formats.h"
#include "bildkit/picture.h"

namespace bildkit {
namespace {

// Decodes PCX files into a TDib. ReadHeader checks the fixed header, ResultBits maps the plane
// layout to a picture depth, and ChoosePalette takes the colours from the header, the end of the
// file or a grey ramp. LineSource then delivers one scan line at a time, all its planes one after
// another, and PutLine turns it into picture pixels. A picture that breaks off is dropped whole,
// leaving `out` zeroed.
constexpr size_t kHeaderSize = 128;
constexpr size_t kEndPaletteSize = 769;  // marker 12 and 256 R G B triples

struct PcxHeader {
    uint8_t version = 0;
    bool runLength = false;
    int bitsPerPlane = 0;
    int planes = 0;
    int64_t width = 0, height = 0;
    // Bytes of one plane in a scan line, padding included, so it is also the distance between
    // planes.
    size_t bytesPerLine = 0;
    uint8_t colourMap[48] = {};
};

bool ReadHeader(std::span<const uint8_t> file, PcxHeader& h) {
    lumaro::ByteReader in(file);
    if (in.U8() != 0x0A) {
        return false;
    }
    h.version = in.U8();
    const uint8_t encoding = in.U8();
    h.runLength = encoding == 1;
    h.bitsPerPlane = in.U8();
    const int64_t xMin = in.U16le(), yMin = in.U16le(), xMax = in.U16le(), yMax = in.U16le();
    in.Skip(4);  // resolution
    const auto map = in.Take(48);
    in.Skip(1);
    h.planes = in.U8();
    h.bytesPerLine = in.U16le();
    // The size test lets ReadPcx subtract the header size without wrapping.
    if (!in.Ok() || file.size() < kHeaderSize || encoding > 1 || xMax < xMin || yMax < yMin) {
        return false;
    }
    std::memcpy(h.colourMap, map.data(), sizeof h.colourMap);
    // Both corners belong to the picture: 0 to 639 is 640 pixels.
    h.width = xMax - xMin + 1;
    h.height = yMax - yMin + 1;
    // PutLine reads up to the full width in each plane and relies on this: 640 one-bit pixels need
    // at least 80 bytes.
    return h.bytesPerLine * 8 >= size_t(h.width * h.bitsPerPlane) && h.bytesPerLine > 0;
}

// Bits of the result picture, or 0 for a layout we do not know.
int ResultBits(const PcxHeader& h) {
    if (h.bitsPerPlane == 1 && h.planes >= 1 && h.planes <= 4) {
        // Two to four one-bit planes give indexes up to 15, hence 4 bits.
        return h.planes == 1 ? 1 : 4;
    }
    if ((h.bitsPerPlane == 2 || h.bitsPerPlane == 4) && h.planes == 1) {
        return 4;
    }
    if (h.bitsPerPlane == 8 && h.planes == 1) {
        return 8;
    }
    // A fourth 8-bit plane counts towards the line's length, but PutLine does not use it.
    return h.bitsPerPlane == 8 && (h.planes == 3 || h.planes == 4) ? 24 : 0;
}

// The header map holds 16 colours, so `colours` must not exceed 16.
Palette HeaderPalette(const PcxHeader& h, int colours) {
    Palette p;
    for (int i = 0; i < colours; ++i) {
        p.Add(h.colourMap[3 * i], h.colourMap[3 * i + 1], h.colourMap[3 * i + 2]);
    }
    return p;
}

Palette ChoosePalette(std::span<const uint8_t> file, const PcxHeader& h, int bits) {
    if (bits == 8) {
        const size_t at = file.size() - kEndPaletteSize;
        // The length test has to come first: with a file shorter than the palette, `at` has
        // wrapped and must not be used as an index.
        if (file.size() < kHeaderSize + kEndPaletteSize || file[at] != 12) {
            return GreyPalette(256);
        }
        Palette p;
        for (size_t i = 0; i < 256; ++i) {
            p.Add(file[at + 1 + 3 * i], file[at + 2 + 3 * i], file[at + 3 + 3 * i]);
        }
        return p;
    }
    // Four one-bit planes give 16 colours, one two-bit plane gives 4. Only layouts of at most 4
    // bits a pixel get here.
    const int colours = 1 << (h.bitsPerPlane * h.planes);
    Palette p = HeaderPalette(h, colours);
    // Monochrome files often leave the header's colours at black.
    if (colours == 2 &&
        std::all_of(h.colourMap, h.colourMap + 6, [](uint8_t v) { return v == 0; })) {
        p = GreyPalette(2);
    }
    return p;
}

// Scan-line bytes, run-length coded or plain; runs may cross line ends.
class LineSource {
  public:
    LineSource(std::span<const uint8_t> data, bool runLength) : in_(data), runLength_(runLength) {}

    // Fills exactly `size` bytes or returns false; the rest of a run waits in left_ and value_ for
    // the next line.
    bool Next(uint8_t* line, size_t size) {
        if (!runLength_) {
            const auto part = in_.Take(size);
            if (part.size() == size) {
                std::memcpy(line, part.data(), size);
            }
            return in_.Ok();
        }
        for (size_t n = 0; n < size;) {
            if (left_ == 0) {
                value_ = in_.U8();
                left_ = 1;
                // Two set top bits mark a run with its length in the low six: 0xC5 0x20 is five
                // bytes of 0x20. Pixel bytes from 0xC0 up therefore need a run even when single. A
                // length of 0 writes nothing and the loop reads on.
                if ((value_ & 0xC0) == 0xC0) {
                    left_ = value_ & 0x3Fu;
                    value_ = in_.U8();
                }
                if (!in_.Ok()) {
                    return false;
                }
            }
            const size_t count = std::min(left_, size - n);
            std::memset(line + n, value_, count);
            n += count;
            left_ -= count;
        }
        return true;
    }

  private:
    lumaro::ByteReader in_;
    bool runLength_;
    uint8_t value_ = 0;
    size_t left_ = 0;
};

void PutLine(const PcxHeader& h, int bits, const uint8_t* line, uint8_t* row) {
    const size_t plane = h.bytesPerLine;
    for (int64_t x = 0; x < h.width; ++x) {
        const auto col = int32_t(x);
        if (bits == 24) {
            // Red, green and blue lie one whole plane apart in the line.
            PutRgb(row, col, line[x], line[plane + size_t(x)], line[2 * plane + size_t(x)]);
        } else if (h.bitsPerPlane == 1) {
            uint32_t index = 0;
            for (int p = 0; p < h.planes; ++p) {
                // Plane p supplies bit p of the index, and the leftmost pixel is a byte's highest
                // bit.
                index |= uint32_t((line[size_t(p) * plane + size_t(x >> 3)] >> (7 - (x & 7))) & 1)
                         << p;
            }
            PutIndex(row, col, bits, index);
        } else {
            const int b = h.bitsPerPlane;
            const size_t bit = size_t(x) * size_t(b);
            // For two-bit pixels, x = 5 starts at bit 10: byte 1, shifted right by 8 - 2 - 2 = 4.
            // Eight-bit pixels come this way too, with a shift of 0.
            PutIndex(row, col, bits, (line[bit / 8] >> (8 - b - int(bit % 8))) & ((1u << b) - 1));
        }
    }
}

}  // namespace

PictureProblem ReadPcx(std::span<const uint8_t> file, TDib& out) {
    std::memset(&out, 0, sizeof out);
    PcxHeader h;
    if (!ReadHeader(file, h)) {
        return PictureProblem::Damaged;
    }
    const int bits = ResultBits(h);
    const uint64_t lineBytes = uint64_t(h.bytesPerLine) * uint64_t(h.planes);
    // A run of two bytes stands for at most 63: a shorter file cannot hold the picture.
    const uint64_t mostBytes = uint64_t(file.size() - kHeaderSize) * (h.runLength ? 63 : 1);
    const Palette palette = bits != 0 && bits <= 8 ? ChoosePalette(file, h, bits) : Palette{};
    PictureOwner pic;
    // An unknown layout is refused first, and the length check comes before the picture is made,
    // so a short file cannot cause a large allocation.
    if (bits == 0 || lineBytes * uint64_t(h.height) > mostBytes ||
        !pic.Make(h.width, h.height, bits, bits <= 8 ? &palette : nullptr)) {
        return PictureProblem::Damaged;
    }
    std::vector<uint8_t> line(static_cast<size_t>(lineBytes));
    LineSource source(file.subspan(kHeaderSize), h.runLength);
    for (int64_t y = 0; y < h.height; ++y) {
        if (!source.Next(line.data(), line.size())) {
            return PictureProblem::Damaged;
        }
        PutLine(h, bits, line.data(), pic.RowFromTop(int32_t(y)));
    }
    pic.ReleaseTo(out);
    return PictureProblem::None;
}

}  // namespace bildkit
