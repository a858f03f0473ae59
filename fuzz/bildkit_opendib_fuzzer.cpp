// The picture reading every view goes through (OpenPicture: the format found
// by content, the codecs, the camera's turn) on arbitrary files: it must never
// crash, and say why whenever it gives no picture.

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "bildkit/bildkit.h"
#include "lumaro/cfile.h"
#include "lumaro/tempname.h"

namespace {

std::string ScratchPath() {
    static const std::string path = lumaro::UniqueTempFileName("opendib_fuzz_", ".pic");
    if (path.empty()) {
        std::abort();
    }
    return path;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string path = ScratchPath();
    {
        const lumaro::FilePtr file = lumaro::OpenFile(path.c_str(), "wb");
        if (file == nullptr || std::fwrite(data, 1, size, file.get()) != size) {
            std::abort();
        }
    }
    bildkit::DibOwner picture;
    int32_t kind = 0;
    const bildkit::PictureProblem problem = bildkit::OpenPicture(picture.Out(), path.c_str(), kind);
    const TDib& dib = picture.Get();
    const bool whole = dib.Bits != nullptr && dib.Header != nullptr && dib.Header->biWidth > 0 &&
                       dib.Header->biHeight > 0;
    if ((problem == bildkit::PictureProblem::None) != whole) {
        std::abort();  // a picture without its pixels, or pixels with a reason
    }
    return 0;
}
