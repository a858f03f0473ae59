#pragma once
// Thumbnails: their size and the nearest-neighbour resampler that makes them.
// Portable: no window-system calls.

#include <cstdint>

#include "bildkit/bildkit.h"

namespace pictavia {

struct ThumbSize {
    int32_t Width;
    int32_t Height;
};

// The longer side becomes 80 (small pictures are enlarged). A picture more than
// 80 times wider than high (or higher than wide) keeps a shorter side of 1.
ThumbSize ThumbnailSize(int32_t width, int32_t height);

// A new picture of width x height with the source's bit depth and colour table,
// sampled in fixed point (1024 per pixel). 1-, 4-, 8- and 24-bit pictures are
// copied; other depths stay as newdib made them. An empty record when newdib
// fails. The caller frees the result with deldib.
TDib Resize(const TDib& source, int32_t width, int32_t height);

}  // namespace pictavia
