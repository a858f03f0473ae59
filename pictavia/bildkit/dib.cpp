// Making, freeing and addressing pictures.

#include "bildkit/dib.h"

#include <cstdlib>
#include <cstring>

namespace bildkit {
namespace {

// Builds and accesses pictures that live in one block: the header, room for 256 colours whatever
// the depth, then the pixel rows. newdib validates the size, allocates the block, points the
// record into it and lets SyncLogicalPalette derive the logical palette from the colour table.
// getpixel and setpixel test the coordinates before computing an address. Records are passed by
// value to these and to deldib, so copies share one block, which must be freed once.
constexpr size_t kColorTableBytes = 256 * sizeof(RgbQuad);

bool IsSupportedBitCount(int32_t bitCount) {
    return bitCount == 1 || bitCount == 4 || bitCount == 8 || bitCount == 16 || bitCount == 24 ||
           bitCount == 32;
}

// Gives the byte holding the pixel; below 8 bits the caller still picks the bits. At 4 bits, x = 5
// lies in byte 20 / 8 = 2 of its row. Row 0 is the first stored, the bottom one for a positive
// height. Checks nothing, so InsidePicture must come first.
uint8_t* PixelAddress(const TDib& dib, int32_t x, int32_t y) {
    const int32_t bits = dib.Header->biBitCount;
    return dib.Bits + size_t(y) * size_t(dib.BytesPerRow) + (size_t(x) * size_t(bits)) / 8;
}

// The null tests come before the header is read, so a zeroed record from a refused newdib simply
// has no pixels.
bool InsidePicture(const TDib& dib, int32_t x, int32_t y) {
    return dib.Bits != nullptr && dib.Header != nullptr && x >= 0 && y >= 0 &&
           x < dib.Header->biWidth && y < dib.Header->biHeight;
}

}  // namespace

int32_t RowStride(int32_t width, int32_t bitCount) {
    if (width <= 0 || width > kMaxDimension || !IsSupportedBitCount(bitCount)) {
        return 0;
    }
    // Computed in 64 bits before narrowing. Ten pixels of 24 bits need 240 bits, which round up to
    // 8 words or 32 bytes.
    return int32_t(((int64_t{width} * bitCount + 31) / 32) * 4);
}

bool SizeIsAcceptable(int32_t width, int32_t height, int32_t bitCount) {
    if (height <= 0 || height > kMaxDimension) {
        return false;
    }
    const int32_t stride = RowStride(width, bitCount);
    return stride > 0 && uint64_t(stride) * uint64_t(height) <= kMaxPixelBytes;
}

// Needs a valid header. Call it again after changing the colour table or biClrUsed, or the palette
// and its handle keep the old colours.
void SyncLogicalPalette(TDib& dib) {
    DeletePaletteHandle(dib.PaletteHandle);
    dib.PaletteHandle = nullptr;
    const BitmapInfoHeader& header = *dib.Header;
    const uint32_t colors = header.biBitCount <= 8 ? header.biClrUsed : 0;
    dib.Palette.palVersion = 0x300;
    dib.Palette.palNumEntries = uint16_t(colors);
    const RgbQuad* table = ColorTable(dib);
    // Runs over the full 256 entries so that a palette that has shrunk leaves no old colours
    // behind its end.
    for (uint32_t i = 0; i < 256; ++i) {
        const RgbQuad c = i < colors ? table[i] : RgbQuad{};
        dib.Palette.palPalEntry[i] = PaletteEntry{c.rgbRed, c.rgbGreen, c.rgbBlue, 0};
    }
    dib.UsePalette = colors > 0 ? 1 : 0;
    if (colors > 0) {
        dib.PaletteHandle = CreatePaletteHandle(dib.Palette);
    }
}

}  // namespace bildkit

using namespace bildkit;

extern "C" {

// Reports failure through the record alone: a refused size or colour count, or a failed
// allocation, leaves it zeroed with a null Header.
void newdib(TDib* dib, int32_t width, int32_t height, int32_t bitCount,
            const BitmapInfoHeader* colorSource, int32_t colorCount) {
    std::memset(dib, 0, sizeof *dib);
    if (!SizeIsAcceptable(width, height, bitCount) || colorCount < 0 || colorCount > 256) {
        return;
    }
    const int32_t stride = RowStride(width, bitCount);
    const size_t pixelBytes = size_t(stride) * size_t(height);
    auto* block = static_cast<uint8_t*>(
        AllocateZeroed(sizeof(BitmapInfoHeader) + kColorTableBytes + pixelBytes));
    if (block == nullptr) {
        return;
    }
    auto* header = reinterpret_cast<BitmapInfoHeader*>(block);
    header->biSize = sizeof(BitmapInfoHeader);
    header->biWidth = width;
    header->biHeight = height;
    header->biPlanes = 1;
    header->biBitCount = uint16_t(bitCount);
    header->biSizeImage = uint32_t(pixelBytes);
    header->biClrUsed = bitCount <= 8 ? uint32_t(colorCount) : 0;
    dib->Header = header;
    dib->Memory = block;
    dib->Bits = block + sizeof(BitmapInfoHeader) + kColorTableBytes;
    dib->BytesPerRow = stride;
    if (colorSource != nullptr && colorCount > 0) {
        // The source's table starts after its own header, whose length biSize tells, so longer
        // header versions work too.
        const auto* source = reinterpret_cast<const uint8_t*>(colorSource) + colorSource->biSize;
        std::memcpy(ColorTable(*dib), source, size_t(colorCount) * sizeof(RgbQuad));
    }
    SyncLogicalPalette(*dib);
}

// The caller's copy keeps its old pointers and must not be used afterwards.
void deldib(TDib dib) {
    DeletePaletteHandle(dib.PaletteHandle);
    FreeBlock(dib.Memory);
}

// Returns an index up to 8 bits, otherwise red in the low byte: stored bytes 0, 0, 255 give 255,
// pure red. Outside the picture the result is 0, the same as index 0 or black.
uint32_t getpixel(TDib dib, int32_t x, int32_t y) {
    if (!InsidePicture(dib, x, y)) {
        return 0;
    }
    const uint8_t* p = PixelAddress(dib, x, y);
    switch (dib.Header->biBitCount) {
        case 1:
            // The leftmost pixel is the highest bit: x = 10 shifts by 7 - 2 = 5.
            return (*p >> (7 - x % 8)) & 1u;
        case 4:
            return x % 2 == 0 ? *p >> 4 : *p & 0x0Fu;
        case 8:
            return *p;
        case 24:
        case 32:
            return uint32_t(p[2]) | uint32_t(p[1]) << 8 | uint32_t(p[0]) << 16;
        default:
            return 0;
    }
}

void setpixel(TDib dib, int32_t x, int32_t y, uint32_t value) {
    if (!InsidePicture(dib, x, y)) {
        return;
    }
    uint8_t* p = PixelAddress(dib, x, y);
    switch (dib.Header->biBitCount) {
        case 1: {
            // Pixels share the byte, so just one bit changes: x = 10 gives mask 0x20. A nonzero
            // value of whatever size sets it.
            const uint8_t mask = uint8_t(0x80u >> (x % 8));
            *p = value != 0 ? uint8_t(*p | mask) : uint8_t(*p & ~mask);
            break;
        }
        case 4:
            *p = x % 2 == 0 ? uint8_t((*p & 0x0F) | (value & 0x0F) << 4)
                            : uint8_t((*p & 0xF0) | (value & 0x0F));
            break;
        case 8:
            *p = uint8_t(value);
            break;
        case 24:
        case 32:
            // Mirrors getpixel's order. In 32-bit pictures the fourth byte keeps its value.
            p[0] = uint8_t(value >> 16);
            p[1] = uint8_t(value >> 8);
            p[2] = uint8_t(value);
            break;
        default:
            break;
    }
}

}  // extern "C"
