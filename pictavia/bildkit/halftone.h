#pragma once
// Halftoning onto the library's fixed palette.

#include "bildkit/bildkit.h"
#include "bildkit/picture.h"

namespace bildkit {

// The fixed palette of halftoned pictures: a 6x6x6 cube, then extra greys.
Palette HalftonePalette();

// An 8-bit halftoned copy of `source` at width x height; empty on failure.
void Halftone(TDib& result, const TDib& source, int32_t width, int32_t height);

}  // namespace bildkit
