#pragma once
// 8-bit RGB pictures as the encoder takes them: BT.709, limited range, 4:2:0.

#include <cstddef>
#include <cstdint>

namespace videoexport {

enum class PixelOrder {
    Rgb,   // 3 bytes a pixel: red, green, blue
    Bgr,   // 3 bytes a pixel: blue, green, red (a Windows DIB's rows)
    Bgrx,  // 4 bytes a pixel: blue, green, red, unused
};

// A picture of the video's size, top row first; stride may be negative for a
// picture stored bottom row first.
struct RgbView {
    const uint8_t* Pixels = nullptr;
    ptrdiff_t Stride = 0;
    PixelOrder Order = PixelOrder::Rgb;
};

struct YuvPlanes {
    uint8_t* Y;
    uint8_t* U;
    uint8_t* V;
    ptrdiff_t YStride;
    ptrdiff_t UStride;
    ptrdiff_t VStride;
};

// Width and height even; each chroma sample is the mean of its 2 x 2 pixels.
void RgbToI420(const RgbView& rgb, int32_t width, int32_t height, const YuvPlanes& out);

}  // namespace videoexport
