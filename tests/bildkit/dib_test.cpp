/*
 * Makes pictures with newdib, checks the record it fills, and reads or changes pixels both through
 * Bits and through getpixel and setpixel. The plain tests own their records and pass them to
 * deldib themselves. The dibowner tests leave the freeing to DibOwner and follow one Bits pointer
 * through moves, Out, Reset and Release to see which owner holds the picture. A picture counts as
 * made when Bits is not null, so tests check that before they touch its pixels.
 */
#include <gtest/gtest.h>

#include <cstddef>
#include <cstring>
#include <type_traits>
#include <utility>

#include "bildkit/bildkit.h"

namespace {

TEST(TDibRecord, FieldsInDocumentedOrder) {
    EXPECT_EQ(offsetof(TDib, Header), 0u);
    // Less-than rather than exact offsets, since pointer size and padding move the later fields
    // between 32-bit and 64-bit builds.
    EXPECT_LT(offsetof(TDib, Header), offsetof(TDib, Memory));
    EXPECT_LT(offsetof(TDib, Memory), offsetof(TDib, Bits));
    EXPECT_LT(offsetof(TDib, Bits), offsetof(TDib, BytesPerRow));
    EXPECT_LT(offsetof(TDib, BytesPerRow), offsetof(TDib, UsePalette));
    EXPECT_LT(offsetof(TDib, UsePalette), offsetof(TDib, Palette));
    EXPECT_LT(offsetof(TDib, Palette), offsetof(TDib, PaletteHandle));
    EXPECT_EQ(sizeof(TDib::Header), sizeof(void*));
    EXPECT_EQ(sizeof(TDib::Bits), sizeof(void*));
    EXPECT_EQ(sizeof(TDib::PaletteHandle), sizeof(void*));
}

TEST(NewDib, MakesZeroedPicturesOfEachDepth) {
    struct Case {
        int32_t w, h, bits, stride;
    };
    // Rows are rounded up to whole 4 bytes: 33 pixels of 1 bit need 5 bytes and get 8, and 5
    // pixels of 24 bits need 15 and get 16.
    for (Case c : {Case{1, 1, 1, 4}, Case{33, 2, 1, 8}, Case{3, 2, 4, 4}, Case{5, 3, 8, 8},
                   Case{5, 3, 24, 16}, Case{320, 200, 24, 960}, Case{7, 1, 32, 28}}) {
        TDib dib;
        // Garbage first, so a field that newdib leaves unset cannot pass as zero by luck.
        std::memset(&dib, 0xAB, sizeof dib);
        newdib(&dib, c.w, c.h, c.bits, nullptr, 0);
        ASSERT_NE(dib.Bits, nullptr) << c.w << "x" << c.h << "x" << c.bits;
        EXPECT_NE(dib.Memory, nullptr);
        EXPECT_EQ(dib.Header->biWidth, c.w);
        EXPECT_EQ(dib.Header->biHeight, c.h);
        EXPECT_EQ(dib.Header->biBitCount, c.bits);
        EXPECT_EQ(dib.BytesPerRow, c.stride);
        // Runs over stride times height, so the padding at each row's end must be zero too.
        for (int32_t i = 0; i < c.stride * c.h; ++i) {
            ASSERT_EQ(dib.Bits[i], 0);
        }
        deldib(dib);
    }
}

TEST(NewDib, RefusesImpossibleSizes) {
    struct Case {
        int32_t w, h, bits;
    };
    // In the last case each side is below 65536, but 180000 bytes a row times 60000 rows is 10.8
    // billion bytes, more than 32 bits can count.
    for (Case c : {Case{0, 5, 24}, Case{5, 0, 24}, Case{-1, 5, 8}, Case{5, 5, 7}, Case{65536, 1, 8},
                   Case{60000, 60000, 24}}) {
        TDib dib;
        std::memset(&dib, 0xAB, sizeof dib);
        newdib(&dib, c.w, c.h, c.bits, nullptr, 0);
        EXPECT_EQ(dib.Bits, nullptr);
        EXPECT_EQ(dib.Memory, nullptr) << "bytes 4-7 tell that no picture was made";
        deldib(dib);
    }
}

TEST(NewDib, CopiesColoursFromSourceHeader) {
    TDib src;
    newdib(&src, 4, 4, 8, nullptr, 0);
    // The colour table follows the header directly, so it starts biSize bytes after the header's
    // start.
    auto* table =
        reinterpret_cast<RgbQuad*>(reinterpret_cast<uint8_t*>(src.Header) + src.Header->biSize);
    table[0] = RgbQuad{1, 2, 3, 0};
    // RgbQuad holds blue first and the palette entry red first, so this entry must arrive as red
    // 50 and blue 200.
    table[1] = RgbQuad{200, 100, 50, 0};
    TDib dib;
    newdib(&dib, 2, 2, 8, src.Header, 2);
    ASSERT_NE(dib.Bits, nullptr);
    EXPECT_EQ(dib.Header->biClrUsed, 2u);
    EXPECT_EQ(dib.UsePalette, 1);
    EXPECT_EQ(dib.Palette.palNumEntries, 2);
    EXPECT_EQ(dib.Palette.palPalEntry[1].peRed, 50);
    EXPECT_EQ(dib.Palette.palPalEntry[1].peBlue, 200);
#if defined(_WIN32)
    EXPECT_NE(dib.PaletteHandle, nullptr);
#endif
    deldib(dib);
    deldib(src);
}

TEST(DelDib, AcceptsNeverFilledRecord) {
    TDib empty;
    std::memset(&empty, 0, sizeof empty);
    // Nothing can be compared afterwards; the test passes if deldib returns from a record of null
    // pointers.
    deldib(empty);
    SUCCEED();
}

TEST(Pixels, GetAndSetAtEveryDepth) {
    struct Case {
        int32_t bits;
        uint32_t value;
    };
    for (Case c : {Case{1, 1}, Case{4, 0xA}, Case{8, 0xC3}, Case{24, 0x00336699}}) {
        TDib dib;
        newdib(&dib, 9, 3, c.bits, nullptr, 0);
        ASSERT_NE(dib.Bits, nullptr);
        setpixel(dib, 5, 2, c.value);
        setpixel(dib, 9, 0, c.value);  // outside: ignored
        EXPECT_EQ(getpixel(dib, 5, 2), c.value) << c.bits;
        // Packed pixels share bytes: at 4 bits pixels 4 and 5 lie in one byte, at 1 bit pixels 0
        // to 7 do. The neighbours show whether setpixel kept the other bits.
        EXPECT_EQ(getpixel(dib, 4, 2), 0u);
        EXPECT_EQ(getpixel(dib, 6, 2), 0u);
        EXPECT_EQ(getpixel(dib, 5, 1), 0u);
        deldib(dib);
    }
    TDib rgb;
    newdib(&rgb, 2, 1, 24, nullptr, 0);
    setpixel(rgb, 1, 0, 0x00112233);  // 0x00BBGGRR: stored B G R
    // Pixel 1 starts at byte 3, after the three bytes of pixel 0. With a single row, the order of
    // rows plays no part.
    EXPECT_EQ(rgb.Bits[3], 0x11);
    EXPECT_EQ(rgb.Bits[4], 0x22);
    EXPECT_EQ(rgb.Bits[5], 0x33);
    deldib(rgb);
}

}  // namespace

namespace dibowner {

// A copy would leave two owners of one picture, and both would free it.
static_assert(!std::is_copy_constructible_v<bildkit::DibOwner>);
static_assert(!std::is_copy_assignable_v<bildkit::DibOwner>);
static_assert(std::is_nothrow_move_constructible_v<bildkit::DibOwner>);

bildkit::DibOwner Picture(int32_t width) {
    bildkit::DibOwner owner;
    newdib(owner.Out(), width, 2, 24, nullptr, 0);
    return owner;
}

// Under the sanitizers a record freed twice or never fails the run.
TEST(DibOwner, MovesTheRecordAndFreesItOnce) {
    bildkit::DibOwner first = Picture(3);
    ASSERT_TRUE(first.HasPicture());
    uint8_t* bits = first.Get().Bits;
    bildkit::DibOwner second(std::move(first));
    // The moved-from owner must be empty, or both destructors would free the same picture.
    EXPECT_FALSE(first.HasPicture());
    EXPECT_EQ(second.Get().Bits, bits);

    bildkit::DibOwner third = Picture(5);
    third = std::move(second);  // the 5-pixel picture goes, the 3-pixel one comes
    EXPECT_EQ(third.Get().Bits, bits);
    EXPECT_EQ(third.Get().Header->biWidth, 3);
}

TEST(DibOwner, OutAndResetFreeThePictureHeld) {
    bildkit::DibOwner owner = Picture(4);
    // newdib also accepts records full of garbage, so it cannot free what was there. Out has to
    // free the 4-pixel picture before it gives the record away.
    newdib(owner.Out(), 7, 1, 8, nullptr, 0);
    ASSERT_TRUE(owner.HasPicture());
    EXPECT_EQ(owner.Get().Header->biWidth, 7);
    owner.Reset();
    EXPECT_FALSE(owner.HasPicture());
    EXPECT_EQ(owner.Get().Memory, nullptr);
}

TEST(DibOwner, ReleaseHandsTheRecordOver) {
    bildkit::DibOwner owner = Picture(6);
    const TDib released = owner.Release();
    EXPECT_FALSE(owner.HasPicture());
    ASSERT_NE(released.Bits, nullptr);
    // Between Release and this constructor no owner would free the record. From here adopted does,
    // so the test calls no deldib.
    bildkit::DibOwner adopted(released);
    EXPECT_EQ(adopted.Get().Header->biWidth, 6);
}

}  // namespace dibowner
