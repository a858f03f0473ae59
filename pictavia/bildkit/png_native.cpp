// PNG through Debian's libpng. Palette and plain grey pictures keep their
// indexes (2-bit ones widened to 4 bits); the rest becomes 24-bit, alpha over white.

#include <png.h>

#include <csetjmp>
#include <cstdio>
#include <memory>
#include <vector>

#include "lumaro/cfile.h"
#include "bildkit/codecs_native.h"
#include "bildkit/picture.h"

namespace bildkit {
namespace {

// Decodes a PNG file into a TDib through libpng, which reports errors by jumping instead of
// returning. DecodePngFile owns the libpng structures and the PngJob that the other functions
// share; DecodePngStream sets the jump target and runs the read. PlanPng picks the depth and
// transformations after the header is known and before libpng fixes its row layout. Rows then go
// straight into the picture, or through a buffer and FinishRow. The result reaches `out` only
// after the whole stream has been read.
[[noreturn]] void FailPng(png_structp png, png_const_charp) {
    // libpng requires that an error handler does not return; the 1 becomes the result of setjmp in
    // DecodePngStream.
    png_longjmp(png, 1);
}
// Passing a handler of our own keeps libpng from printing warnings to stderr.
void IgnorePngWarning(png_structp, png_const_charp) {}

// State that must survive a jump back to setjmp lives here, outside the frame.
struct PngJob {
    png_structp png = nullptr;
    png_infop info = nullptr;
    PictureOwner pic;
    std::vector<uint8_t> buffer;  // rows that need converting before they reach the picture
    // One pointer for each picture row, top row first, into the picture or into `buffer`.
    std::vector<uint8_t*> rowPointers;
    int outBits = 24;
    bool convert = false;  // rows pass through `buffer`
    bool alpha = false;
    bool widen2 = false;  // 2-bit indexes become 4-bit ones
};

Palette ReadPngPalette(PngJob& job) {
    Palette palette;
    png_colorp colours = nullptr;
    int count = 0;
    if (png_get_PLTE(job.png, job.info, &colours, &count) != 0) {
        for (int i = 0; i < count; ++i) {
            palette.Add(colours[i].red, colours[i].green, colours[i].blue);
        }
    }
    png_bytep alphas = nullptr;
    int alphaCount = 0;
    // A tRNS chunk may cover just the first palette entries, so its own count goes along with the
    // alphas.
    if (png_get_tRNS(job.png, job.info, &alphas, &alphaCount, nullptr) != 0 && alphas != nullptr) {
        PaletteOverWhite(palette, alphas, alphaCount);
    }
    return palette;
}

// Chooses the picture's depth and libpng's transformations; returns its colours.
Palette PlanPng(PngJob& job) {
    const int type = png_get_color_type(job.png, job.info);
    const int depth = png_get_bit_depth(job.png, job.info);
    const bool transparency = png_get_valid(job.png, job.info, PNG_INFO_tRNS) != 0;
    // Grey with a transparent shade needs real alpha and takes the 24-bit way below. A palette
    // with transparency can stay indexed, because ReadPngPalette already blends its colours.
    if (type == PNG_COLOR_TYPE_PALETTE || (type == PNG_COLOR_TYPE_GRAY && !transparency)) {
        const Palette colours = type == PNG_COLOR_TYPE_PALETTE
                                    ? ReadPngPalette(job)
                                    : GreyPalette(1 << (depth > 8 ? 8 : depth));
        png_set_scale_16(job.png);
        job.widen2 = depth == 2;
        if (job.widen2) {
            png_set_packing(job.png);  // one byte per index, packed again to 4 bits below
        }
        // Depth 2 gives 4 and 16 gives 8; 1, 4 and 8 stay as they are.
        job.outBits = depth == 2 ? 4 : depth > 8 ? 8 : depth;
        job.convert = job.widen2;
        return colours;
    }
    png_set_expand(job.png);
    png_set_scale_16(job.png);
    png_set_gray_to_rgb(job.png);
    // Blue first is the order the picture stores, so opaque rows need no conversion. FinishRow
    // relies on it too, taking red from p[2].
    png_set_bgr(job.png);
    job.alpha = (type & PNG_COLOR_MASK_ALPHA) != 0 || transparency;
    job.convert = job.alpha;
    job.outBits = 24;
    return Palette{};
}

void FinishRow(const PngJob& job, const uint8_t* src, uint8_t* dst) {
    const int32_t width = job.pic.Width();
    if (job.widen2) {
        for (int32_t x = 0; x < width; ++x) {
            PutIndex(dst, x, 4, src[x]);
        }
        return;
    }
    for (int32_t x = 0; x < width; ++x) {
        const uint8_t* p = src + size_t(x) * 4;
        PutRgb(dst, x, OverWhite(p[2], p[3]), OverWhite(p[1], p[3]), OverWhite(p[0], p[3]));
    }
}

bool DecodePngStream(PngJob& job, FILE* file) {
    // Errors in the libpng calls below land here, so this must come before them.
    if (setjmp(png_jmpbuf(job.png)) != 0) {
        return false;
    }
    png_init_io(job.png, file);
    png_set_user_limits(job.png, kMaxDimension, kMaxDimension);
    png_set_chunk_malloc_max(job.png, 16u << 20);
    png_read_info(job.png, job.info);
    const Palette colours = PlanPng(job);
    const int passes = png_set_interlace_handling(job.png);
    // Transformations and interlace handling must be set before this call; the row size read below
    // already includes them.
    png_read_update_info(job.png, job.info);
    const uint32_t width = png_get_image_width(job.png, job.info);
    const uint32_t height = png_get_image_height(job.png, job.info);
    if (!job.pic.Make(width, height, job.outBits, job.outBits <= 8 ? &colours : nullptr)) {
        return false;
    }
    const size_t rowBytes = png_get_rowbytes(job.png, job.info);
    // An interlaced picture is complete only after its last pass, so conversion needs all its rows
    // at once; otherwise one row is enough.
    const size_t bufferRows = job.convert ? (passes > 1 ? height : 1) : 0;
    // Dividing the limit avoids an overflow in rowBytes * bufferRows.
    if (bufferRows != 0 && rowBytes > kMaxPixelBytes / bufferRows) {
        return false;
    }
    job.buffer.resize(rowBytes * bufferRows);
    job.rowPointers.resize(height);
    for (uint32_t y = 0; y < height; ++y) {
        job.rowPointers[y] = !job.convert ? job.pic.RowFromTop(int32_t(y))
                             : passes > 1 ? job.buffer.data() + rowBytes * y
                                          : job.buffer.data();
    }
    // png_read_image runs all the passes itself. The branch below handles one pass, where each row
    // can be converted as soon as it is read.
    if (!job.convert || passes > 1) {
        png_read_image(job.png, job.rowPointers.data());
        for (uint32_t y = 0; job.convert && y < height; ++y) {
            FinishRow(job, job.rowPointers[y], job.pic.RowFromTop(int32_t(y)));
        }
    } else {
        for (uint32_t y = 0; y < height; ++y) {
            png_read_row(job.png, job.buffer.data(), nullptr);
            FinishRow(job, job.buffer.data(), job.pic.RowFromTop(int32_t(y)));
        }
    }
    png_read_end(job.png, nullptr);
    return true;
}

}  // namespace

PictureProblem DecodePngFile(const char* fileName, TDib& out) {
    lumaro::FilePtr file = lumaro::OpenFile(fileName, "rb");
    if (!file) {
        return PictureProblem::Damaged;
    }
    PngJob job;
    job.png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, FailPng, IgnorePngWarning);
    job.info = job.png != nullptr ? png_create_info_struct(job.png) : nullptr;
    const bool ok = job.info != nullptr && DecodePngStream(job, file.get());
    // Reached after success and failure alike; libpng accepts null pointers here, so a failed
    // creation needs no separate path.
    png_destroy_read_struct(&job.png, &job.info, nullptr);
    if (!ok) {
        return PictureProblem::Damaged;
    }
    job.pic.ReleaseTo(out);
    return PictureProblem::None;
}

}  // namespace bildkit
