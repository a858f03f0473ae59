// DIBHalftoneDIB and DIBHalftoneDIBXY: 8-bit copies on a fixed palette whose
// dithered colours average to the source's.

#include <gtest/gtest.h>

#include <cstring>

#include "bildkit/bildkit.h"
#include "bildkit/dibaccess.h"
#include "picture_compare.h"

namespace {

// Makes a 24-bit picture of one colour, given as 0x00BBGGRR. The caller owns it and must pass it
// to deldib. The sizes must be ones newdib accepts, as the result is not checked here.
TDib Filled(int32_t width, int32_t height, uint32_t colour) {
    TDib dib;
    newdib(&dib, width, height, 24, nullptr, 0);
    for (int32_t y = 0; y < height; ++y) {
        for (int32_t x = 0; x < width; ++x) {
            setpixel(dib, x, y, colour);
        }
    }
    return dib;
}

// Mean colour of the halftoned picture over whole dither tiles.
void MeanColour(const TDib& dib, double mean[3]) {
    // Sums red, green and blue separately, then divides by the number of pixels, so the picture
    // must not be empty.
    mean[0] = mean[1] = mean[2] = 0;
    const int w = bildkit::DibWidth(dib), h = bildkit::DibHeight(dib);
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            uint8_t c[3];
            bildkit_test::DibColour(dib, x, y, c);
            for (int i = 0; i < 3; ++i) {
                mean[i] += c[i];
            }
        }
    }
    for (int i = 0; i < 3; ++i) {
        mean[i] /= double(w) * h;
    }
}

// Green 64 in 0x00204080 lies between the cube levels 51 and 102. With a quarter of the pixels at
// 102 and the rest at 51 the mean is 63.75, well within the limit of 4, while either level alone
// would miss it.
TEST(Halftone, KeepsTheMeanColourOfFlatAreas) {
    // 0x00BBGGRR: colours between the palette's levels, greys included.
    for (uint32_t colour :
         {0x00C89664u, 0x00204080u, 0x00101010u, 0x00777777u, 0x00F0E0D0u, 0x000000FFu}) {
        TDib source = Filled(32, 32, colour);
        TDib result;
        DIBHalftoneDIB(&result, source);
        ASSERT_NE(result.Bits, nullptr);
        EXPECT_EQ(bildkit::DibBitCount(result), 8);
        EXPECT_EQ(bildkit::DibWidth(result), 32);
        EXPECT_EQ(bildkit::DibHeight(result), 32);
        EXPECT_EQ(result.UsePalette, 1);
        double mean[3];
        MeanColour(result, mean);
        // Red is the low byte, so 0x00C89664 gives 100, 150, 200, in the same order as the means.
        const uint8_t want[3] = {uint8_t(colour), uint8_t(colour >> 8), uint8_t(colour >> 16)};
        for (int i = 0; i < 3; ++i) {
            EXPECT_NEAR(mean[i], want[i], 4.0) << std::hex << colour << " channel " << i;
        }
        deldib(result);
        deldib(source);
    }
}

TEST(Halftone, GreysStayGrey) {
    TDib source;
    newdib(&source, 256, 8, 24, nullptr, 0);
    for (int32_t y = 0; y < 8; ++y) {
        for (int32_t x = 0; x < 256; ++x) {
            // The factor copies x into all three bytes: 0x12 becomes 0x121212. Each of the 256
            // greys fills a column of 8 pixels, so it meets several places of the dither pattern.
            setpixel(source, x, y, uint32_t(x) * 0x010101u);
        }
    }
    TDib result;
    DIBHalftoneDIB(&result, source);
    ASSERT_NE(result.Bits, nullptr);
    for (int32_t y = 0; y < 8; ++y) {
        for (int32_t x = 0; x < 256; ++x) {
            uint8_t c[3];
            bildkit_test::DibColour(result, x, y, c);
            // Stops at the first tinted pixel, which would mean that the channels were rounded to
            // different levels.
            ASSERT_TRUE(c[0] == c[1] && c[1] == c[2]) << x;
        }
    }
    deldib(result);
    deldib(source);
}

TEST(Halftone, PaletteHoldsCubeAndGreysWithinTwoHundredFiftySixColours) {
    // The source is plain black, so the colours counted below belong to the fixed palette and do
    // not come from the picture.
    TDib source = Filled(4, 4, 0);
    TDib result;
    DIBHalftoneDIB(&result, source);
    ASSERT_NE(result.Bits, nullptr);
    const uint32_t colours = result.Header->biClrUsed;
    // The cube alone has 6 x 6 x 6 = 216 colours; an 8-bit index leaves room for at most 40 more.
    EXPECT_GE(colours, 216u);
    EXPECT_LE(colours, 256u);
    EXPECT_EQ(result.Palette.palNumEntries, colours);
    // Entry (r * 36 + g * 6 + b) of the cube is (51r, 51g, 51b).
    const PaletteEntry e = result.Palette.palPalEntry[5 * 36 + 2 * 6 + 1];
    // Red 5, green 2 and blue 1 give index 193 and the colour 255, 102, 51.
    EXPECT_EQ(e.peRed, 255);
    EXPECT_EQ(e.peGreen, 102);
    EXPECT_EQ(e.peBlue, 51);
    deldib(result);
    deldib(source);
}

TEST(Halftone, ResamplesToTheGivenSize) {
    // Left half red, right half blue; shrunk by 4 and enlarged by 5.
    TDib source;
    newdib(&source, 64, 48, 24, nullptr, 0);
    for (int32_t y = 0; y < 48; ++y) {
        for (int32_t x = 0; x < 64; ++x) {
            setpixel(source, x, y, x < 32 ? 0x000000FFu : 0x00FF0000u);
        }
    }
    struct Size {
        int32_t w, h;
    };
    // 7 columns do not divide 64: each covers about 9 source pixels, and the middle one straddles
    // the edge between red and blue. Only the outermost columns are compared, as they lie wholly
    // in one half.
    for (Size s : {Size{16, 12}, Size{320, 240}, Size{7, 3}}) {
        TDib result;
        DIBHalftoneDIBXY(&result, source, s.w, s.h);
        ASSERT_NE(result.Bits, nullptr) << s.w;
        EXPECT_EQ(bildkit::DibWidth(result), s.w);
        EXPECT_EQ(bildkit::DibHeight(result), s.h);
        uint8_t left[3], right[3];
        bildkit_test::DibColour(result, 0, s.h / 2, left);
        bildkit_test::DibColour(result, s.w - 1, s.h / 2, right);
        // Exact values can be asked for, since 0 and 255 are levels of the cube and need no
        // dithering.
        EXPECT_EQ(left[0], 255) << s.w;
        EXPECT_EQ(left[2], 0) << s.w;
        EXPECT_EQ(right[2], 255) << s.w;
        EXPECT_EQ(right[0], 0) << s.w;
        deldib(result);
    }
    deldib(source);
}

TEST(Halftone, ShrinkingAveragesTheSource) {
    // A fine black and white checkerboard becomes mid grey on average.
    TDib source;
    newdib(&source, 64, 64, 24, nullptr, 0);
    for (int32_t y = 0; y < 64; ++y) {
        for (int32_t x = 0; x < 64; ++x) {
            setpixel(source, x, y, (x + y) % 2 == 0 ? 0x00FFFFFFu : 0);
        }
    }
    TDib result;
    // Each result pixel covers 4 x 4 source pixels, 8 white and 8 black, which average 127.5.
    // Taking every fourth pixel instead would hit one colour only and give a mean of 0 or 255.
    DIBHalftoneDIBXY(&result, source, 16, 16);
    ASSERT_NE(result.Bits, nullptr);
    double mean[3];
    MeanColour(result, mean);
    EXPECT_NEAR(mean[0], 127.5, 4.0);
    deldib(result);
    deldib(source);
}

TEST(Halftone, RefusesEmptySourceAndSize) {
    TDib empty;
    std::memset(&empty, 0, sizeof empty);
    TDib result;
    std::memset(&result, 0xCD, sizeof result);
    DIBHalftoneDIB(&result, empty);
    EXPECT_EQ(result.Bits, nullptr);
    EXPECT_EQ(result.Memory, nullptr);
    TDib source = Filled(4, 4, 0x00FFFFFF);
    for (int32_t w : {0, -3, 70000}) {
        // Filled again for each size, or the nulls left by the call before would let one that
        // writes nothing pass.
        std::memset(&result, 0xCD, sizeof result);
        DIBHalftoneDIBXY(&result, source, w, 4);
        EXPECT_EQ(result.Bits, nullptr) << w;
        EXPECT_EQ(result.Memory, nullptr) << w;
    }
    deldib(source);
}

TEST(DibAccess, ReadsTheHeader) {
    struct Case {
        int32_t bits;
        // 64 bits wide, because 32-bit pictures have 4294967296 colours, one more than an unsigned
        // 32-bit number holds.
        int64_t colours;
    };
    for (Case c :
         {Case{1, 2}, Case{4, 16}, Case{8, 256}, Case{24, 16777216}, Case{32, 4294967296}}) {
        TDib dib;
        newdib(&dib, 7, 5, c.bits, nullptr, 0);
        ASSERT_NE(dib.Bits, nullptr);
        EXPECT_EQ(bildkit::DibWidth(dib), 7);
        EXPECT_EQ(bildkit::DibHeight(dib), 5);
        EXPECT_EQ(bildkit::DibBitCount(dib), c.bits);
        EXPECT_EQ(bildkit::DibColorCount(dib), c.colours);
        deldib(dib);
    }
}

}  // namespace
