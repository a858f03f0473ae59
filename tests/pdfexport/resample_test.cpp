/*
 * Checks the picture resampler in two ways. Most sizes are compared byte for byte with a slow
 * reference that does the same integer arithmetic in plain loops; the other tests look for
 * properties a person can verify, such as flat colours, even grey and unchanged places. Pictures
 * travel as Bgr values: a test fills one, Scaled passes its raw rows to ResampleBgr, and the
 * result is read back through At. The reference must keep the same rounding steps in the same
 * order, since one unit of difference in one byte fails a comparison.
 */
#include "pdfexport/resample.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <numbers>
#include <random>
#include <vector>

namespace {

using pdfexport::FittedSize;
using pdfexport::PictureSize;

// The shorter side is rounded to the nearest pixel but kept at 1 or more: 1001x3 at 1000 gives 3 *
// 1000 / 1001 = 2.997, so 3, while 5000x10 at 100 gives 0.2, so 1. A picture that fits the limit
// comes back unchanged, as does any picture when the limit is 0.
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

// A picture of three bytes per pixel whose rows are padded to a multiple of four bytes: 101 pixels
// need 303 bytes and take 304. The bytes start as zero, padding included. The constructor computes
// bytes from stride, so stride has to stay declared before it.
struct Bgr {
    PictureSize size;
    int32_t stride;
    std::vector<uint8_t> bytes;
    explicit Bgr(PictureSize s)
        : size(s), stride((s.Width * 3 + 3) / 4 * 4), bytes(size_t(stride) * size_t(s.Height)) {}
    // Points at the first of the pixel's three channels. There is no range check, so callers keep
    // x and y inside size.
    uint8_t* At(int32_t x, int32_t y) { return bytes.data() + y * stride + 3 * x; }
};

// Runs the code under test. The reference namespace has a function of the same name and signature,
// so the comparison has to qualify that one.
Bgr Scaled(Bgr& from, PictureSize to) {
    Bgr result(to);
    pdfexport::ResampleBgr(from.bytes.data(), from.stride, from.size, result.bytes.data(),
                           result.stride, to);
    return result;
}

// The resampler's arithmetic written plainly: whole-block averages when far
// larger, then each row across and each column down with 14-bit weights, one
// tap at a time, over the whole picture.
namespace reference {

// The kernel with three lobes: 1 at the centre, zero at the other whole distances and from 3
// outwards, negative between 1 and 2. The zero case avoids dividing 0 by 0.
double Lanczos(double x) {
    const auto sinc = [](double v) {
        return v == 0.0 ? 1.0 : std::sin(v * std::numbers::pi) / (v * std::numbers::pi);
    };
    x = std::fabs(x);
    return x < 3.0 ? sinc(x) * sinc(x / 3.0) : 0.0;
}

// The source pixels that make up one target pixel: weights[k] belongs to source pixel first + k.
// The weights add up to exactly 16384, which stands for one.
struct Taps {
    int32_t first;
    std::vector<int32_t> weights;
};

// Builds one Taps per target pixel along one axis. When reducing, the kernel is stretched by the
// scale so that it covers all the source pixels that merge; when enlarging it keeps its width of
// three source pixels to each side. Windows are cut at the picture's edge, and dividing by sum
// makes up for the part cut off.
std::vector<Taps> TapsFor(int32_t from, int32_t to) {
    const double scale = double(from) / double(to);
    const double widen = std::max(scale, 1.0);
    std::vector<Taps> all;
    for (int32_t t = 0; t < to; ++t) {
        // Pixel centres lie at halves. From 4 to 2 pixels the scale is 2, so target 0 is centred
        // on 1.0, the border between source pixels 0 and 1.
        const double centre = (t + 0.5) * scale;
        // Both ends are inclusive and rounded outwards, so an end pixel may lie beyond the kernel
        // and get weight 0.
        const auto lo = std::max<int32_t>(0, int32_t(std::floor(centre - 3.0 * widen)));
        const auto hi = std::min<int32_t>(from - 1, int32_t(std::ceil(centre + 3.0 * widen)));
        std::vector<double> raw;
        double sum = 0;
        for (int32_t i = lo; i <= hi; ++i) {
            raw.push_back(Lanczos((i + 0.5 - centre) / widen));
            sum += raw.back();
        }
        Taps taps{lo, {}};
        int32_t total = 0;
        size_t largest = 0;
        for (size_t k = 0; k < raw.size(); ++k) {
            taps.weights.push_back(int32_t(std::lround(raw[k] / sum * 16384)));
            total += taps.weights.back();
            largest = raw[k] > raw[largest] ? k : largest;
        }
        // Rounding each weight alone can miss 16384: three equal weights would give 3 * 5461 =
        // 16383. The difference goes to the largest weight, the first one on a tie, where it
        // matters least.
        taps.weights[largest] += 16384 - total;
        all.push_back(taps);
    }
    return all;
}

// Adds half of 16384 before the shift to round to nearest. Negative weights can push a sum below 0
// or above 255 next to sharp edges, hence the clamp.
uint8_t Clamped(int32_t sum) {
    return uint8_t(std::clamp((sum + 8192) >> 14, 0, 255));
}

// Sizes are rounded up, so the last block of a row or column may be smaller: 4001 pixels in blocks
// of 2 give 2001 blocks, the last one pixel wide. Dividing by the pixels really counted keeps such
// a block from turning dark.
Bgr BlockAveraged(Bgr& from, int32_t kx, int32_t ky) {
    Bgr out({(from.size.Width + kx - 1) / kx, (from.size.Height + ky - 1) / ky});
    for (int32_t by = 0; by < out.size.Height; ++by) {
        for (int32_t bx = 0; bx < out.size.Width; ++bx) {
            for (int32_t c = 0; c < 3; ++c) {
                uint32_t sum = 0, count = 0;
                for (int32_t y = by * ky; y < std::min(from.size.Height, (by + 1) * ky); ++y) {
                    for (int32_t x = bx * kx; x < std::min(from.size.Width, (bx + 1) * kx); ++x) {
                        sum += from.At(x, y)[c];
                        ++count;
                    }
                }
                out.At(bx, by)[c] = uint8_t((sum + count / 2) / count);
            }
        }
    }
    return out;
}

// Each block factor is rounded down so that at least twice the target size is left for the kernel:
// 6000 to 97 gives 6000 / 194 = 30, leaving 200 columns. The row pass is rounded to bytes before
// the column pass reads it, so swapping the passes would change the result.
Bgr Scaled(Bgr& source, PictureSize to) {
    const int32_t kx = std::max<int32_t>(1, source.size.Width / (to.Width * 2));
    const int32_t ky = std::max<int32_t>(1, source.size.Height / (to.Height * 2));
    Bgr from = kx > 1 || ky > 1 ? BlockAveraged(source, kx, ky) : source;
    Bgr across({to.Width, from.size.Height});
    const std::vector<Taps> columns = TapsFor(from.size.Width, to.Width);
    for (int32_t y = 0; y < from.size.Height; ++y) {
        for (int32_t x = 0; x < to.Width; ++x) {
            for (int32_t c = 0; c < 3; ++c) {
                int32_t sum = 0;
                for (size_t k = 0; k < columns[size_t(x)].weights.size(); ++k) {
                    sum += columns[size_t(x)].weights[k] *
                           from.At(columns[size_t(x)].first + int32_t(k), y)[c];
                }
                across.At(x, y)[c] = Clamped(sum);
            }
        }
    }
    Bgr out(to);
    const std::vector<Taps> rows = TapsFor(from.size.Height, to.Height);
    for (int32_t y = 0; y < to.Height; ++y) {
        for (int32_t x = 0; x < to.Width; ++x) {
            for (int32_t c = 0; c < 3; ++c) {
                int32_t sum = 0;
                for (size_t k = 0; k < rows[size_t(y)].weights.size(); ++k) {
                    sum += rows[size_t(y)].weights[k] *
                           across.At(x, rows[size_t(y)].first + int32_t(k))[c];
                }
                out.At(x, y)[c] = Clamped(sum);
            }
        }
    }
    return out;
}

}  // namespace reference

// The standard fixes the sequence of mt19937, so a seed gives the same picture on every platform
// and a failure can be repeated.
Bgr Noise(PictureSize size, uint32_t seed) {
    Bgr picture(size);
    std::mt19937 random(seed);
    for (int32_t y = 0; y < size.Height; ++y) {
        for (int32_t x = 0; x < size.Width; ++x) {
            for (int32_t c = 0; c < 3; ++c) {
                picture.At(x, y)[c] = uint8_t(random() >> 24);
            }
        }
    }
    return picture;
}

// Compares only the 3 * Width pixel bytes of each row, not the padding. The assertion leaves just
// this function at the first differing row, so the caller still goes on to its next pair of sizes.
void ExpectSameAsReference(PictureSize from, PictureSize to, uint32_t seed) {
    Bgr source = Noise(from, seed);
    const Bgr expected = reference::Scaled(source, to);
    const Bgr got = Scaled(source, to);
    for (int32_t y = 0; y < to.Height; ++y) {
        const auto row = [&](const Bgr& b) { return b.bytes.begin() + y * b.stride; };
        ASSERT_TRUE(std::equal(row(got), row(got) + 3 * to.Width, row(expected)))
            << from.Width << "x" << from.Height << " to " << to.Width << "x" << to.Height
            << ", row " << y;
    }
}

// Random pixels, where every byte of every tap counts, scaled up and down
// between odd, tiny and photo sizes: the same bytes as the plain arithmetic.
TEST(Resample, SameBytesAsPlainArithmetic) {
    struct Case {
        PictureSize from, to;
    };
    const Case cases[] = {
        {{2000, 150}, {1920, 144}},  // a 12 MP JPEG decoded at half size, fewer rows
        {{4000, 300}, {1920, 144}},  // a reduction just below whole blocks
        {{4001, 299}, {1000, 75}},   // averaged over blocks of 2 x 1 first
        {{299, 4001}, {75, 1000}},  {{6000, 400}, {97, 7}},  // far, by blocks of 30 x 28
        {{9, 7}, {25, 31}},         {{1, 1}, {9, 5}},       {{5, 1}, {1, 9}},
        {{3, 8}, {2, 3}},           {{7, 9}, {6, 8}},       {{101, 77}, {99, 3}},
        {{64, 48}, {640, 480}},     {{333, 1}, {111, 1}},
    };
    uint32_t seed = 1;
    for (const Case& c : cases) {
        ExpectSameAsReference(c.from, c.to, seed++);
    }
    // Every width and height from 1 to 9 into every other.
    for (int32_t from = 1; from <= 9; ++from) {
        for (int32_t to = 1; to <= 9; ++to) {
            // Heights run against widths, 10 - from into 10 - to, so 81 runs cover every pair on
            // both axes.
            ExpectSameAsReference({from, 10 - from}, {to, 10 - to}, seed++);
        }
    }
}

// The weights of every target pixel add up to one: a flat colour stays exact.
TEST(Resample, FlatColourStaysExactAtAnyReduction) {
    // 50x37 uses the kernel alone, while 1x1 is averaged over blocks of 50 x 38 first and 99x3
    // over blocks of 1 x 12. Three different channel values would also reveal swapped channels.
    // Clamping hides weights that add up to too much at 255, but not at 200.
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
                // The mean is 127.5. For 20x13 the blocks are 7 x 7 and hold 25 pixels of one
                // colour and 24 of the other, so they average 130 or 125 before the kernel evens
                // them out. One channel is enough, as all three are equal.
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
    // The scale is 20 both ways, so the square covers columns 50 to 59 and rows 25 to 29 of the
    // result. The averaging blocks are 10 x 10 and the square's edges fall on their borders.
    Bgr out = Scaled(picture, {100, 50});
    struct Probe {
        int32_t x, y, value;
    };
    // The white probes at 51,26 and 58,28 lie one pixel inside the square's corners, so a shift of
    // two pixels would show. The tolerance of 8 leaves room for the kernel's ripple beside an
    // edge.
    const Probe probes[] = {{55, 27, 255}, {45, 27, 0},   {65, 27, 0},  {55, 22, 0},
                            {55, 32, 0},   {51, 26, 255}, {58, 28, 255}};
    for (const Probe& p : probes) {
        EXPECT_NEAR(out.At(p.x, p.y)[0], p.value, 8) << p.x << "," << p.y;
    }
}

}  // namespace
