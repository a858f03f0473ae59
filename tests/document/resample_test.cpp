// Picture sizes fitted to a side, and the thumbnail resampler for each bit depth.

#include "document/resample.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "bildkit/dibaccess.h"

namespace {

using bildkit::DibBitCount;
using bildkit::DibHeight;
using bildkit::DibWidth;
using pictavia::PictureSize;

// Owns a picture made for a test.
struct Picture {
    // A failed newdib shows only in Dib.Bits, so the tests look at Bits before they write pixels.
    Picture(int width, int height, int bits) {
        const BitmapInfoHeader* none = nullptr;
        newdib(&Dib, width, height, bits, none, 0);
    }
    ~Picture() { deldib(Dib); }
    TDib Dib{};
};

// Takes over the picture that Resize returns and frees it when the scope ends, also when an ASSERT
// leaves the test early.
struct Owned {
    explicit Owned(TDib dib) : Dib(dib) {}
    ~Owned() { deldib(Dib); }
    TDib Dib;
};

TEST(ThumbnailSize, LongerSideBecomesTheSideAndNoSideVanishes) {
    // W, H and Side go in, TW and TH are expected. For 1000x5 at 80 the height would be 0.4 and is
    // raised to 1. For 100x102 a width of 80 gives a height of 81.6, still over the side as 81, so
    // the height leads and the width is 100 * 80 / 102 = 78.
    const struct {
        int W, H, Side, TW, TH;
    } cases[] = {
        {200, 100, 80, 80, 40},
        {100, 200, 80, 40, 80},
        {40, 30, 80, 80, 60},
        {80, 80, 80, 80, 80},
        {1000, 5, 80, 80, 1},
        {5, 1000, 80, 1, 80},
        {65535, 1, 80, 80, 1},
        {1, 1, 80, 80, 80},
        {100, 101, 80, 80, 80},  // 80.8 rounds down to 80: the width still leads
        {100, 102, 80, 78, 80},
        // The side of a grid shown at 144 and at 192 DPI.
        {200, 100, 120, 120, 60},
        {100, 200, 120, 60, 120},
        {40, 30, 120, 120, 90},
        {1000, 5, 120, 120, 1},
        {100, 101, 120, 118, 120},
        {200, 100, 160, 160, 80},
        {40, 30, 160, 160, 120},
        {3, 1000, 160, 1, 160},
    };
    for (const auto& c : cases) {
        const PictureSize size = pictavia::ThumbnailSize(c.W, c.H, c.Side);
        EXPECT_EQ(size.Width, c.TW) << c.W << "x" << c.H << " to " << c.Side;
        EXPECT_EQ(size.Height, c.TH) << c.W << "x" << c.H << " to " << c.Side;
    }
}

// Every way of fitting: growing or not, rounding down or to the nearest pixel.
TEST(FittedSize, GrowthAndRoundingOfTheShorterSide) {
    using pictavia::Growth;
    using pictavia::Rounding;
    // 320x200 to 100 gives a height of 62.5: 63 to the nearest, 62 rounded down. 2000x2001 to 800
    // gives a width of 799.6, so both sides become 800, while 2003 gives 798.8 and so 799. A
    // single zero side comes out as 1, but 0x0 and a negative side leave the size as it was.
    const struct {
        PictureSize From;
        int32_t Side;
        Growth Grow;
        Rounding Round;
        PictureSize Expected;
    } cases[] = {
        {{320, 200}, 100, Growth::ShrinkOnly, Rounding::Nearest, {100, 63}},
        {{320, 200}, 100, Growth::ShrinkOnly, Rounding::Down, {100, 62}},
        {{30, 20}, 100, Growth::ShrinkOnly, Rounding::Nearest, {30, 20}},
        {{30, 20}, 100, Growth::ShrinkOrEnlarge, Rounding::Nearest, {100, 67}},
        {{20, 30}, 100, Growth::ShrinkOrEnlarge, Rounding::Down, {66, 100}},
        {{2000, 2001}, 800, Growth::ShrinkOnly, Rounding::Nearest, {800, 800}},
        {{2000, 2003}, 800, Growth::ShrinkOnly, Rounding::Nearest, {799, 800}},
        {{0, 0}, 80, Growth::ShrinkOrEnlarge, Rounding::Down, {0, 0}},  // nothing to fit
        {{0, 5}, 3, Growth::ShrinkOnly, Rounding::Nearest, {1, 3}},
        {{7, 5}, -1, Growth::ShrinkOrEnlarge, Rounding::Down, {7, 5}},
    };
    for (const auto& c : cases) {
        const PictureSize got = pictavia::FittedSize(c.From, c.Side, c.Grow, c.Round);
        EXPECT_EQ(got.Width, c.Expected.Width) << c.From.Width << "x" << c.From.Height;
        EXPECT_EQ(got.Height, c.Expected.Height) << c.From.Width << "x" << c.From.Height;
    }
}

TEST(Resize, FourBitColumnsComeFromTheRightNibbles) {
    Picture source(3, 1, 4);
    ASSERT_NE(source.Dib.Bits, nullptr);
    // Two columns share a byte, the left one in the high nibble.
    source.Dib.Bits[0] = 0x1A;  // columns 0 and 1
    source.Dib.Bits[1] = 0x70;  // column 2
    Owned result(pictavia::Resize(source.Dib, 80, 1));
    ASSERT_NE(result.Dib.Bits, nullptr);
    EXPECT_EQ(DibBitCount(result.Dib), 4);
    // xs = 3 * 1024 / 80 = 38: columns 0..26 take 0, 27..53 take 1, 54..79 take 2.
    for (int x = 0; x < 80; ++x) {
        const uint8_t byte = result.Dib.Bits[x / 2];
        const int nibble = x % 2 == 0 ? byte >> 4 : byte & 0x0F;
        // Column 26 gives 26 * 38 = 988, still below 1024 and so source column 0; 27 gives 1026
        // and takes column 1. 53 gives 2014, and 54 gives 2052, the first to reach column 2.
        const int expected = x <= 26 ? 0x1 : x <= 53 ? 0xA : 0x7;
        EXPECT_EQ(nibble, expected) << "column " << x;
    }
}

TEST(Resize, KeepsDepthAndColourTableAndSamplesNearestPixels) {
    for (int bits : {1, 4, 8, 24}) {
        Picture source(4, 2, bits);
        ASSERT_NE(source.Dib.Bits, nullptr);
        // The colour table lies directly behind the header.
        auto* table = reinterpret_cast<RgbQuad*>(source.Dib.Header + 1);
        // A 24-bit picture has no table, so writing an entry there would not hit a colour.
        if (bits <= 8) {
            table[1] = RgbQuad{10, 20, 30, 0};
        }
        // Row 1 (stored second) column 3 holds a marked value; everything else 0.
        const uint32_t mark = bits == 24 ? 0x00332211u : 1u;
        setpixel(source.Dib, 3, 1, mark);
        Owned result(pictavia::Resize(source.Dib, 8, 4));
        ASSERT_NE(result.Dib.Bits, nullptr) << bits;
        EXPECT_EQ(DibBitCount(result.Dib), bits);
        EXPECT_EQ(DibWidth(result.Dib), 8);
        EXPECT_EQ(DibHeight(result.Dib), 4);
        if (bits <= 8) {
            const auto* copied = reinterpret_cast<RgbQuad*>(result.Dib.Header + 1);
            // RgbQuad starts with blue, so the third value, 30, is the red one.
            EXPECT_EQ(copied[1].rgbRed, 30) << bits;
        }
        for (int y = 0; y < 4; ++y) {
            for (int x = 0; x < 8; ++x) {
                const bool marked = x >= 6 && y >= 2;  // scale 2: source (3, 1) covers (6..7, 2..3)
                EXPECT_EQ(getpixel(result.Dib, x, y), marked ? mark : 0u)
                    << bits << " bits at " << x << "," << y;
            }
        }
    }
}

TEST(Resize, OtherDepthsAreMadeButNotCopied) {
    Picture source(4, 4, 32);
    if (source.Dib.Bits == nullptr) {
        GTEST_SKIP() << "the library makes no 32-bit pictures";
    }
    // Every source byte is set, so a zero in the result shows that no pixels were copied.
    std::fill_n(source.Dib.Bits, 4 * source.Dib.BytesPerRow, uint8_t(0xFF));
    Owned result(pictavia::Resize(source.Dib, 2, 2));
    ASSERT_NE(result.Dib.Bits, nullptr);
    EXPECT_EQ(result.Dib.Bits[0], 0);
}

}  // namespace
