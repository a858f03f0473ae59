#pragma once
// Picture sizes: the one size type, the one rule that fits a size to a side,
// and the nearest-neighbour resampler that makes thumbnails.
// Portable: no window-system calls.

#include <cstdint>

#include "bildkit/bildkit.h"

namespace pictavia {

struct PictureSize {
    int32_t Width;
    int32_t Height;
};

// Whether a picture smaller than the side grows to it, and how the shorter
// side's share of the side is rounded to whole pixels.
enum class Growth { ShrinkOnly, ShrinkOrEnlarge };
enum class Rounding { Nearest, Down };

// The size whose longer side is side, aspect kept, no side below 1. Which side
// leads is decided after rounding, so a nearly square picture comes out square.
// Unchanged when side <= 0, when a side is empty, and (ShrinkOnly) when the
// picture already fits.
PictureSize FittedSize(PictureSize size, int32_t side, Growth growth = Growth::ShrinkOnly,
                       Rounding rounding = Rounding::Nearest);

// A thumbnail's size: the longer side becomes side (80 at 96 DPI; small
// pictures are enlarged), the shorter rounded down.
PictureSize ThumbnailSize(int32_t width, int32_t height, int32_t side);

// The colour count to hand to newdib for a picture of the same kind: the
// picture's colour count when at most 256, else 0.
int32_t ColorTableCount(const TDib& dib);

// A new picture of width x height with the source's bit depth and colour table,
// sampled in fixed point (1024 per pixel). 1-, 4-, 8- and 24-bit pictures are
// copied; other depths stay as newdib made them. An empty record when newdib
// fails. The caller frees the result with deldib.
TDib Resize(const TDib& source, int32_t width, int32_t height);

}  // namespace pictavia
