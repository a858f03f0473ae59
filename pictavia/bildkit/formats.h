#pragma once
// The picture formats OpenDib recognises, and the library's own readers.
// Each reader takes the whole file, checks every size before allocating and
// on failure leaves `out` all zero and says why: Damaged for a file of its
// format that is damaged, cut short or too large.

#include <cstdint>
#include <span>

#include "bildkit/bildkit.h"

namespace bildkit {

enum class FileKind { Unknown, Bmp, PackedDib, Pcx, Iff, Jpeg, Png, Gif, Tiff, Tga };

// Recognises a file by its first bytes (at least 32 when the file has them).
// TGA carries no signature and is never reported here: it is tried last.
FileKind SniffKind(std::span<const uint8_t> head);

PictureProblem ReadBmp(std::span<const uint8_t> file, TDib& out);
// A DIB without the file header: info header, colours, pixels.
PictureProblem ReadPackedDib(std::span<const uint8_t> file, TDib& out);
PictureProblem ReadPcx(std::span<const uint8_t> file, TDib& out);
PictureProblem ReadIff(std::span<const uint8_t> file, TDib& out);
PictureProblem ReadTga(std::span<const uint8_t> file, TDib& out);

// A TGA header (its first 18 bytes) that the TGA reader would accept, and
// the size and bits per pixel it gives.
bool TgaHeaderSize(std::span<const uint8_t> head, int64_t& width, int64_t& height, int& bits);

// Picture formats the library does not read (WebP, HEIF, ...), by their first bytes.
bool IsForeignPicture(std::span<const uint8_t> head);

// Largest file the library's own readers load into memory.
inline constexpr uint64_t kMaxFileBytes = kMaxPixelBytes + (uint64_t{16} << 20);

}  // namespace bildkit
