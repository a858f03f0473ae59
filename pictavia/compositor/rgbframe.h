#pragma once
// Frames as a video encoder takes them: 8-bit R G B, rows top first, tightly
// packed. Portable: no window-system calls.

#include <cstdint>
#include <vector>

#include "bildkit/bildkit.h"
#include "document/resample.h"

namespace pictavia {

struct RgbFrame {
    int32_t Width = 0;
    int32_t Height = 0;
    std::vector<uint8_t> Pixels;  // Width * Height * 3 bytes

    RgbFrame() = default;
    RgbFrame(int32_t width, int32_t height, uint32_t color);
    uint8_t* Row(int32_t y) { return Pixels.data() + size_t(y) * size_t(Width) * 3; }
    const uint8_t* Row(int32_t y) const { return Pixels.data() + size_t(y) * size_t(Width) * 3; }
};

// A rectangle of a frame's pixels, right and bottom excluded.
struct PixelRect {
    int32_t Left = 0, Top = 0, Right = 0, Bottom = 0;
    int32_t Width() const { return Right - Left; }
    int32_t Height() const { return Bottom - Top; }
    bool operator==(const PixelRect&) const = default;
};

// out = from + (to - from) * mix / 256, mix in 0..256, over frames of one size.
void BlendFrames(const RgbFrame& from, const RgbFrame& to, uint32_t mix, RgbFrame& out);

// Draws a picture (any depth bildkit reads into) scaled to fill rect, which
// lies inside the frame. Reduction averages every source pixel (a tent
// widened by the factor), enlargement interpolates between neighbours.
void DrawScaledPicture(const TDib& picture, const PixelRect& rect, RgbFrame& frame);

}  // namespace pictavia
