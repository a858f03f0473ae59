/*
 * Checks pdfexport::ConvertTo24Bit on small bitmaps held in memory. Each test makes a bitmap with
 * newdib, converts it in place and looks at the same TDib afterwards, so header, palette and
 * pixels are judged together. Indexed pictures get their indices before the conversion, and their
 * colours are read back through getpixel or straight from the row's bytes.
 */
#include "pdfexport/jpegprep.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace {

// A header with a colour table behind it, as newdib takes it for a palette.
struct HeaderWithTable {
    BitmapInfoHeader header{};
    RgbQuad table[256]{};
};

struct Picture {
    TDib dib{};
    // Frees the bitmap also when a failed ASSERT leaves the test early.
    ~Picture() { deldib(dib); }
};

// Takes at most 256 colours, the size of the table; an empty list passes a count of 0, which means
// no palette. It returns void because ASSERT_NE needs that.
void MakeIndexed(Picture& p, int32_t w, int32_t h, int bits, const std::vector<RgbQuad>& colours) {
    HeaderWithTable source;
    source.header.biSize = sizeof(BitmapInfoHeader);
    for (size_t i = 0; i < colours.size(); ++i) {
        source.table[i] = colours[i];
    }
    newdib(&p.dib, w, h, bits, &source.header, int32_t(colours.size()));
    ASSERT_NE(p.dib.Bits, nullptr);
}

// Index 0 takes palette entry 0 and index 1 entry 1, whatever colours they hold;
// without a colour table 0 is black and 1 white.
TEST(ConvertTo24Bit, OneBitTakesItsPaletteColours) {
    struct Case {
        std::vector<RgbQuad> palette;
        uint32_t zero, one;  // 0x00BBGGRR as getpixel gives it
    };
    const Case cases[] = {
        {{{0, 0, 255, 0}, {255, 0, 0, 0}}, 0x0000FF, 0xFF0000},    // red, blue
        {{{255, 255, 255, 0}, {0, 0, 0, 0}}, 0xFFFFFF, 0x000000},  // white first
        {{}, 0x000000, 0xFFFFFF},
    };
    for (const Case& c : cases) {
        Picture p;
        // Nine columns at one bit each spill into a second byte, so column 8 tests the step from
        // one byte to the next.
        MakeIndexed(p, 9, 2, 1, c.palette);
        setpixel(p.dib, 0, 0, 1);
        setpixel(p.dib, 8, 1, 1);
        pdfexport::ConvertTo24Bit(p.dib);
        ASSERT_EQ(p.dib.Header->biBitCount, 24);
        EXPECT_EQ(p.dib.Header->biWidth, 9);
        EXPECT_EQ(p.dib.Header->biHeight, 2);
        EXPECT_EQ(getpixel(p.dib, 0, 0), c.one);
        EXPECT_EQ(getpixel(p.dib, 1, 0), c.zero);
        EXPECT_EQ(getpixel(p.dib, 8, 1), c.one);
        EXPECT_EQ(getpixel(p.dib, 7, 1), c.zero);
    }
}

TEST(ConvertTo24Bit, FourBitTakesHighNibbleForEvenColumns) {
    Picture p;
    std::vector<RgbQuad> colours(16);
    for (uint8_t i = 0; i < 16; ++i) {
        colours[i] = RgbQuad{uint8_t(i * 16), uint8_t(255 - i), uint8_t(i), 0};  // blue, green, red
    }
    MakeIndexed(p, 3, 1, 4, colours);
    p.dib.Bits[0] = 0x5A;  // column 0 -> 5, column 1 -> 10
    p.dib.Bits[1] = 0xF0;  // column 2 -> 15
    pdfexport::ConvertTo24Bit(p.dib);
    ASSERT_EQ(p.dib.Header->biBitCount, 24);
    const uint8_t* row = p.dib.Bits;
    // Bytes run blue, green, red: index 5 gives 5 * 16 = 80, 255 - 5 = 250 and 5.
    const uint8_t expected[] = {80, 250, 5, 160, 245, 10, 240, 240, 15};
    // Only the three pixels' nine bytes count; the padding that fills the row to 12 is left out.
    EXPECT_EQ(std::vector<uint8_t>(row, row + 9), std::vector<uint8_t>(expected, expected + 9));
}

TEST(ConvertTo24Bit, EightBitUsesEachRowsOwnStride) {
    Picture p;
    // Rows are padded to four bytes: five pixels take 8 bytes at 8 bits but 16 at 24 bits.
    MakeIndexed(p, 5, 3, 8, {{1, 2, 3, 0}, {10, 20, 30, 0}, {100, 110, 120, 0}});
    for (int32_t y = 0; y < 3; ++y) {
        for (int32_t x = 0; x < 5; ++x) {
            // Neighbouring rows start with different indices (0, 1, 2), so a row read from the
            // wrong offset shows up.
            setpixel(p.dib, x, y, uint32_t((x + y) % 3));
        }
    }
    pdfexport::ConvertTo24Bit(p.dib);
    ASSERT_EQ(p.dib.Header->biBitCount, 24);
    const uint32_t colour[] = {0x010203, 0x0A141E, 0x646E78};  // getpixel gives 0x00BBGGRR
    for (int32_t y = 0; y < 3; ++y) {
        for (int32_t x = 0; x < 5; ++x) {
            EXPECT_EQ(getpixel(p.dib, x, y), colour[(x + y) % 3]) << x << "," << y;
        }
    }
}

TEST(ConvertTo24Bit, OtherDepthsStayAsTheyAre) {
    for (int bits : {16, 24, 32}) {
        Picture p;
        newdib(&p.dib, 4, 4, bits, nullptr, 0);
        ASSERT_NE(p.dib.Bits, nullptr);
        // An unchanged address shows that the pixels were not moved to a new block.
        const void* before = p.dib.Memory;
        pdfexport::ConvertTo24Bit(p.dib);
        EXPECT_EQ(p.dib.Memory, before);
        EXPECT_EQ(p.dib.Header->biBitCount, bits);
    }
}

}  // namespace
