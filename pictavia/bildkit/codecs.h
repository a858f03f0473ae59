#pragma once
// Formats read and written through Debian's libjpeg-turbo, libpng, giflib and
// libtiff, the same code and library versions in both builds.
//
// What the codecs deliver:
// - palette pictures keep their colour table, at 1, 4 or 8 bits (2-bit data is
//   widened to 4 bits); greyscale pictures become 8-bit (or 1-/4-bit) pictures
//   with a grey ramp as colour table;
// - everything else becomes 24-bit B G R;
// - samples of 16 bits are reduced to 8;
// - alpha is laid over white: translucent pixels blend with white, transparent
//   palette entries become white (blended by their alpha).

#include <cstdint>

#include "bildkit/bildkit.h"
#include "bildkit/formats.h"

namespace bildkit {

// The cell a thumbnail is made for; 0 x 0 asks for the full picture.
struct TargetCell {
    int32_t width = 0, height = 0;
};

// A picture's upright size before any scaling by its decoder.
struct FullSize {
    int32_t width = 0, height = 0;
};

// Reads a JPEG, PNG, GIF or TIFF file, turned upright as its orientation says;
// on failure `out` is all zero and the result says why (Damaged for a file the
// codec cannot open or decode, or one too large). A JPEG is decoded at the
// smallest of 1/8, 1/4 and 1/2 of its size that still covers `cell` (see
// CoversCell). full, when given, receives the upright size at full size.
PictureProblem DecodeWithCodec(FileKind kind, const char* fileName, TDib& out, TargetCell cell = {},
                               FullSize* full = nullptr);

// Whether a picture of width x height, drawn to fit into `cell`, is never
// enlarged: it reaches the cell's width or its height.
inline bool CoversCell(uint32_t width, uint32_t height, TargetCell cell) {
    return width >= uint32_t(cell.width) || height >= uint32_t(cell.height);
}

// Writes a baseline JFIF file, three 8-bit components, at `quality` (1..100).
bool WriteJpegFile(const TDib& dib, const char* fileName, int quality);

}  // namespace bildkit
