// SaveDib format 7 and SetJPEGQual. The files are read back here through
// OpenDib; check_saved.sh then checks them with independent tools (quality
// from the tables, baseline, three components) after this program has run.

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>

#include "bildkit/bildkit.h"
#include "picture_compare.h"

namespace {

using bildkit_test::Fixture;

struct Saving {
    const char* source;     // fixture opened and saved
    const char* reference;  // the source through cjpeg -quality 90 and djpeg
};

void PrintTo(const Saving& s, std::ostream* os) {
    *os << s.source;
}

// Palette and 1-bit pictures are saved with three components like 24-bit ones.
const Saving kSavings[] = {
    {"bmp_24.bmp", "rgb.q90.ppm"}, {"bmp_8.bmp", "pal256.q90.ppm"},  {"bmp_4.bmp", "pal16.q90.ppm"},
    {"bmp_1.bmp", "mono.q90.ppm"}, {"png_grey.png", "grey.q90.ppm"},
};

// Encoders and decoders differ in rounding, DCT and chroma filtering: single
// pixels at sharp edges may differ this much, the picture as a whole hardly.
constexpr int kLargest = 32;
constexpr double kMean = 4.0;

class SaveDibRoundTrip : public testing::TestWithParam<Saving> {};

TEST_P(SaveDibRoundTrip, WritesJpegOfTheSamePicture) {
    const Saving& s = GetParam();
    TDib dib;
    OpenDib(&dib, Fixture(s.source).c_str(), -1, nullptr);
    ASSERT_NE(dib.Bits, nullptr) << s.source;
    const std::string path = bildkit_test::SavedPath(std::string("saved_") + s.source + ".jpg");
    SetJPEGQual(90);
    EXPECT_EQ(SaveDib(dib, path.c_str(), 7, 0), 1);
    deldib(dib);

    TDib back;
    OpenDib(&back, path.c_str(), -1, nullptr);
    ASSERT_NE(back.Bits, nullptr);
    EXPECT_EQ(back.Header->biBitCount, 24) << "three components, not grey";
    bildkit_test::Rgb reference;
    ASSERT_TRUE(bildkit_test::ReadPnm(Fixture(s.reference), reference));
    const bildkit_test::Difference d = bildkit_test::Compare(back, reference);
    EXPECT_GE(d.largest, 0) << "size differs";
    EXPECT_LE(d.largest, kLargest);
    EXPECT_LE(d.mean, kMean);
    deldib(back);
}

INSTANTIATE_TEST_SUITE_P(Fixtures, SaveDibRoundTrip, testing::ValuesIn(kSavings),
                         [](const auto& info) {
                             return bildkit_test::CaseName(info.param.source);
                         });

// 16-bit (5-5-5) and 32-bit (B G R x) pictures are saved as GDI would show them.
TEST(SaveDib, SavesSixteenAndThirtyTwoBitPictures) {
    struct Case {
        int bits;
        const char* name;
    };
    for (Case c : {Case{16, "saved_16bit.jpg"}, Case{32, "saved_32bit.jpg"}}) {
        TDib dib;
        newdib(&dib, 40, 24, c.bits, nullptr, 0);
        ASSERT_NE(dib.Bits, nullptr);
        for (int y = 0; y < 24; ++y) {
            uint8_t* row = dib.Bits + y * dib.BytesPerRow;
            for (int x = 0; x < 40; ++x) {
                if (c.bits == 16) {
                    const uint16_t v = x < 20 ? 0x7C00 : 0x001F;  // red | blue
                    row[2 * x] = uint8_t(v);
                    row[2 * x + 1] = uint8_t(v >> 8);
                } else {
                    row[4 * x + (x < 20 ? 2 : 0)] = 255;
                }
            }
        }
        const std::string path = bildkit_test::SavedPath(c.name);
        SetJPEGQual(90);
        EXPECT_EQ(SaveDib(dib, path.c_str(), 7, 0), 1) << c.bits;
        deldib(dib);
        TDib back;
        OpenDib(&back, path.c_str(), -1, nullptr);
        ASSERT_NE(back.Bits, nullptr);
        uint8_t left[3], right[3];
        bildkit_test::DibColour(back, 4, 12, left);
        bildkit_test::DibColour(back, 35, 12, right);
        EXPECT_GT(left[0], 230) << c.bits;
        EXPECT_LT(left[2], 25) << c.bits;
        EXPECT_GT(right[2], 230) << c.bits;
        EXPECT_LT(right[0], 25) << c.bits;
        deldib(back);
    }
}

TEST(SaveDib, RefusesWhatItCannotWrite) {
    TDib dib;
    newdib(&dib, 8, 8, 24, nullptr, 0);
    ASSERT_NE(dib.Bits, nullptr);
    const std::string path = bildkit_test::SavedPath("refused.jpg");
    std::remove(path.c_str());
    EXPECT_EQ(SaveDib(dib, path.c_str(), 1, 0), 0) << "only format 7 is written";
    EXPECT_EQ(SaveDib(dib, bildkit_test::SavedPath("no-such-folder/x.jpg").c_str(), 7, 0), 0);
    TDib empty;
    std::memset(&empty, 0, sizeof empty);
    EXPECT_EQ(SaveDib(empty, path.c_str(), 7, 0), 0);
    EXPECT_FALSE(std::filesystem::exists(path));
    deldib(dib);
}

// Qualities outside 1..100 are held at the nearest end; the files still open.
TEST(SaveDib, HoldsQualityWithinRange) {
    TDib dib;
    newdib(&dib, 16, 16, 24, nullptr, 0);
    struct Case {
        int32_t set, held;
    };
    for (Case c : {Case{-5, 1}, Case{0, 1}, Case{50, 50}, Case{100, 100}, Case{1000, 100}}) {
        const int32_t q = c.set;
        SetJPEGQual(q);
        // check_saved.sh reads the quality of qN_*.jpg back with ImageMagick.
        const std::string path = bildkit_test::SavedPath("q" + std::to_string(c.held) + "_set" +
                                                         std::to_string(q) + ".jpg");
        ASSERT_EQ(SaveDib(dib, path.c_str(), 7, 0), 1) << q;
        TDib back;
        OpenDib(&back, path.c_str(), -1, nullptr);
        EXPECT_NE(back.Bits, nullptr) << q;
        deldib(back);
    }
    SetJPEGQual(90);
    deldib(dib);
}

}  // namespace
