#pragma once
// The library's own baseline JPEG encoder, used where no JPEG codec with a
// dependable quality setting is at hand (the Windows build): JFIF, YCbCr 4:2:0,
// the standard tables scaled by quality as the IJG library scales them.

#include <cstddef>
#include <cstdint>
#include <functional>

namespace bildkit {

// Fills `rgb` with row y (counted from the top) as R G B triples.
using RgbRowSource = std::function<void(int32_t y, uint8_t* rgb)>;
// Takes the next piece of the file; false stops the encoder.
using ByteSink = std::function<bool(const uint8_t* data, size_t size)>;

bool EncodeBaselineJpeg(int32_t width, int32_t height, int quality, const RgbRowSource& rows,
                        const ByteSink& sink);

// The quantisation table of the standard's example table `base` at `quality`.
void ScaleQuantTable(const uint8_t base[64], int quality, uint8_t out[64]);

}  // namespace bildkit
