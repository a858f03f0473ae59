// PaintDib on a display of 8 bits per pixel: 24-bit pictures go through the
// image library's halftoning when Halftone is on. Run with DISPLAY set to the
// 8-bit screen (run_on_display8.sh).
#include <gtest/gtest.h>

#include "canvas.h"
#include "display/dibpaint.h"

namespace pictavia {
namespace {

using test::Canvas;
using test::Rgb;
using test::TestDib;

constexpr uint32_t kBackground = 0x00010203;

// Colours between the steps of any small halftone palette.
uint32_t InBetween(int x, int y) {
    return Rgb(37 + x * 9, 91 + y * 13, 203 - x * 5);
}

// Colour of a halftoned copy at column x, row y from the top.
uint32_t CopyColor(const TDib& copy, int x, int yTop) {
    const uint32_t index = getpixel(copy, x, copy.Header->biHeight - 1 - yTop);
    const auto* table =
        reinterpret_cast<const RgbQuad*>(reinterpret_cast<const uint8_t*>(copy.Header) + 40);
    return Rgb(table[index].rgbRed, table[index].rgbGreen, table[index].rgbBlue);
}

TEST(PaintDibOn8BitDisplay, TheScreenHasAPalette) {
    EXPECT_LE(ScreenColorDepth(), 8);
}

TEST(PaintDibOn8BitDisplay, HalftoneOnDrawsTheLibrarysHalftonedCopy) {
    TestDib pic(8, 6, 24);
    pic.Fill(InBetween);
    TDib copy{};
    DIBHalftoneDIB(&copy, pic.Dib);
    ASSERT_NE(copy.Bits, nullptr);
    Canvas canvas(10, 8, kBackground);
    PaintDib(canvas.Dc, 1, 1, 8, 6, pic.Dib, 0, 0, 8, 6, true, SRCCOPY, false, nullptr);
    int differing = 0;
    for (int y = 0; y < 6; ++y) {
        for (int x = 0; x < 8; ++x) {
            EXPECT_EQ(canvas.At(1 + x, 1 + y), CopyColor(copy, x, y)) << x << "," << y;
            differing += CopyColor(copy, x, y) != InBetween(x, y) ? 1 : 0;
        }
    }
    EXPECT_GT(differing, 0) << "the halftoned colours must be told apart from the picture's own";
    EXPECT_EQ(canvas.At(0, 0), kBackground);
    deldib(copy);
}

TEST(PaintDibOn8BitDisplay, ShrinkingDrawsTheResampledCopyOneToOne) {
    TestDib pic(8, 6, 24);
    pic.Fill(InBetween);
    TDib copy{};
    DIBHalftoneDIBXY(&copy, pic.Dib, 4, 3);
    ASSERT_NE(copy.Bits, nullptr);
    Canvas canvas(6, 5, kBackground);
    PaintDib(canvas.Dc, 1, 1, 4, 3, pic.Dib, 0, 0, 8, 6, true, SRCCOPY, false, nullptr);
    for (int y = 0; y < 3; ++y) {
        for (int x = 0; x < 4; ++x) {
            EXPECT_EQ(canvas.At(1 + x, 1 + y), CopyColor(copy, x, y)) << x << "," << y;
        }
    }
    deldib(copy);
}

TEST(PaintDibOn8BitDisplay, HalftoneOffTakesTheRowPath) {
    TestDib pic(8, 6, 24);
    pic.Fill(InBetween);
    Canvas canvas(16, 12, kBackground);
    PaintDib(canvas.Dc, 0, 0, 16, 12, pic.Dib, 0, 0, 8, 6, false, SRCCOPY, false, nullptr);
    for (int y = 0; y < 12; ++y) {
        for (int x = 0; x < 16; ++x) {
            EXPECT_EQ(canvas.At(x, y), InBetween(x / 2, y / 2)) << x << "," << y;
        }
    }
}

}  // namespace
}  // namespace pictavia
