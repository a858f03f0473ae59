#pragma once
// Internal helpers shared by the library's operations.

#include <cstddef>
#include <cstdint>

#include "bildkit/bildkit.h"

namespace bildkit {

// Bytes of one stored row: bits rounded up to whole 32-bit words.
// Returns 0 when the width or bit count is out of range.
int32_t RowStride(int32_t width, int32_t bitCount);

// Validates a picture size before anything is allocated: positive dimensions
// within kMaxDimension, a supported bit count, pixel memory within kMaxPixelBytes.
bool SizeIsAcceptable(int32_t width, int32_t height, int32_t bitCount);

// Rebuilds the logical palette (and its handle on Windows) from the colour table.
void SyncLogicalPalette(TDib& dib);

// Colour table behind the header.
inline RgbQuad* ColorTable(const TDib& dib) {
    return reinterpret_cast<RgbQuad*>(reinterpret_cast<uint8_t*>(dib.Header) +
                                      sizeof(BitmapInfoHeader));
}

// A zero-filled block for a picture, freed with FreeBlock; the platform may
// back large pictures with large pages.
void* AllocateZeroed(size_t bytes);
void FreeBlock(void* block);

// Palette handle of the platform (HPALETTE on Windows; nothing elsewhere).
void* CreatePaletteHandle(const LogPalette& palette);
void DeletePaletteHandle(void* handle);

}  // namespace bildkit
