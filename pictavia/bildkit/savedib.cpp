// SetJPEGQual and SaveDib.
//
// SaveDib writes format 7 only: a baseline JFIF file with three 8-bit
// components. Pictures of 1, 4 and 8 bits go through their colour table,
// 16-bit ones are read as 5-5-5 and 32-bit ones as B G R and an unused byte,
// as GDI draws them, so every depth the library makes can be saved.

#include <atomic>

#include "bildkit/bildkit.h"
#include "bildkit/codecs.h"
#include "bildkit/dib.h"

namespace bildkit {
namespace {

constexpr int kDefaultQuality = 75;
std::atomic<int> jpegQuality{kDefaultQuality};

bool IsSavable(const TDib& dib) {
    if (dib.Bits == nullptr || dib.Header == nullptr) {
        return false;
    }
    const BitmapInfoHeader& h = *dib.Header;
    return SizeIsAcceptable(h.biWidth, h.biHeight, h.biBitCount) &&
           dib.BytesPerRow == RowStride(h.biWidth, h.biBitCount);
}

}  // namespace
}  // namespace bildkit

using namespace bildkit;

extern "C" {

void SetJPEGQual(int32_t quality) {
    jpegQuality = quality < 1 ? 1 : quality > 100 ? 100 : quality;
}

int32_t SaveDib(TDib dib, const char* fileName, int32_t format, int32_t) {
    if (format != kJpegFormat || fileName == nullptr || !IsSavable(dib)) {
        return 0;
    }
    return WriteJpegFile(dib, fileName, jpegQuality) ? 1 : 0;
}

}  // extern "C"
