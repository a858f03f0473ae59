// IFF pictures (LBM): ILBM with 1 to 8 bit planes, extra half-brite and
// hold-and-modify pictures, 24- and 32-plane true colour, and PBM chunky
// pictures; ByteRun1 or plain rows; colours from CMAP.

#include <algorithm>
#include <cstring>
#include <vector>

#include "lumaro/bytereader.h"
#include "bildkit/formats.h"
#include "bildkit/picture.h"

namespace bildkit {
namespace {

// Decodes IFF pictures, planar or chunky, into a TDib. ReadChunks walks the FORM and fills an
// IffPicture whose body is a view of the file's bytes, so those bytes must outlive it. Decode
// checks the size and picks a Kind. For each row it then takes bytes from RowSource, turns them
// into one value per pixel and writes these as indexes, hold-and-modify colours or true colour.
// `out` stays zeroed unless every row was decoded.
constexpr uint32_t kHoldAndModify = 0x800;
constexpr uint32_t kExtraHalfBrite = 0x80;

struct IffPicture {
    bool chunky = false;  // PBM: one byte per pixel
    int64_t width = 0, height = 0;
    int planes = 0;
    // The mask is stored as one more plane after the colour planes. Decode counts it in the row
    // size, but its bits do not enter the pixel values.
    bool maskPlane = false;
    bool byteRun1 = false;
    uint32_t viewModes = 0;
    Palette colours;
    bool hasColours = false;
    std::span<const uint8_t> body;
};

bool ReadBitmapHeader(std::span<const uint8_t> chunk, IffPicture& pic) {
    lumaro::ByteReader in(chunk);
    pic.width = in.U16be();
    pic.height = in.U16be();
    in.Skip(4);
    pic.planes = in.U8();
    // Only masking value 1 adds a plane to the body.
    pic.maskPlane = in.U8() == 1;
    const uint8_t compression = in.U8();
    pic.byteRun1 = compression == 1;
    return in.Ok() && compression <= 1;
}

void ReadColourMap(std::span<const uint8_t> chunk, IffPicture& pic) {
    // Old writers store 4-bit colours in the high half: 0xF0 meant full intensity.
    const bool fourBit =
        std::all_of(chunk.begin(), chunk.end(), [](uint8_t v) { return (v & 0x0F) == 0; });
    // 0xA0 becomes 0xAA and 0xF0 becomes 0xFF. A single byte with a low half other than 0 turns
    // this off for the whole map.
    const auto widen = [fourBit](uint8_t v) { return fourBit ? uint8_t(v | v >> 4) : v; };
    // An incomplete triple at the end is ignored.
    for (size_t i = 0; i + 2 < chunk.size() && pic.colours.count < 256; i += 3) {
        pic.colours.Add(widen(chunk[i]), widen(chunk[i + 1]), widen(chunk[i + 2]));
    }
    pic.hasColours = true;
}

// Expects ReadIff to have checked the leading "FORM". Returns true only with a good BMHD and a
// body that is not empty.
bool ReadChunks(std::span<const uint8_t> file, IffPicture& pic) {
    lumaro::ByteReader in(file);
    in.Skip(4);
    const uint32_t formSize = in.U32be();
    const auto type = in.Take(4);
    if (!in.Ok()) {
        return false;
    }
    // Every other form type is treated as planar.
    pic.chunky = std::memcmp(type.data(), "PBM ", 4) == 0;
    // The form size leaves out the first 8 bytes. The sum is made in 64 bits so it cannot wrap,
    // and the file's real length limits it.
    const size_t end = std::min<uint64_t>(file.size(), uint64_t(formSize) + 8);
    bool header = false;
    while (in.Position() + 8 <= end) {
        const auto id = in.Take(4);
        const uint32_t size = in.U32be();
        // A chunk that claims more than is left is cut to what is there, so a body with too large
        // a size can still be tried.
        const auto data = in.Take(std::min<size_t>(size, end - in.Position()));
        // Chunks of odd length are followed by a pad byte that their size does not count.
        in.Skip(size & 1);
        if (std::memcmp(id.data(), "BMHD", 4) == 0) {
            header = ReadBitmapHeader(data, pic);
        } else if (std::memcmp(id.data(), "CMAP", 4) == 0) {
            ReadColourMap(data, pic);
        } else if (std::memcmp(id.data(), "CAMG", 4) == 0 && data.size() >= 4) {
            // Keeps the low 16 bits of the big-endian value, enough for both mode flags above.
            pic.viewModes = uint32_t(data[2]) << 8 | data[3];
        } else if (std::memcmp(id.data(), "BODY", 4) == 0) {
            pic.body = data;
            // The walk ends at the body, so colours and view modes count only if they come before
            // it.
            break;
        }
    }
    return header && !pic.body.empty();
}

// Row bytes, ByteRun1 coded or plain; runs may cross row ends.
class RowSource {
  public:
    RowSource(std::span<const uint8_t> data, bool byteRun1) : in_(data), byteRun1_(byteRun1) {}

    // Fills exactly `size` bytes or returns false. What is left of a group stays in left_, repeat_
    // and value_ for the next call.
    bool Next(uint8_t* row, size_t size) {
        if (!byteRun1_) {
            const auto part = in_.Take(size);
            if (in_.Ok()) {
                std::memcpy(row, part.data(), size);
            }
            return in_.Ok();
        }
        for (size_t n = 0; n < size;) {
            if (left_ == 0 && !StartGroup()) {
                return false;
            }
            const size_t count = std::min(left_, size - n);
            if (repeat_) {
                std::memset(row + n, value_, count);
            } else {
                const auto part = in_.Take(count);
                if (!in_.Ok()) {
                    return false;
                }
                std::memcpy(row + n, part.data(), count);
            }
            n += count;
            left_ -= count;
        }
        return true;
    }

  private:
    bool StartGroup() {
        // Loops because the code -128 stands for no data and is passed over.
        while (left_ == 0) {
            const auto n = int8_t(in_.U8());
            if (!in_.Ok()) {
                return false;
            }
            if (n >= 0) {
                // Codes 0 to 127 announce 1 to 128 literal bytes.
                left_ = size_t(n) + 1;
                repeat_ = false;
            } else if (n != -128) {
                // Codes -1 to -127 repeat the next byte 2 to 128 times; -3, stored as 0xFD, gives
                // 4 copies.
                left_ = size_t(1 - n);
                repeat_ = true;
                value_ = in_.U8();
            }
        }
        return in_.Ok();
    }

    lumaro::ByteReader in_;
    bool byteRun1_;
    bool repeat_ = false;
    uint8_t value_ = 0;
    size_t left_ = 0;
};

enum class Kind { Indexed, HoldAndModify, TrueColour };

Kind KindOf(const IffPicture& pic) {
    // Checked first, so a hold-and-modify flag has no effect on true-colour pictures. It is also
    // ignored below unless there are 6 or 8 planes.
    if (!pic.chunky && (pic.planes == 24 || pic.planes == 32)) {
        return Kind::TrueColour;
    }
    return (pic.viewModes & kHoldAndModify) != 0 && (pic.planes == 6 || pic.planes == 8)
               ? Kind::HoldAndModify
               : Kind::Indexed;
}

Palette IndexedColours(const IffPicture& pic) {
    // Decode calls this for true colour too, so the plane count is limited to 8 before the shift.
    Palette colours = pic.hasColours ? pic.colours : GreyPalette(1 << std::min(pic.planes, 8));
    if ((pic.viewModes & kExtraHalfBrite) != 0 && pic.planes == 6) {
        // Cutting a map of 32 or more colours to 32 makes the added ones start at 32: entry 32 + i
        // is entry i at half intensity, 255 becoming 127.
        colours.count = std::min(colours.count, 32);
        for (int i = 0; i < 32; ++i) {
            const RgbQuad c = colours.colours[size_t(i)];
            colours.Add(c.rgbRed / 2, c.rgbGreen / 2, c.rgbBlue / 2);
        }
    }
    return colours;
}

// Pixel values of one row gathered from its bit planes.
void GatherPlanes(const uint8_t* planes, size_t planeBytes, int count, int64_t width,
                  uint32_t* values) {
    for (int64_t x = 0; x < width; ++x) {
        uint32_t v = 0;
        const size_t byte = size_t(x >> 3);
        // The leftmost pixel is the highest bit: x = 10 is bit 5 of byte 1. Plane p supplies bit p
        // of the value.
        const int shift = 7 - int(x & 7);
        for (int p = 0; p < count; ++p) {
            v |= uint32_t((planes[size_t(p) * planeBytes + byte] >> shift) & 1) << p;
        }
        values[x] = v;
    }
}

uint8_t ScaleHamValue(uint32_t data, int dataBits) {
    // Both forms spread the value over the full range: 15 * 17 = 255, and for six bits 63 gives
    // 252 | 3 = 255.
    return dataBits == 4 ? uint8_t(data * 17) : uint8_t(data << 2 | data >> 4);
}

// The top two bits choose between a palette colour and a change to one channel of the pixel to the
// left. With 6 planes, 0x25 has code 2 and data 5: red becomes 85, green and blue stay. Each row
// starts afresh from colour 0.
void PutHoldAndModifyRow(const IffPicture& pic, const uint32_t* values, uint8_t* row) {
    const int dataBits = pic.planes - 2;
    const RgbQuad start = pic.colours.colours[0];
    uint8_t r = start.rgbRed, g = start.rgbGreen, b = start.rgbBlue;
    for (int64_t x = 0; x < pic.width; ++x) {
        const uint32_t data = values[x] & ((1u << dataBits) - 1);
        switch (values[x] >> dataBits) {
            case 0: {
                const RgbQuad c = pic.colours.colours[data & 0xFF];
                r = c.rgbRed;
                g = c.rgbGreen;
                b = c.rgbBlue;
                break;
            }
            case 1:
                b = ScaleHamValue(data, dataBits);
                break;
            case 2:
                r = ScaleHamValue(data, dataBits);
                break;
            default:
                g = ScaleHamValue(data, dataBits);
                break;
        }
        PutRgb(row, int32_t(x), r, g, b);
    }
}

bool Decode(const IffPicture& pic, PictureOwner& out) {
    const Kind kind = KindOf(pic);
    const size_t planeBytes =
        pic.chunky ? size_t(pic.width + (pic.width & 1)) : size_t((pic.width + 15) / 16 * 2);
    const int planeCount = pic.chunky ? 1 : pic.planes + (pic.maskPlane ? 1 : 0);
    const uint64_t rowBytes = uint64_t(planeBytes) * uint64_t(planeCount);
    // A ByteRun1 group of two bytes stands for at most 128.
    if (rowBytes * uint64_t(pic.height) > uint64_t(pic.body.size()) * (pic.byteRun1 ? 64 : 1)) {
        return false;
    }
    const Palette colours = IndexedColours(pic);
    const int bits = kind == Kind::Indexed ? BitsForColours(1 << pic.planes) : 24;
    if (!out.Make(pic.width, pic.height, bits, kind == Kind::Indexed ? &colours : nullptr)) {
        return false;
    }
    std::vector<uint8_t> planes(static_cast<size_t>(rowBytes));
    std::vector<uint32_t> values(static_cast<size_t>(pic.width));
    RowSource source(pic.body, pic.byteRun1);
    for (int64_t y = 0; y < pic.height; ++y) {
        if (!source.Next(planes.data(), planes.size())) {
            return false;
        }
        uint8_t* row = out.RowFromTop(int32_t(y));
        if (pic.chunky) {
            // Copies only the picture's width, which leaves out the pad byte.
            std::copy(planes.begin(), planes.begin() + pic.width, values.begin());
        } else {
            GatherPlanes(planes.data(), planeBytes, pic.planes, pic.width, values.data());
        }
        for (int64_t x = 0; kind == Kind::Indexed && x < pic.width; ++x) {
            PutIndex(row, int32_t(x), bits, values[size_t(x)]);
        }
        for (int64_t x = 0; kind == Kind::TrueColour && x < pic.width; ++x) {
            const uint32_t v = values[size_t(x)];
            // Planes 0 to 7 hold red, 8 to 15 green and 16 to 23 blue; with 32 planes the last
            // eight are not used.
            PutRgb(row, int32_t(x), uint8_t(v), uint8_t(v >> 8), uint8_t(v >> 16));
        }
        if (kind == Kind::HoldAndModify) {
            PutHoldAndModifyRow(pic, values.data(), row);
        }
    }
    return true;
}

}  // namespace

PictureProblem ReadIff(std::span<const uint8_t> file, TDib& out) {
    std::memset(&out, 0, sizeof out);
    IffPicture pic;
    if (file.size() < 12 || std::memcmp(file.data(), "FORM", 4) != 0 || !ReadChunks(file, pic)) {
        return PictureProblem::Damaged;
    }
    const bool planesOk =
        pic.chunky ? pic.planes == 8
                   : (pic.planes >= 1 && pic.planes <= 8) || pic.planes == 24 || pic.planes == 32;
    PictureOwner decoded;
    // Plane count and size are tested before Decode, which relies on them for its shifts and
    // buffers.
    if (!planesOk || pic.width == 0 || pic.height == 0 || !Decode(pic, decoded)) {
        return PictureProblem::Damaged;
    }
    decoded.ReleaseTo(out);
    return PictureProblem::None;
}

}  // namespace bildkit
