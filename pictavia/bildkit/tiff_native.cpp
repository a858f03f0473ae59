// TIFF through Debian's libtiff. Palette and grey pictures of 1, 4 or 8 bits
// in strips keep their indexes; everything else goes through libtiff's RGBA
// reader (every compression, tiles, CMYK, 16-bit) and becomes 24-bit. Both
// read the rows as stored and turn the picture upright afterwards.

#include <tiffio.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <vector>

#include "bildkit/codecs_native.h"
#include "bildkit/orientation.h"
#include "bildkit/picture.h"
#include "lumaro/cfile.h"

namespace bildkit {
namespace {

// TIFFClose calls LeaveOpen for the file, so it frees libtiff's own state and does not close the
// FILE.
struct TiffCloser {
    void operator()(TIFF* tif) const { TIFFClose(tif); }
};
using TiffPtr = std::unique_ptr<TIFF, TiffCloser>;

// libtiff reads through these, from the file opened by its UTF-8 name; the
// file is closed by its owner after the TIFF.
std::FILE* FileOf(thandle_t handle) {
    return static_cast<std::FILE*>(handle);
}
tmsize_t ReadTiff(thandle_t handle, void* bytes, tmsize_t count) {
    // A negative count would turn into a huge size_t, so it reads nothing. At the end of the file
    // the shorter number is returned.
    return count <= 0 ? 0 : tmsize_t(std::fread(bytes, 1, size_t(count), FileOf(handle)));
}
tmsize_t WriteNothing(thandle_t, void*, tmsize_t) {
    return 0;
}
toff_t SeekTiff(thandle_t handle, toff_t offset, int whence) {
    // toff_t is unsigned, so an offset above INT64_MAX would become negative in the cast. Failure
    // is reported as toff_t(-1).
    if (offset > toff_t(INT64_MAX) || !lumaro::SeekFile(FileOf(handle), int64_t(offset), whence)) {
        return toff_t(-1);
    }
    return toff_t(lumaro::FilePosition(FileOf(handle)));
}
int LeaveOpen(thandle_t) {
    return 0;
}
// Measures by seeking to the end, then puts the position back so that the reads in progress are
// not disturbed. An empty file or a failed seek gives 0.
toff_t TiffSize(thandle_t handle) {
    std::FILE* file = FileOf(handle);
    const int64_t at = lumaro::FilePosition(file);
    const bool ended = lumaro::SeekFile(file, 0, SEEK_END);
    const int64_t size = lumaro::FilePosition(file);
    lumaro::SeekFile(file, at, SEEK_SET);
    return ended && size > 0 ? toff_t(size) : 0;
}
// Returning 0 tells libtiff that the file is not mapped, so it reads through ReadTiff.
int MapNothing(thandle_t, void**, toff_t*) {
    return 0;
}
void UnmapNothing(thandle_t, void*, toff_t) {}

struct TiffShape {
    uint32_t width = 0, height = 0;
    uint16_t bits = 1, samples = 1, photometric = PHOTOMETRIC_MINISWHITE,
             planar = PLANARCONFIG_CONTIG, orientation = ORIENTATION_TOPLEFT;
};

TiffShape ReadShape(TIFF* tif) {
    TiffShape s;
    // A missing width or height stays 0, which DecodeTiffFile refuses.
    TIFFGetField(tif, TIFFTAG_IMAGEWIDTH, &s.width);
    TIFFGetField(tif, TIFFTAG_IMAGELENGTH, &s.height);
    TIFFGetFieldDefaulted(tif, TIFFTAG_BITSPERSAMPLE, &s.bits);
    TIFFGetFieldDefaulted(tif, TIFFTAG_SAMPLESPERPIXEL, &s.samples);
    TIFFGetFieldDefaulted(tif, TIFFTAG_PLANARCONFIG, &s.planar);
    // libtiff has no default for this tag, so its absence is handled here rather than by the
    // Defaulted call.
    if (TIFFGetField(tif, TIFFTAG_PHOTOMETRIC, &s.photometric) == 0) {
        s.photometric = PHOTOMETRIC_MINISWHITE;
    }
    TIFFGetFieldDefaulted(tif, TIFFTAG_ORIENTATION, &s.orientation);
    // Values outside 1 to 8 count as upright, so later steps get a defined orientation.
    if (s.orientation < ORIENTATION_TOPLEFT || s.orientation > ORIENTATION_LEFTBOT) {
        s.orientation = ORIENTATION_TOPLEFT;
    }
    return s;
}

bool IsIndexable(TIFF* tif, const TiffShape& s) {
    const bool kind = s.photometric == PHOTOMETRIC_PALETTE ||
                      s.photometric == PHOTOMETRIC_MINISBLACK ||
                      s.photometric == PHOTOMETRIC_MINISWHITE;
    // Tiled files are left out because TIFFReadScanline reads strips only. Other depths, such as 2
    // bits, take the RGBA way.
    return kind && s.samples == 1 && (s.bits == 1 || s.bits == 4 || s.bits == 8) &&
           !TIFFIsTiled(tif);
}

// TIFF colour maps hold 16-bit values.
bool IndexedPalette(TIFF* tif, const TiffShape& s, Palette& palette) {
    const int count = 1 << s.bits;
    if (s.photometric != PHOTOMETRIC_PALETTE) {
        palette = GreyPalette(count);
        if (s.photometric == PHOTOMETRIC_MINISWHITE) {
            // Index 0 is white here, so the palette is turned round and the pixel bytes stay as
            // they are.
            std::reverse(palette.colours.begin(), palette.colours.begin() + count);
        }
        return true;
    }
    // These arrays belong to libtiff: they are not freed here and are used only while tif is open.
    uint16_t *red = nullptr, *green = nullptr, *blue = nullptr;
    if (TIFFGetField(tif, TIFFTAG_COLORMAP, &red, &green, &blue) == 0) {
        return false;
    }
    for (int i = 0; i < count; ++i) {
        // The high byte is kept: 0xFFFF gives 255, 0x8000 gives 128.
        palette.Add(uint8_t(red[i] >> 8), uint8_t(green[i] >> 8), uint8_t(blue[i] >> 8));
    }
    return true;
}

bool ReadIndexed(TIFF* tif, const TiffShape& s, TDib& out) {
    Palette palette;
    PictureOwner pic;
    if (!IndexedPalette(tif, s, palette) || !pic.Make(s.width, s.height, s.bits, &palette)) {
        return false;
    }
    const tmsize_t lineBytes = TIFFScanlineSize(tif);
    // libtiff writes a whole scanline into the row, so a line longer than the row would overrun
    // it. Ten pixels of 4 bits need 5 bytes, for example.
    if (lineBytes <= 0 || uint64_t(lineBytes) > uint64_t(pic.Dib().BytesPerRow)) {
        return false;
    }
    // Rows are asked for in rising order, as libtiff decodes compressed strips forwards.
    for (uint32_t y = 0; y < s.height; ++y) {
        if (TIFFReadScanline(tif, pic.RowFromTop(int32_t(y)), y, 0) < 0) {
            return false;
        }
    }
    pic.ReleaseTo(out);
    return true;
}

// libtiff hands out premultiplied alpha, so white shows through as 255 - a.
uint8_t PremultipliedOverWhite(uint32_t channel, uint32_t alpha) {
    // Half-covered channel 64 with alpha 128 gives 64 + 255 - 128 = 191. A channel above its alpha
    // would pass 255, hence the cap.
    const uint32_t v = channel + 255 - alpha;
    return uint8_t(v > 255 ? 255 : v);
}

bool ReadThroughRgba(TIFF* tif, const TiffShape& s, TDib& out) {
    PictureOwner pic;
    // The raster takes four bytes a pixel, more than the 24-bit picture, so its size is checked
    // separately, in 64 bits and before it is allocated.
    if (uint64_t(s.width) * s.height * 4 > kMaxPixelBytes || !pic.Make(s.width, s.height, 24)) {
        return false;
    }
    std::vector<uint32_t> raster(size_t(s.width) * s.height);
    // Asked for the file's own orientation, libtiff gives the rows as stored;
    // TurnUpright then does the turns it cannot (it only mirrors).
    if (TIFFReadRGBAImageOriented(tif, s.width, s.height, raster.data(), s.orientation, 0) == 0) {
        // The final 0 lets libtiff carry on after damaged image data, so a partly broken file may
        // still give a picture.
        return false;
    }
    for (uint32_t y = 0; y < s.height; ++y) {
        const uint32_t* src = raster.data() + size_t(y) * s.width;
        uint8_t* dst = pic.RowFromTop(int32_t(y));
        for (uint32_t x = 0; x < s.width; ++x) {
            const uint32_t a = TIFFGetA(src[x]);
            PutRgb(dst, int32_t(x), PremultipliedOverWhite(TIFFGetR(src[x]), a),
                   PremultipliedOverWhite(TIFFGetG(src[x]), a),
                   PremultipliedOverWhite(TIFFGetB(src[x]), a));
        }
    }
    pic.ReleaseTo(out);
    return true;
}

}  // namespace

PictureProblem DecodeTiffFile(const char* fileName, TDib& out) {
    // libtiff's handlers are process-wide: silenced once, not on every (perhaps
    // concurrent) call.
    static const bool silenced = [] {
        TIFFSetErrorHandler(nullptr);
        TIFFSetWarningHandler(nullptr);
        return true;
    }();
    (void)silenced;
    // Declared before tif and so destroyed after it: libtiff holds the bare FILE pointer until it
    // is closed.
    const lumaro::FilePtr file = lumaro::OpenFile(fileName, "rb");
    if (!file) {
        return PictureProblem::Damaged;
    }
    // The "m" in the mode turns memory mapping off.
    TiffPtr tif(TIFFClientOpen(fileName, "rm", file.get(), &ReadTiff, &WriteNothing, &SeekTiff,
                               &LeaveOpen, &TiffSize, &MapNothing, &UnmapNothing));
    if (!tif) {
        return PictureProblem::Damaged;
    }
    const TiffShape shape = ReadShape(tif.get());
    // The upper limit also keeps the casts of row and column to int32_t in range.
    if (shape.width == 0 || shape.height == 0 || shape.width > uint32_t(kMaxDimension) ||
        shape.height > uint32_t(kMaxDimension)) {
        return PictureProblem::Damaged;
    }
    PictureOwner pic;
    // Both readers release into pic rather than out, so the picture still has an owner if
    // TurnUpright fails, and out is written only on success.
    const bool ok = IsIndexable(tif.get(), shape) ? ReadIndexed(tif.get(), shape, pic.Dib())
                                                  : ReadThroughRgba(tif.get(), shape, pic.Dib());
    if (!ok || !TurnUpright(pic.Dib(), shape.orientation)) {
        return PictureProblem::Damaged;
    }
    pic.ReleaseTo(out);
    return PictureProblem::None;
}

}  // namespace bildkit
