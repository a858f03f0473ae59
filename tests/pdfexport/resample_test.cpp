#include "pdfexport/resample.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <vector>

namespace {

using pdfexport::FittedSize;
using pdfexport::PictureSize;

TEST(Resample, FittedSizeKeepsTheAspectAndLimitsTheLongerSide) {
    struct Case {
        PictureSize from;
        int32_t maxSide;
        PictureSize expected;
    };
    const Case cases[] = {
        {{4000, 3000}, 1920, {1920, 1440}}, {{3000, 4000}, 1920, {1440, 1920}},
        {{4000, 4000}, 1000, {1000, 1000}}, {{1001, 3}, 1000, {1000, 3}},
        {{320, 200}, 100, {100, 63}},  // 62.5 to the nearest pixel
        {{5000, 10}, 100, {100, 1}},        {{10, 5000}, 100, {1, 100}},  // never 0
        {{1920, 1080}, 1920, {1920, 1080}},                               // already small enough
        {{6000, 4000}, 0, {6000, 4000}},                                  // off
    };
    for (const Case& c : cases) {
        const PictureSize got = FittedSize(c.from, c.maxSide);
        EXPECT_EQ(got.Width, c.expected.Width) << c.from.Width << "x" << c.from.Height;
        EXPECT_EQ(got.Height, c.expected.Height) << c.from.Width << "x" << c.from.Height;
    }
}

struct Bgr {
    PictureSize size;
    int32_t stride;
    std::vector<uint8_t> bytes;
    explicit Bgr(PictureSize s)
        : size(s), stride((s.Width * 3 + 3) / 4 * 4), bytes(size_t(stride) * size_t(s.Height)) {}
    uint8_t* At(int32_t x, int32_t y) { return bytes.data() + y * stride + 3 * x; }
};

Bgr Scaled(Bgr& from, PictureSize to) {
    Bgr result(to);
    pdfexport::ResampleBgr(from.bytes.data(), from.stride, from.size, result.bytes.data(),
                           result.stride, to);
    return result;
}

// The weights of every target pixel add up to one: a flat colour stays exact.
TEST(Resample, FlatColourStaysExactAtAnyReduction) {
    for (const PictureSize to : {PictureSize{50, 37}, PictureSize{1, 1}, PictureSize{99, 3}}) {
        Bgr flat({101, 77});
        for (int32_t y = 0; y < 77; ++y) {
            for (int32_t x = 0; x < 101; ++x) {
                uint8_t* p = flat.At(x, y);
                p[0] = 200, p[1] = 17, p[2] = 255;
            }
        }
        Bgr out = Scaled(flat, to);
        for (int32_t y = 0; y < to.Height; ++y) {
            for (int32_t x = 0; x < to.Width; ++x) {
                const uint8_t* p = out.At(x, y);
                ASSERT_EQ(p[0], 200);
                ASSERT_EQ(p[1], 17);
                ASSERT_EQ(p[2], 255);
            }
        }
    }
}

// Detail finer than the new pixels becomes its mean colour, not a pattern.
TEST(Resample, PixelCheckerboardBecomesEvenGrey) {
    Bgr board({300, 200});
    for (int32_t y = 0; y < 200; ++y) {
        for (int32_t x = 0; x < 300; ++x) {
            const uint8_t v = (x + y) % 2 == 0 ? 255 : 0;
            uint8_t* p = board.At(x, y);
            p[0] = p[1] = p[2] = v;
        }
    }
    // The second reduction is far enough for whole-block averages first.
    for (const PictureSize to : {PictureSize{97, 65}, PictureSize{20, 13}}) {
        Bgr out = Scaled(board, to);
        for (int32_t y = 3; y < to.Height - 3;
             ++y) {  // away from the edges, where the pattern is cut
            for (int32_t x = 3; x < to.Width - 3; ++x) {
                ASSERT_LE(std::abs(out.At(x, y)[1] - 128), 3) << x << "," << y;
            }
        }
    }
}

// A far reduction keeps each thing where it was: a white square on black
// lands on the same fraction of the result, in every row and column.
TEST(Resample, FarReductionKeepsPlaces) {
    Bgr picture({2000, 1000});
    for (int32_t y = 500; y < 600; ++y) {
        for (int32_t x = 1000; x < 1200; ++x) {
            std::fill_n(picture.At(x, y), 3, uint8_t(255));
        }
    }
    Bgr out = Scaled(picture, {100, 50});
    struct Probe {
        int32_t x, y, value;
    };
    const Probe probes[] = {{55, 27, 255}, {45, 27, 0},   {65, 27, 0},  {55, 22, 0},
                            {55, 32, 0},   {51, 26, 255}, {58, 28, 255}};
    for (const Probe& p : probes) {
        EXPECT_NEAR(out.At(p.x, p.y)[0], p.value, 8) << p.x << "," << p.y;
    }
}

}  // namespace
