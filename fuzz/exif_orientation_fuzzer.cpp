// libFuzzer target for the EXIF orientation reader: any block gives a value
// from 1 to 8, and turning a small picture by it keeps every pixel.

#include <cstdint>
#include <cstdlib>
#include <span>

#include "bildkit/orientation.h"
#include "bildkit/picture.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const int orientation = bildkit::ExifOrientation(std::span<const uint8_t>(data, size));
    if (orientation < 1 || orientation > 8) {
        std::abort();
    }
    bildkit::PictureOwner pic;
    if (!pic.Make(3, 2, 24)) {
        std::abort();
    }
    bildkit::PutRgb(pic.RowFromTop(0), 2, 1, 2, 3);  // top right
    if (!bildkit::TurnUpright(pic.Dib(), orientation)) {
        std::abort();
    }
    const bool swapped = bildkit::SwapsSides(orientation);
    if (pic.Width() != (swapped ? 2 : 3) || pic.Height() != (swapped ? 3 : 2)) {
        std::abort();
    }
    uint32_t marked = 0;
    for (int32_t y = 0; y < pic.Height(); ++y) {
        for (int32_t x = 0; x < pic.Width(); ++x) {
            marked += pic.RowFromTop(y)[3 * x + 2];
        }
    }
    if (marked != 1) {
        std::abort();  // the marked pixel was lost or doubled
    }
    return 0;
}
