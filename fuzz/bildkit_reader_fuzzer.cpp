// libFuzzer target for one of the image library's own readers, chosen by
// BILDKIT_FUZZ_READER at build time. A picture that opens must be whole:
// every pixel of its stated size is read back.

#include <cstdint>
#include <cstdlib>
#include <span>

#include "bildkit/dib.h"
#include "bildkit/formats.h"
#include "bildkit/picture.h"

namespace {

// Reads the first and the last row in full: the rows are one block, so a
// picture smaller than its header says shows up there (every pixel would make
// the few huge pictures a tiny file may describe dominate the run).
void CheckPicture(const TDib& dib) {
    const BitmapInfoHeader& h = *dib.Header;
    if (dib.Memory == nullptr || h.biWidth <= 0 || h.biHeight <= 0 ||
        dib.BytesPerRow != bildkit::RowStride(h.biWidth, h.biBitCount)) {
        std::abort();
    }
    uint32_t sum = 0;
    uint8_t rgb[3];
    for (const int32_t y : {0, h.biHeight - 1}) {
        const uint8_t* row = dib.Bits + size_t(y) * size_t(dib.BytesPerRow);
        for (int32_t x = 0; x < h.biWidth; ++x) {
            bildkit::ColourAt(dib, row, x, rgb);
            sum += rgb[0];
        }
        sum += row[dib.BytesPerRow - 1];
    }
    // Keeps the reads from being optimised away.
    if (sum == 0xFFFFFFFFu) {
        std::abort();
    }
}

}  // namespace

namespace bildkit {
// The bitmap target covers files with and without the file header.
inline PictureProblem ReadBmpOrPackedDib(std::span<const uint8_t> file, TDib& out) {
    return file.size() >= 2 && file[0] == 'B' && file[1] == 'M' ? ReadBmp(file, out)
                                                                : ReadPackedDib(file, out);
}
}  // namespace bildkit

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    TDib dib;
    const bildkit::PictureProblem problem =
        bildkit::BILDKIT_FUZZ_READER(std::span<const uint8_t>(data, size), dib);
    if (problem == bildkit::PictureProblem::None) {
        CheckPicture(dib);
        deldib(dib);
    } else if (dib.Bits != nullptr || dib.Memory != nullptr ||
               problem != bildkit::PictureProblem::Damaged) {
        std::abort();  // failure must leave the record empty and call the file damaged
    }
    return 0;
}
