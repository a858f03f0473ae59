// OpenDib against pictures written by independent tools: every format and
// variant decodes to the pixels of its reference, at the expected depth.

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "bildkit/bildkit.h"
#include "picture_compare.h"

namespace {

using bildkit_test::Fixture;

struct Case {
    const char* file;
    int tolerance;  // largest channel difference allowed
    int bits;       // expected bit count; 0 where the reference tools leave it open
};

void PrintTo(const Case& c, std::ostream* os) {
    *os << c.file;
}

// Hold-and-modify data sets the high four bits of a channel; ilbmtoppm keeps
// the low four of the pixel before, we widen the four bits as the colour map does.
constexpr int kHamLowBits = 15;
constexpr double kHamMean = 3.0;

// Exact where the format is lossless; references of JPEG files come from djpeg
// and ImageMagick, which decode with the same libjpeg-turbo as the library in
// both builds, so these are exact too.
const Case kCases[] = {
    {"bmp_1.bmp", 0, 1},           {"bmp_4.bmp", 0, 4},
    {"bmp_8.bmp", 0, 8},           {"bmp_24.bmp", 0, 24},
    {"os2_1.bmp", 0, 1},           {"os2_4.bmp", 0, 4},
    {"os2_8.bmp", 0, 8},           {"os2_24.bmp", 0, 24},
    {"bmp_rle8.rle", 0, 8},        {"bmp_555.bmp", 1, 24},
    {"bmp_565.bmp", 1, 24},        {"bmp_32alpha.bmp", 1, 24},
    {"bmp_topdown.bmp", 0, 24},    {"packed.dib", 0, 8},
    {"jpeg_baseline.jpg", 0, 24},  {"jpeg_progressive.jif", 0, 24},
    {"jpeg_grey.jpg", 0, 8},       {"jpeg_cmyk.jpg", 0, 24},
    {"png_1.png", 0, 1},           {"png_2.png", 0, 4},
    {"png_4.png", 0, 4},           {"png_8.png", 0, 8},
    {"png_grey.png", 0, 8},        {"png_rgb.png", 0, 24},
    {"png_interlaced.png", 0, 24}, {"png_rgb16.png", 1, 24},
    {"png_grey16.png", 1, 8},      {"png_alpha.png", 1, 24},
    {"png_greyalpha.png", 1, 0},   {"gif_8.gif", 0, 8},
    {"gif_interlaced.gif", 0, 8},  {"gif_4.gif", 0, 4},
    {"gif_1.gif", 0, 1},           {"gif_animated.gif", 0, 0},
    {"tiff_none.tif", 0, 24},      {"tiff_lzw.tif", 0, 24},
    {"tiff_packbits.tif", 0, 24},  {"tiff_zip.tif", 0, 24},
    {"tiff_jpeg.tif", 0, 24},      {"tiff_tiles.tif", 0, 24},
    {"tiff_palette.tif", 0, 8},    {"tiff_grey.tif", 0, 8},
    {"tiff_1.tif", 0, 1},          {"tiff_16bit.tif", 1, 24},
    {"tiff_cmyk.tif", 1, 24},      {"gif_transparent.gif", 0, 4},
    {"png_trns.png", 0, 8},        {"pcx_1.pcx", 0, 1},
    {"pcx_4planes.pcx", 0, 4},     {"pcx_4packed.pcx", 0, 4},
    {"pcx_8.pcx", 0, 8},           {"pcx_256.pcx", 0, 8},
    {"pcx_24.pcx", 0, 24},         {"pcx_im24.pcx", 0, 24},
    {"iff_1.iff", 0, 1},           {"iff_4.lbm", 0, 4},
    {"iff_8.iff", 0, 8},           {"iff_8raw.iff", 0, 8},
    {"iff_24.iff", 0, 24},         {"iff_ham6.iff", kHamLowBits, 24},
    {"tga_cmap.tga", 0, 8},        {"tga_cmap_raw.tga", 0, 8},
    {"tga_rgb.tga", 0, 24},        {"tga_rgb_raw.tga", 0, 24},
    {"tga_grey.tga", 0, 8},        {"tga_grey_raw.tga", 0, 8},
    {"tga_im.tga", 0, 24},         {"tga_im_rle.tga", 0, 24},
    {"tga_alpha.tga", 1, 24},      {"tga_topleft.tga", 0, 24},
    {"tga_rightleft.tga", 0, 24},
};

class OpenDibFormats : public testing::TestWithParam<Case> {};

TEST_P(OpenDibFormats, MatchesReferencePixels) {
    const Case& c = GetParam();
    bildkit_test::Rgb reference;
    ASSERT_TRUE(bildkit_test::ReadPnm(Fixture(std::string(c.file) + ".ref.ppm"), reference))
        << c.file;
    TDib dib;
    OpenDib(&dib, Fixture(c.file).c_str(), -1, nullptr);
    ASSERT_NE(dib.Bits, nullptr) << c.file;
    EXPECT_NE(dib.Memory, nullptr);
    EXPECT_EQ(dib.BytesPerRow % 4, 0);
    if (c.bits != 0) {
        EXPECT_EQ(dib.Header->biBitCount, c.bits) << c.file;
    }
    const bool indexed = dib.Header->biBitCount <= 8;
    EXPECT_EQ(dib.UsePalette, indexed ? 1 : 0);
    if (indexed) {
        EXPECT_GT(dib.Palette.palNumEntries, 0);
        EXPECT_LE(dib.Palette.palNumEntries, 1 << dib.Header->biBitCount);
#if defined(_WIN32)
        EXPECT_NE(dib.PaletteHandle, nullptr);
#endif
    }
    const bildkit_test::Difference d = bildkit_test::Compare(dib, reference);
    EXPECT_GE(d.largest, 0) << c.file << ": size differs";
    EXPECT_LE(d.largest, c.tolerance) << c.file;
    EXPECT_LE(d.mean, c.tolerance == 0 ? 0.0 : c.tolerance == 1 ? 0.5 : kHamMean) << c.file;
    deldib(dib);
}

INSTANTIATE_TEST_SUITE_P(Fixtures, OpenDibFormats, testing::ValuesIn(kCases),
                         [](const auto& info) { return bildkit_test::CaseName(info.param.file); });

}  // namespace
