// The clipping rules and the fallback of the GDI path, reached directly.
#include <gtest/gtest.h>

#include <string>

#include "canvas.h"
#include "display/dibpaint_internal.h"
#include "winui/seam.h"

namespace pictavia {
namespace {

using detail::Rect;
using test::Canvas;
using test::Distinct;
using test::TestDib;

// Checks the arithmetic that cuts a drawing down to the picture and the arithmetic that spreads
// source pixels over a destination, then draws small pictures through the fallback and compares
// canvas pixels. The resampling test uses the fallback's own index mapping as its model, so an
// error in that mapping can only show in the table test of the mapping itself. Source rows count
// from the bottom and canvas rows from the top, and the model converts between them. Tests that
// hook message boxes clear the hook before the captured locals go out of scope.
constexpr uint32_t kBackground = 0x00654321;

bool Same(const Rect& a, const Rect& b) {
    return a.X == b.X && a.Y == b.Y && a.W == b.W && a.H == b.H;
}

// The source Y counts from the bottom, so rows cut above the picture push the destination down,
// while rows cut below it only shorten the destination. In the top case 50 of 100 rows remain, the
// height becomes 100 x 50 / 100 = 50 and Y goes from 10 to 10 + 50 = 60.
TEST(ClipToPicture, CutsTheSourceAndShrinksTheDestination) {
    struct Case {
        const char* Name;
        Rect Dest, Src;
        bool Draws;
        Rect ClippedDest, ClippedSrc;
    };
    // Picture 100 x 80.
    const Case cases[] = {
        {"inside", {5, 6, 50, 40}, {0, 0, 100, 80}, true, {5, 6, 50, 40}, {0, 0, 100, 80}},
        {"right", {0, 0, 200, 100}, {60, 0, 50, 80}, true, {0, 0, 160, 100}, {60, 0, 40, 80}},
        {"bottom", {0, 10, 100, 100}, {0, -20, 100, 100}, true, {0, 10, 100, 80}, {0, 0, 100, 80}},
        {"top moves down",
         {0, 10, 100, 100},
         {0, 30, 100, 100},
         true,
         {0, 60, 100, 50},
         {0, 30, 100, 50}},
        {"left moves right",
         {10, 0, 100, 80},
         {-25, 0, 100, 80},
         true,
         {35, 0, 75, 80},
         {0, 0, 75, 80}},
        // Round halves to even: 3 x 1 / 2 = 1.5 -> 2, 5 x 1 / 2 = 2.5 -> 2.
        {"half to even up", {0, 0, 3, 5}, {99, 79, 2, 2}, true, {0, 3, 2, 2}, {99, 79, 1, 1}},
        {"all four sides",
         {0, 0, 120, 120},
         {-10, -10, 120, 120},
         true,
         {10, 30, 100, 80},
         {0, 0, 100, 80}},
        {"empty destination", {0, 0, 0, 10}, {0, 0, 10, 10}, false, {}, {}},
        {"right of the picture", {0, 0, 10, 10}, {100, 0, 10, 10}, false, {}, {}},
        {"above the picture", {0, 0, 10, 10}, {0, 80, 10, 10}, false, {}, {}},
        {"below the picture", {0, 0, 10, 10}, {0, -10, 10, 10}, false, {}, {}},
        {"left of the picture", {0, 0, 10, 10}, {-10, 0, 10, 10}, false, {}, {}},
    };
    for (const Case& c : cases) {
        // Clipping changes both rectangles in place, so it works on copies. When nothing is left
        // to draw, only the return value is checked.
        Rect d = c.Dest;
        Rect s = c.Src;
        ASSERT_EQ(detail::ClipToPicture(100, 80, d, s), c.Draws) << c.Name;
        if (c.Draws) {
            EXPECT_TRUE(Same(d, c.ClippedDest))
                << c.Name << ": dest " << d.X << "," << d.Y << " " << d.W << "x" << d.H;
            EXPECT_TRUE(Same(s, c.ClippedSrc))
                << c.Name << ": src " << s.X << "," << s.Y << " " << s.W << "x" << s.H;
        }
    }
}

// The expected values follow Start + Index x (Size - 1) / (Dest - 1), rounded down: index 2 of 5
// over 10 pixels gives 2 x 9 / 4 = 4, and index 4 gives the last pixel, 9. A destination of one
// pixel would divide by zero in that formula, so it has cases of its own.
TEST(FallbackMapping, SpreadsTheSourceEndsOverTheDestinationEnds) {
    struct Case {
        int Start, Size, Dest, Index, Expected;
    };
    const Case cases[] = {
        {0, 10, 5, 0, 0}, {0, 10, 5, 4, 9}, {0, 10, 5, 2, 4}, {3, 4, 7, 6, 6},
        {3, 4, 7, 3, 4},  {0, 1, 4, 3, 0},  {2, 5, 1, 0, 2},  // one pixel: the first source pixel
        {0, 7, 1, 0, 0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(detail::FallbackSourceIndex(c.Start, c.Size, c.Dest, c.Index), c.Expected)
            << c.Start << "+" << c.Size << " over " << c.Dest << " at " << c.Index;
    }
}

// Every pixel of the destination against the fallback's own mapping, rows as stored.
void ExpectFallbackModel(const Canvas& canvas, TestDib& pic, const Rect& d, const Rect& s,
                         const std::string& label) {
    const int picH = pic.Dib.Header->biHeight;
    for (int y = 0; y < canvas.Height; ++y) {
        for (int x = 0; x < canvas.Width; ++x) {
            uint32_t expected = kBackground;
            if (x >= d.X && x < d.X + d.W && y >= d.Y && y < d.Y + d.H) {
                // Rounding down is not symmetric, so the direction of counting matters. With 4
                // source rows over 7, the middle row has index 3 and takes 3 x 3 / 6 = 1 from the
                // bottom; counted from the top it would take the neighbouring row.
                const int storedRow = d.H - 1 - (y - d.Y);  // destination rows counted as stored
                const int sx = detail::FallbackSourceIndex(s.X, s.W, d.W, x - d.X);
                const int sy = detail::FallbackSourceIndex(s.Y, s.H, d.H, storedRow);
                expected = pic.ColorAt(sx, picH - 1 - sy);
            }
            // A fatal assertion leaves only this helper, so one bad pixel ends the comparison of
            // this canvas and the caller goes on with its next case.
            ASSERT_EQ(canvas.At(x, y), expected) << label << " at " << x << "," << y;
        }
    }
}

TEST(Fallback, ResamplesEachDepthAndDrawsItOnce) {
    struct Case {
        Rect Dest, Src;
    };
    const Case cases[] = {
        {{1, 1, 9, 7}, {0, 0, 5, 4}},  // magnified
        {{0, 0, 4, 3}, {1, 1, 8, 6}},  // shrunk, inner source rectangle
        {{2, 2, 1, 6}, {0, 0, 5, 4}},  // one pixel wide
        {{2, 2, 6, 1}, {2, 1, 5, 3}},  // one pixel high
    };
    for (int bits : {1, 4, 8, 24}) {
        TestDib pic(10, 8, bits, bits <= 8 ? 1 << bits : 0);
        if (bits <= 8) {
            for (int i = 0; i < (1 << bits); ++i) {
                // The green value differs for every index, so a wrong index shows as a wrong
                // colour even where the other two channels wrap past 255.
                pic.Table()[i] =
                    RgbQuad{uint8_t(i * 7), uint8_t(255 - i), uint8_t(i * 13 % 256), 0};
            }
        }
        // Up to 8 bits the callback gives a table index, kept in range by the modulo; at 24 bits
        // it gives the colour itself.
        pic.Fill([&](int x, int y) {
            return bits == 24 ? Distinct(x, y) : uint32_t(x * 3 + y * 5) % (1u << bits);
        });
        for (const Case& c : cases) {
            Canvas canvas(12, 10, kBackground);
            detail::DrawThroughFallback(canvas.Dc, c.Dest, pic.Dib, c.Src, SRCCOPY);
            ExpectFallbackModel(canvas, pic, c.Dest, c.Src,
                                std::to_string(bits) + " bits into " + std::to_string(c.Dest.W) +
                                    "x" + std::to_string(c.Dest.H));
        }
    }
}

// A depth the resampler does not copy leaves its picture blank; SetDIBitsToDevice
// still draws it, so no message comes.
TEST(Fallback, OtherDepthsDrawBlankWithoutMessage) {
    int messages = 0;
    winui::SetMessageBoxHook([&](HWND, const char*, const char*, UINT) {
        ++messages;
        return IDOK;
    });
    TestDib pic(4, 4, 32);
    // The picture is filled with ones so that any copied pixel would differ from the zeros
    // expected below.
    std::fill_n(pic.Dib.Bits, pic.Dib.BytesPerRow * 4, uint8_t{0xFF});
    Canvas canvas(6, 6, kBackground);
    detail::DrawThroughFallback(canvas.Dc, {1, 1, 4, 4}, pic.Dib, {0, 0, 4, 4}, SRCCOPY);
    winui::SetMessageBoxHook({});
    EXPECT_EQ(messages, 0);
    EXPECT_EQ(canvas.At(1, 1), 0u);
    EXPECT_EQ(canvas.At(4, 4), 0u);
    EXPECT_EQ(canvas.At(0, 0), kBackground);
}

// A destination too wide for a resampled picture goes through a bitmap of the
// picture's size and StretchBlt.
TEST(Fallback, TooWideForResamplingStretchesABitmap) {
    int messages = 0;
    winui::SetMessageBoxHook(
        [&](HWND, const char*, const char*, UINT) { return ++messages, IDOK; });
    TestDib pic(4, 4, 24);
    pic.Fill(Distinct);
    Canvas canvas(8, 8, kBackground);
    detail::DrawThroughFallback(canvas.Dc, {0, 0, 70000, 8}, pic.Dib, {0, 0, 4, 4}, SRCCOPY);
    winui::SetMessageBoxHook({});
    EXPECT_EQ(messages, 0);
    for (int y = 0; y < 8; ++y) {
        for (int x = 0; x < 8; ++x) {
            // Four source columns over 70000 pixels make each 17500 wide, so the 8 visible columns
            // all show source column 0, and each source row covers two canvas rows.
            ASSERT_EQ(canvas.At(x, y), pic.ColorAt(0, y / 2)) << x << "," << y;
        }
    }
}

// Pixels the device cannot take are reported with the system's own caption.
TEST(Fallback, RowsTheDeviceRefusesAreReported) {
    std::string text;
    // This start value tells a hook that was never called from one that received a null caption,
    // with which Windows shows its own default title.
    const char* caption = "not asked";
    winui::SetMessageBoxHook([&](HWND owner, const char* t, const char* c, UINT type) {
        text = t;
        caption = c;
        EXPECT_EQ(owner, nullptr);
        EXPECT_EQ(type, UINT(MB_OK));
        return IDOK;
    });
    TestDib pic(4, 4, 24);
    pic.Dib.Header->biCompression = BI_JPEG;  // no rows GDI can put into a bitmap
    Canvas canvas(8, 8, kBackground);
    detail::DrawThroughFallback(canvas.Dc, {0, 0, 70000, 8}, pic.Dib, {0, 0, 4, 4}, SRCCOPY);
    winui::SetMessageBoxHook({});
    EXPECT_EQ(text, "The device do not support this function.");
    EXPECT_EQ(caption, nullptr);
    EXPECT_EQ(canvas.At(3, 3), kBackground);
}

}  // namespace
}  // namespace pictavia
