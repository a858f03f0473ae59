// The native codec dispatch: one decoder per codec library.

#include <cstring>

#include "bildkit/codecs.h"
#include "bildkit/codecs_native.h"

namespace bildkit {

// Clears the record, then passes the file to the decoder for its kind and returns that decoder's
// result unchanged. Only the JPEG decoder is given the cell to scale for.
PictureProblem DecodeWithCodec(FileKind kind, const char* fileName, TDib& out, TargetCell cell,
                               FullSize* full) {
    std::memset(&out, 0, sizeof out);
    switch (kind) {
        case FileKind::Jpeg:
            return DecodeJpegFile(fileName, out, cell, full);
        case FileKind::Png:
            return DecodePngFile(fileName, out);
        case FileKind::Gif:
            return DecodeGifFile(fileName, out);
        case FileKind::Tiff:
            return DecodeTiffFile(fileName, out);
        default:
            // A kind without a codec fails with the record still zeroed.
            return PictureProblem::Damaged;
    }
}

}  // namespace bildkit
