// JPEG through Debian's libjpeg-turbo: decoding straight into the picture's
// rows and encoding from them, without a copy of the whole picture.

#include <csetjmp>
#include <cstdio>
#include <memory>
#include <span>
#include <vector>

// jpeglib.h needs size_t and FILE declared first.
#include <jerror.h>
#include <jpeglib.h>

#include "lumaro/cfile.h"
#include "lumaro/system.h"
#include "bildkit/codecs.h"
#include "bildkit/codecs_native.h"
#include "bildkit/orientation.h"
#include "bildkit/picture.h"

namespace bildkit {
namespace {

// error_mgr comes first so that libjpeg's pointer to it is one to this record.
struct JpegErrors {
    jpeg_error_mgr manager;
    std::jmp_buf jump;
    // Set when the data ends early. libjpeg only warns about that and decodes on, so
    // DecodeJpegStream checks this flag at the end.
    bool truncated = false;
};

// libjpeg does not allow this handler to return. The jump lands in the setjmp at the head of
// DecodeJpegStream or EncodeJpegStream, which then returns false.
[[noreturn]] void FailJpeg(j_common_ptr info) {
    std::longjmp(reinterpret_cast<JpegErrors*>(info->err)->jump, 1);
}

void NoteJpegMessage(j_common_ptr info, int level) {
    // Negative levels are warnings, the others trace messages; all but the early end of data are
    // dropped without being printed.
    if (level < 0 && info->err->msg_code == JWRN_JPEG_EOF) {
        reinterpret_cast<JpegErrors*>(info->err)->truncated = true;
    }
}

void InstallErrors(JpegErrors& errors) {
    // Fills in every handler, so the two replacements must come after it.
    jpeg_std_error(&errors.manager);
    errors.manager.error_exit = FailJpeg;
    errors.manager.emit_message = NoteJpegMessage;
}

// Adobe's CMYK JPEGs store inverted inks; R = C * K / 255 on the stored values.
void CmykRowToBgr(const uint8_t* cmyk, uint8_t* bgr, JDIMENSION width, bool inverted) {
    for (JDIMENSION x = 0; x < width; ++x) {
        uint32_t c = cmyk[4 * x], m = cmyk[4 * x + 1], y = cmyk[4 * x + 2], k = cmyk[4 * x + 3];
        // Brings plain inks to the inverted form, where 255 means no ink, so one formula serves
        // both kinds.
        if (!inverted) {
            c = 255 - c;
            m = 255 - m;
            y = 255 - y;
            k = 255 - k;
        }
        // Yellow ink governs blue, which comes first in the row. Adding 127 rounds to nearest: 200
        // and 128 give 25727 / 255 = 100.
        bgr[3 * x] = uint8_t((y * k + 127) / 255);
        bgr[3 * x + 1] = uint8_t((m * k + 127) / 255);
        bgr[3 * x + 2] = uint8_t((c * k + 127) / 255);
    }
}

// The orientation of the first EXIF APP1 segment (an XMP one may come first).
int OrientationOf(const jpeg_decompress_struct& cinfo) {
    for (jpeg_saved_marker_ptr m = cinfo.marker_list; m != nullptr; m = m->next) {
        if (m->marker == JPEG_APP0 + 1) {
            const int orientation =
                ExifOrientation(std::span<const uint8_t>(m->data, m->data_length));
            // An upright result may just mean that the segment held no orientation, so the search
            // goes on.
            if (orientation != kUpright) {
                return orientation;
            }
        }
    }
    return kUpright;
}

// The DCT scaling (1/8, 1/4, 1/2) whose upright result still covers the cell.
void ScaleForCell(jpeg_decompress_struct& cinfo, TargetCell cell, bool swapped) {
    if (cell.width <= 0 || cell.height <= 0) {
        return;
    }
    cinfo.scale_num = 1;
    // Smallest result first: a 4000x3000 file is tried at 500x375, 1000x750 and 2000x1500 before
    // full size is used. Only the dimensions are computed here; nothing is decoded.
    for (const unsigned denom : {8u, 4u, 2u}) {
        cinfo.scale_denom = denom;
        jpeg_calc_output_dimensions(&cinfo);
        // The cell is compared with the turned picture, while libjpeg reports sizes as stored.
        const JDIMENSION w = swapped ? cinfo.output_height : cinfo.output_width;
        const JDIMENSION h = swapped ? cinfo.output_width : cinfo.output_height;
        if (CoversCell(w, h, cell)) {
            return;
        }
    }
    cinfo.scale_denom = 1;
}

// Everything between setjmp and the end lives in `cinfo` or behind pointers,
// so a jump back leaves no object half-made.
bool DecodeJpegStream(jpeg_decompress_struct& cinfo, JpegErrors& errors, FILE* file,
                      TargetCell cell, PictureOwner& pic, int& orientation) {
    // Returns 0 when first called and 1 after FailJpeg jumps back here.
    if (setjmp(errors.jump) != 0) {
        return false;
    }
    jpeg_stdio_src(&cinfo, file);
    // Must come before the header is read, or libjpeg skips the APP1 segments and OrientationOf
    // finds none. The limit 0xFFFF keeps a segment whole.
    jpeg_save_markers(&cinfo, JPEG_APP0 + 1, 0xFFFF);
    jpeg_read_header(&cinfo, TRUE);
    // Refused from the header alone: a hostile size allocates nothing.
    if (uint64_t(cinfo.image_width) * cinfo.image_height * 3 > kMaxPixelBytes) {
        return false;
    }
    // The markers exist only after the header is read, and the scale must be set before
    // decompression starts.
    orientation = OrientationOf(cinfo);
    ScaleForCell(cinfo, cell, SwapsSides(orientation));
    // Progressive files keep all coefficients; a hostile header must not claim more.
    cinfo.mem->max_memory_to_use = long(kMaxPixelBytes / 2);
    const bool grey = cinfo.num_components == 1;
    const bool cmyk = cinfo.num_components == 4;
    // libjpeg does not convert four-ink files to RGB, so those arrive as CMYK and are converted
    // row by row; other colour files come out in the picture's own BGR order.
    cinfo.out_color_space = grey ? JCS_GRAYSCALE : cmyk ? JCS_CMYK : JCS_EXT_BGR;
    jpeg_start_decompress(&cinfo);
    const Palette greys = GreyPalette(256);
    if (!pic.Make(cinfo.output_width, cinfo.output_height, grey ? 8 : 24,
                  grey ? &greys : nullptr)) {
        return false;
    }
    // Taken from libjpeg's image pool, so it is released with `cinfo` even after a jump.
    JSAMPARRAY cmykRow = cmyk ? (*cinfo.mem->alloc_sarray)(reinterpret_cast<j_common_ptr>(&cinfo),
                                                           JPOOL_IMAGE, cinfo.output_width * 4, 1)
                              : nullptr;
    while (cinfo.output_scanline < cinfo.output_height) {
        uint8_t* row = pic.RowFromTop(int32_t(cinfo.output_scanline));
        if (cmyk) {
            jpeg_read_scanlines(&cinfo, cmykRow, 1);
            CmykRowToBgr(cmykRow[0], row, cinfo.output_width, cinfo.saw_Adobe_marker);
        } else {
            jpeg_read_scanlines(&cinfo, &row, 1);
        }
    }
    jpeg_finish_decompress(&cinfo);
    // Rows filled in after an early end of data do not count as a decoded picture.
    return !errors.truncated;
}

bool EncodeJpegStream(jpeg_compress_struct& cinfo, JpegErrors& errors, FILE* file, const TDib& dib,
                      int quality, std::vector<uint8_t>& rgb) {
    if (setjmp(errors.jump) != 0) {
        return false;
    }
    const int32_t height = dib.Header->biHeight;
    // 24-bit rows already have the BGR layout and go to libjpeg as they are; other depths pass
    // through `rgb`, which the caller owns so that a jump skips no destructor here.
    const bool direct = dib.Header->biBitCount == 24;
    jpeg_stdio_dest(&cinfo, file);
    cinfo.image_width = JDIMENSION(dib.Header->biWidth);
    cinfo.image_height = JDIMENSION(height);
    cinfo.input_components = 3;
    cinfo.in_color_space = direct ? JCS_EXT_BGR : JCS_RGB;
    // Reads the input colour space to choose the file's, so that must be set first. Quality comes
    // after, because this call resets the quantisation tables.
    jpeg_set_defaults(&cinfo);
    jpeg_set_quality(&cinfo, quality, TRUE);
    jpeg_start_compress(&cinfo, TRUE);
    while (cinfo.next_scanline < cinfo.image_height) {
        // Stored rows run bottom first: at height 100, scanline 0 is stored row 99.
        uint8_t* row =
            dib.Bits + size_t(height - 1 - int32_t(cinfo.next_scanline)) * size_t(dib.BytesPerRow);
        if (!direct) {
            RowToRgb(dib, row, rgb.data());
            row = rgb.data();
        }
        jpeg_write_scanlines(&cinfo, &row, 1);
    }
    jpeg_finish_compress(&cinfo);
    return true;
}

}  // namespace

PictureProblem DecodeJpegFile(const char* fileName, TDib& out, TargetCell cell, FullSize* full) {
    lumaro::FilePtr file = lumaro::OpenFile(fileName, "rb");
    if (!file) {
        return PictureProblem::Damaged;
    }
    JpegErrors errors;
    InstallErrors(errors);
    jpeg_decompress_struct cinfo{};
    cinfo.err = &errors.manager;
    jpeg_create_decompress(&cinfo);
    PictureOwner pic;
    int orientation = kUpright;
    const bool ok = DecodeJpegStream(cinfo, errors, file.get(), cell, pic, orientation);
    // The image size is the one before DCT scaling, and its sides are swapped when the orientation
    // turns the picture by a quarter.
    if (ok && full != nullptr) {
        const auto width = int32_t(cinfo.image_width), height = int32_t(cinfo.image_height);
        *full = SwapsSides(orientation) ? FullSize{height, width} : FullSize{width, height};
    }
    // Runs on success and failure alike, after the last use of `cinfo`.
    jpeg_destroy_decompress(&cinfo);
    if (!ok || !TurnUpright(pic.Dib(), orientation)) {
        return PictureProblem::Damaged;
    }
    pic.ReleaseTo(out);
    return PictureProblem::None;
}

bool WriteJpegFile(const TDib& dib, const char* fileName, int quality) {
    lumaro::FilePtr file = lumaro::OpenFile(fileName, "wb");
    if (!file) {
        return false;
    }
    std::vector<uint8_t> rgb(size_t(dib.Header->biWidth) * 3);
    JpegErrors errors;
    InstallErrors(errors);
    jpeg_compress_struct cinfo{};
    cinfo.err = &errors.manager;
    jpeg_create_compress(&cinfo);
    bool ok = EncodeJpegStream(cinfo, errors, file.get(), dib, quality, rgb);
    jpeg_destroy_compress(&cinfo);
    // Buffered data may fail to reach the disk only now, so a finished encode alone is not
    // success.
    ok = ok && std::fflush(file.get()) == 0 && std::ferror(file.get()) == 0;
    // fclose stands before `ok` so that it runs even after a failure; release() keeps FilePtr from
    // closing the file a second time.
    ok = std::fclose(file.release()) == 0 && ok;
    if (!ok) {
        // The file was already created or emptied, so a failed write would leave a partial picture
        // behind.
        lumaro::RemoveFile(fileName);
    }
    return ok;
}

}  // namespace bildkit
