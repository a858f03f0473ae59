// Where the picture lands on the page and in the preview, and how the two
// percentages follow each other.
#include <gtest/gtest.h>

#include <limits>

#include "display/printlayout.h"

namespace pictavia {
namespace {

// Checks the arithmetic that places a picture on a printed page, on plain numbers and without a
// device. The same placement function serves the page and the small preview paper, so both are
// tested with one table. Sides taken from a percentage are rounded half to even, while sides
// fitted to the aspect ratio and derived percentages drop their fraction. Empty pages and pictures
// must give an empty placement instead of a division by zero.
TEST(RoundHalfEven, HalvesGoToTheEvenNeighbour) {
    struct Case {
        double Value;
        int64_t Expected;
    };
    // The last case lies beyond the 32-bit range, so the result has to stay 64 bits wide. Halves
    // below zero also go to the even side: -1.5 and -2.5 both give -2.
    for (Case c : {Case{0.5, 0}, Case{1.5, 2}, Case{2.5, 2}, Case{3.5, 4}, Case{2.4999, 2},
                   Case{2.5001, 3}, Case{-0.5, 0}, Case{-1.5, -2}, Case{-2.5, -2}, Case{7.0, 7},
                   Case{1e10 + 0.5, 10000000000}}) {
        EXPECT_EQ(RoundHalfEven(c.Value), c.Expected) << c.Value;
    }
}

PrintOptions Options(bool whole, bool aspect, bool centred, int32_t width = 50,
                     int32_t height = 50) {
    PrintOptions o;
    o.UseWholePage = whole;
    o.KeepAspect = aspect;
    o.Centered = centred;
    o.WidthPercent = width;
    o.HeightPercent = height;
    return o;
}

TEST(PlacePicture, WholePageAndPercentRules) {
    struct Case {
        const char* Name;
        int64_t PageW, PageH, PicW, PicH;
        PrintOptions Opt;
        PrintPlacement Expected;
    };
    // A fitted side is scaled from the side that fills the page: 4800 x 1200 / 1600 = 3600,
    // centred at (6800 - 3600) / 2 = 1600. The tall picture gives 6800 x 1000 / 3000 = 2266.67,
    // cut to 2266 and not rounded up, with X at (4800 - 2266) / 2 = 1267.
    const Case cases[] = {
        {"landscape picture on a portrait page",
         4800,
         6800,
         1600,
         1200,
         Options(true, true, true),
         {0, 1600, 4800, 3600}},
        {"the same in the preview's paper",
         134,
         190,
         1600,
         1200,
         Options(true, true, true),
         {0, 45, 134, 100}},
        {"not centred", 4800, 6800, 1600, 1200, Options(true, true, false), {0, 0, 4800, 3600}},
        {"aspect not kept fills the page",
         4800,
         6800,
         1600,
         1200,
         Options(true, false, true),
         {0, 0, 4800, 6800}},
        {"tall picture fits the height",
         4800,
         6800,
         1000,
         3000,
         Options(true, true, true),
         {1267, 0, 2266, 6800}},
        {"user defined 50 x 50 centred",
         4800,
         6800,
         1600,
         1200,
         Options(false, true, true),
         {1200, 1700, 2400, 3400}},
        {"user defined ignores the aspect",
         4800,
         6800,
         1600,
         1200,
         Options(false, false, false, 10, 90),
         {0, 0, 480, 6120}},
        // 4801 x 50 / 100 = 2400.5 -> 2400 and 4803 x 50 / 100 = 2401.5 -> 2402.
        {"percentages round halves to even",
         4801,
         4803,
         10,
         10,
         Options(false, true, false),
         {0, 0, 2400, 2402}},
        {"no page", 0, 6800, 1600, 1200, Options(true, true, true), {0, 0, 0, 0}},
        {"no picture", 4800, 6800, 0, 1200, Options(true, true, true), {0, 0, 0, 0}},
    };
    for (const Case& c : cases) {
        const PrintPlacement p = PlacePicture(c.PageW, c.PageH, c.PicW, c.PicH, c.Opt);
        EXPECT_EQ(p.X, c.Expected.X) << c.Name;
        EXPECT_EQ(p.Y, c.Expected.Y) << c.Name;
        EXPECT_EQ(p.W, c.Expected.W) << c.Name;
        EXPECT_EQ(p.H, c.Expected.H) << c.Name;
    }
}

TEST(PreviewPaper, FollowsThePageShapeInsideTheBox) {
    struct Case {
        int64_t PageW, PageH;
        PrintPlacement Expected;
    };
    // The longer side fills the box of 190 and the other follows: 190 x 4800 / 6800 = 134.1, cut
    // to 134, which leaves (190 - 134) / 2 = 28 on each side.
    const Case cases[] = {
        {4800, 6800, {28, 0, 134, 190}},  // portrait
        {6800, 4800, {0, 28, 190, 134}},  // landscape: as wide as the box and lower
        {5000, 5000, {0, 0, 190, 190}},   // square counts as portrait
        {0, 0, {0, 0, 0, 0}},
    };
    for (const Case& c : cases) {
        const PrintPlacement p = PreviewPaper(190, 190, c.PageW, c.PageH);
        EXPECT_EQ(p.X, c.Expected.X) << c.PageW << "x" << c.PageH;
        EXPECT_EQ(p.Y, c.Expected.Y) << c.PageW << "x" << c.PageH;
        EXPECT_EQ(p.W, c.Expected.W) << c.PageW << "x" << c.PageH;
        EXPECT_EQ(p.H, c.Expected.H) << c.PageW << "x" << c.PageH;
    }
}

TEST(AspectPercent, WidthAndHeightRules) {
    // Picture 1600 x 1200 on a page 4800 x 6800.
    EXPECT_NEAR(RawHeightPercent(50, 1600, 1200, 4800, 6800), 26.47, 0.01);
    // Half the page width is 2400, which makes the picture 1800 high, and 1800 / 6800 is 26.47
    // percent, cut to 26.
    EXPECT_EQ(ClampPercent(RawHeightPercent(50, 1600, 1200, 4800, 6800)), 26);
    // Going back from the cut value gives 49 and not the 50 it began with, so deriving one
    // percentage from the other in turn loses a little.
    EXPECT_NEAR(RawWidthPercent(26, 1600, 1200, 4800, 6800), 49.11, 0.01);
    EXPECT_EQ(ClampPercent(RawWidthPercent(26, 1600, 1200, 4800, 6800)), 49);
    EXPECT_EQ(ClampPercent(RawHeightPercent(100, 1600, 1200, 4800, 6800)), 52);
}

TEST(AspectPercent, DerivedValuesStayInsideOneToHundred) {
    struct Case {
        double Raw;
        int32_t Expected;
    };
    // NaN fails every ordered comparison and converting it to an integer is undefined, so it needs
    // a defined result, here the lower limit.
    for (Case c : {Case{0.0, 1}, Case{0.99, 1}, Case{-3.0, 1}, Case{1.0, 1}, Case{99.9, 99},
                   Case{100.0, 100}, Case{100.7, 100}, Case{1e9, 100},
                   Case{std::numeric_limits<double>::quiet_NaN(), 1}}) {
        EXPECT_EQ(ClampPercent(c.Raw), c.Expected) << c.Raw;
    }
    // Extreme proportions: a picture 1 x 60000 and 60000 x 1.
    EXPECT_EQ(ClampPercent(RawHeightPercent(1, 1, 60000, 4800, 6800)), 100);
    // The full width of 4800 makes this picture 4800 / 60000 = 0.08 high, far below one percent of
    // 6800, so the lower limit applies.
    EXPECT_EQ(ClampPercent(RawHeightPercent(100, 60000, 1, 4800, 6800)), 1);
    EXPECT_EQ(ClampPercent(RawWidthPercent(1, 60000, 1, 4800, 6800)), 100);
}

}  // namespace
}  // namespace pictavia
