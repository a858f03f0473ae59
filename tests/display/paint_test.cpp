// PaintDib drawn into a memory device context and compared pixel by pixel
// with a nearest-neighbour model of each path.
#include <gtest/gtest.h>

#include <string>

#include "canvas.h"
#include "display/dibpaint.h"
#include "display/dibpaint_internal.h"

namespace pictavia {
namespace {

using test::Canvas;
using test::Distinct;
using test::Rgb;
using test::TestDib;

// Draws pictures of several depths through PaintDib, or directly through its 24-bit row function,
// and compares the canvas with a model computed here. The row cases are shared by the 24-bit and
// 8-bit tests, so both paths must clip and scale alike. PaintDib takes source rows from the
// bottom, whereas the row function and the model take them from the top, so the case table holds
// both forms. The choice of path is tested separately as a table, because the drawing tests can
// only meet the depth of the screen they run on. The last test checks that the device context gets
// its palette back.
constexpr uint32_t kBackground = 0x00123456;

struct Area {
    int X, Y, W, H;
};

// The row paths' mapping: destination column i of w takes source column
// srcX + srcW * i div w; rows likewise from the top row.
void ExpectRowModel(const Canvas& canvas, TestDib& pic, Area dest, int srcX, int srcTopRow,
                    int srcW, int srcH, const std::string& label) {
    for (int y = 0; y < canvas.Height; ++y) {
        for (int x = 0; x < canvas.Width; ++x) {
            uint32_t expected = kBackground;
            if (x >= dest.X && x < dest.X + dest.W && y >= dest.Y && y < dest.Y + dest.H) {
                // Multiplying before dividing keeps the fraction until the end: with 9 columns
                // over 13, column 12 takes 9 x 12 / 13 = 8, the last one. Dividing first would
                // give 0 for every column of a magnified picture.
                const int sx = srcX + srcW * (x - dest.X) / dest.W;
                const int sy = srcTopRow + srcH * (y - dest.Y) / dest.H;
                expected = pic.ColorAt(sx, sy);
            }
            ASSERT_EQ(canvas.At(x, y), expected) << label << " at " << x << "," << y;
        }
    }
}

// The source appears twice: as passed to PaintDib, and as it should be after clipping with its top
// row counted from the top. Keeping the clipped form as written numbers means the model does not
// depend on the clipping code.
struct RowCase {
    const char* Name;
    int PicW, PicH;
    Area Dest;
    Area Src;  // Y counted from the bottom, as PaintDib takes it
    // The rectangles after clipping, as the model draws them.
    Area ClippedDest;
    int SrcX, SrcTopRow, SrcW, SrcH;
};

// The top row is the picture height less the clipped Y and height. For the inner rectangle that is
// 8 - 2 - 3 = 3. For the cut at the bottom, rows 0 to 3 of the 6 asked for remain, so the top row
// is 6 - 0 - 4 = 2 and the destination height 12 x 4 / 6 = 8.
const RowCase kRowCases[] = {
    {"one to one", 7, 5, {2, 3, 7, 5}, {0, 0, 7, 5}, {2, 3, 7, 5}, 0, 0, 7, 5},
    {"magnified by 3", 4, 3, {1, 1, 12, 9}, {0, 0, 4, 3}, {1, 1, 12, 9}, 0, 0, 4, 3},
    {"shrunk", 20, 16, {0, 0, 7, 5}, {0, 0, 20, 16}, {0, 0, 7, 5}, 0, 0, 20, 16},
    {"uneven scale", 9, 7, {3, 2, 13, 11}, {0, 0, 9, 7}, {3, 2, 13, 11}, 0, 0, 9, 7},
    {"inner rectangle", 10, 8, {0, 0, 8, 6}, {3, 2, 4, 3}, {0, 0, 8, 6}, 3, 3, 4, 3},
    // Past the right edge: 6 of 8 columns remain, the destination keeps 12 of 16.
    {"cut at the right", 10, 4, {0, 0, 16, 8}, {4, 0, 8, 4}, {0, 0, 12, 8}, 4, 0, 6, 4},
    // Past the top: 2 of 4 rows remain and the destination moves down by the cut part.
    {"cut at the top", 5, 6, {1, 0, 10, 12}, {0, 4, 5, 4}, {1, 6, 10, 6}, 0, 0, 5, 2},
    // Below the bottom: the destination's top stays, its height shrinks.
    {"cut at the bottom", 5, 6, {0, 0, 10, 12}, {0, -2, 5, 6}, {0, 0, 10, 8}, 0, 2, 5, 4},
    // Left of the picture: the destination moves right by the cut part.
    {"cut at the left", 6, 3, {0, 0, 12, 6}, {-2, 0, 6, 3}, {4, 0, 8, 6}, 0, 0, 4, 3},
};

TEST(PaintDibRows, TwentyFourBitPicturesByNearestNeighbour) {
    for (const RowCase& c : kRowCases) {
        TestDib pic(c.PicW, c.PicH, 24);
        pic.Fill(Distinct);
        // The canvas is larger than every destination in the table, so pixels drawn outside the
        // clipped rectangle are caught against the background.
        Canvas canvas(24, 20, kBackground);
        PaintDib(canvas.Dc, c.Dest.X, c.Dest.Y, c.Dest.W, c.Dest.H, pic.Dib, c.Src.X, c.Src.Y,
                 c.Src.W, c.Src.H, false, SRCCOPY, false, nullptr);
        ExpectRowModel(canvas, pic, c.ClippedDest, c.SrcX, c.SrcTopRow, c.SrcW, c.SrcH, c.Name);
    }
}

TEST(PaintDibRows, EightBitPicturesThroughTheirColourTable) {
    for (const RowCase& c : kRowCases) {
        TestDib pic(c.PicW, c.PicH, 8, 256);
        for (int i = 0; i < 256; ++i) {
            // Red equals the index and blue runs against it, so all 256 entries differ although
            // green wraps.
            pic.Table()[i] = RgbQuad{uint8_t(255 - i), uint8_t(i * 3), uint8_t(i), 0};
        }
        pic.Fill([&](int x, int y) { return uint32_t(x * 16 + y) % 256; });
        Canvas canvas(24, 20, kBackground);
        // Halftoning is asked for here on purpose: it applies to 24-bit pictures only, and the
        // result must still be the plain row mapping.
        PaintDib(canvas.Dc, c.Dest.X, c.Dest.Y, c.Dest.W, c.Dest.H, pic.Dib, c.Src.X, c.Src.Y,
                 c.Src.W, c.Src.H, true, SRCCOPY, true, nullptr);
        ExpectRowModel(canvas, pic, c.ClippedDest, c.SrcX, c.SrcTopRow, c.SrcW, c.SrcH, c.Name);
    }
}

TEST(PaintDibRows, RowFunctionTakesTheTopRowFromTheTop) {
    TestDib pic(6, 6, 24);
    pic.Fill(Distinct);
    Canvas canvas(8, 8, kBackground);
    // Row 2 is counted from the top here; PaintDib would read the same number from the bottom.
    ASSERT_TRUE(StretchDibRows24(canvas.Dc, 1, 1, 4, 4, pic.Dib, 1, 2, 2, 2));
    ExpectRowModel(canvas, pic, {1, 1, 4, 4}, 1, 2, 2, 2, "rows 2 and 3 from the top");
}

TEST(PaintDibRows, SourceRowsOutsideThePictureAreDrawnBlack) {
    TestDib pic(4, 4, 24);
    pic.Fill(Distinct);
    Canvas canvas(4, 8, kBackground);
    // Rows -2 .. 1 from the top: the first two lie above the picture.
    ASSERT_TRUE(StretchDibRows24(canvas.Dc, 0, 0, 4, 4, pic.Dib, 0, -2, 4, 4));
    // The shared model cannot be used, since it would ask the picture for rows it does not have.
    // Black and the background differ, so the test can tell rows drawn black from rows left alone.
    for (int x = 0; x < 4; ++x) {
        EXPECT_EQ(canvas.At(x, 0), 0u);
        EXPECT_EQ(canvas.At(x, 1), 0u);
        EXPECT_EQ(canvas.At(x, 2), pic.ColorAt(x, 0));
        EXPECT_EQ(canvas.At(x, 3), pic.ColorAt(x, 1));
        EXPECT_EQ(canvas.At(x, 4), kBackground);
    }
}

TEST(PaintDibRows, ColumnsOutsideThePictureStayBlack) {
    TestDib pic(4, 2, 24);
    pic.Fill(Distinct);
    Canvas canvas(8, 2, kBackground);
    // Columns 2 .. 5 of a picture 4 wide: the last two are not mapped.
    ASSERT_TRUE(StretchDibRows24(canvas.Dc, 0, 0, 4, 2, pic.Dib, 2, 0, 4, 2));
    // The destination is 4 wide at scale 1, so canvas column x stands for picture column 2 + x,
    // and columns 4 and 5 do not exist.
    for (int y = 0; y < 2; ++y) {
        EXPECT_EQ(canvas.At(0, y), pic.ColorAt(2, y));
        EXPECT_EQ(canvas.At(1, y), pic.ColorAt(3, y));
        EXPECT_EQ(canvas.At(2, y), 0u);
        EXPECT_EQ(canvas.At(3, y), 0u);
    }
}

TEST(PaintDib, EmptyDestinationOrSourceDrawsNothing) {
    TestDib pic(5, 5, 24);
    pic.Fill(Distinct);
    struct Case {
        Area Dest, Src;
    };
    // The first three cases have an empty side. The others have a proper size but lie wholly off
    // the picture: to the right, above and to the left, where columns -5 to -1 just miss column 0.
    for (Case c : {Case{{0, 0, 0, 5}, {0, 0, 5, 5}}, Case{{0, 0, 5, 0}, {0, 0, 5, 5}},
                   Case{{0, 0, 5, 5}, {0, 0, 0, 5}}, Case{{0, 0, 5, 5}, {5, 0, 3, 5}},
                   Case{{0, 0, 5, 5}, {0, 5, 5, 2}}, Case{{0, 0, 5, 5}, {-5, 0, 5, 5}}}) {
        Canvas canvas(6, 6, kBackground);
        PaintDib(canvas.Dc, c.Dest.X, c.Dest.Y, c.Dest.W, c.Dest.H, pic.Dib, c.Src.X, c.Src.Y,
                 c.Src.W, c.Src.H, false, SRCCOPY, false, nullptr);
        for (int y = 0; y < 6; ++y) {
            for (int x = 0; x < 6; ++x) {
                ASSERT_EQ(canvas.At(x, y), kBackground);
            }
        }
    }
}

TEST(PaintDibGdi, OneAndFourBitPicturesOneToOneAndDoubled) {
    for (int bits : {1, 4}) {
        for (int scale : {1, 2}) {
            TestDib pic(9, 5, bits);
            const int colors = 1 << bits;
            for (int i = 0; i < colors; ++i) {
                // The factors keep each channel within a byte for the 16 entries of a 4-bit table;
                // the largest blue value is 15 x 16 = 240.
                pic.Table()[i] =
                    RgbQuad{uint8_t(i * 16), uint8_t(200 - i * 8), uint8_t(i * 15 + 10), 0};
            }
            pic.Fill([&](int x, int y) { return uint32_t(x + 3 * y) % uint32_t(colors); });
            Canvas canvas(20, 12, kBackground);
            PaintDib(canvas.Dc, 1, 1, 9 * scale, 5 * scale, pic.Dib, 0, 0, 9, 5, true, SRCCOPY,
                     true, nullptr);
            ExpectRowModel(canvas, pic, {1, 1, 9 * scale, 5 * scale}, 0, 0, 9, 5,
                           std::to_string(bits) + " bits, scale " + std::to_string(scale));
        }
    }
}

TEST(PaintDibGdi, ThirtyTwoBitPictures) {
    TestDib pic(6, 4, 32);
    ASSERT_NE(pic.Dib.Bits, nullptr);
    for (int y = 0; y < 4; ++y) {
        for (int x = 0; x < 6; ++x) {
            // Rows are stored from the bottom up, so row y from the top is stored row 3 - y, at
            // four bytes per pixel.
            auto* p = pic.Dib.Bits + (3 - y) * pic.Dib.BytesPerRow + x * 4;
            const uint32_t c = Distinct(x, y);
            // The test colours keep red in the low byte while the picture stores blue first, so
            // the channels are written in reverse.
            p[0] = uint8_t(c >> 16);  // blue
            p[1] = uint8_t(c >> 8);
            p[2] = uint8_t(c);
        }
    }
    Canvas canvas(8, 6, kBackground);
    PaintDib(canvas.Dc, 1, 1, 6, 4, pic.Dib, 0, 0, 6, 4, false, SRCCOPY, false, nullptr);
    for (int y = 0; y < 4; ++y) {
        for (int x = 0; x < 6; ++x) {
            EXPECT_EQ(canvas.At(1 + x, 1 + y), Distinct(x, y)) << x << "," << y;
        }
    }
}

TEST(PaintDibPath, ChosenFromDepthDeviceAndScreen) {
    struct Case {
        int Bits;
        bool Printer;
        int Screen;
        bool Halftone;
        PaintPath Expected;
    };
    // Halftoning needs a 24-bit picture, a screen of at most 8 bits and the option on, and then
    // wins even for a printer. Otherwise a printer takes the GDI path, and on screen only 8 and 24
    // bits have row paths.
    const Case cases[] = {
        {24, false, 8, true, PaintPath::Halftone}, {24, false, 8, false, PaintPath::Rows24},
        {24, false, 32, true, PaintPath::Rows24},  {24, false, 4, true, PaintPath::Halftone},
        {24, true, 32, false, PaintPath::Gdi},     {24, true, 8, false, PaintPath::Gdi},
        {24, true, 8, true, PaintPath::Halftone},  {8, false, 32, true, PaintPath::Rows8},
        {8, false, 8, true, PaintPath::Rows8},     {8, true, 32, false, PaintPath::Gdi},
        {1, false, 32, true, PaintPath::Gdi},      {4, false, 32, true, PaintPath::Gdi},
        {16, false, 32, true, PaintPath::Gdi},     {32, false, 8, true, PaintPath::Gdi},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ChoosePaintPath(c.Bits, c.Printer, c.Screen, c.Halftone), c.Expected)
            << c.Bits << " bits, printer " << c.Printer << ", screen " << c.Screen << ", halftone "
            << c.Halftone;
    }
}

TEST(PaintDib, ScreenOfMoreThanEightBitsTakesTheRowPath) {
    // On a screen of 8 bits or fewer the same call would choose halftoning, and the row model
    // would not apply.
    ASSERT_GT(ScreenColorDepth(), 8) << "the test display is a true-colour screen";
    TestDib pic(5, 4, 24);
    pic.Fill(Distinct);
    Canvas canvas(12, 10, kBackground);
    PaintDib(canvas.Dc, 0, 0, 10, 8, pic.Dib, 0, 0, 5, 4, true, SRCCOPY, true, nullptr);
    ExpectRowModel(canvas, pic, {0, 0, 10, 8}, 0, 0, 5, 4,
                   "halftone asked for on a true-colour screen");
}

// A logical palette selected before the call is selected again afterwards,
// whichever palette the picture asks for.
TEST(PaintDib, LeavesThePreviousPaletteSelected) {
    // LOGPALETTE ends in an array of one entry, so the extra member directly behind it provides
    // room for the second entry that the count of 2 announces.
    struct {
        LOGPALETTE Head;
        PALETTEENTRY More[1];
    } entries{{0x300, 2, {{1, 2, 3, 0}}}, {{4, 5, 6, 0}}};
    HPALETTE before = CreatePalette(&entries.Head);
    // All palettes here hold the same colours but have separate handles, and the check below
    // compares handles.
    HPALETTE argument = CreatePalette(&entries.Head);
    TestDib pic(4, 4, 8, 0);
    pic.Fill([](int x, int y) { return uint32_t(x + y); });
    pic.Dib.UsePalette = 1;
    pic.Dib.PaletteHandle = CreatePalette(&entries.Head);
    for (bool own : {true, false}) {
        Canvas canvas(4, 4, kBackground);
        SelectPalette(canvas.Dc, before, FALSE);
        PaintDib(canvas.Dc, 0, 0, 4, 4, pic.Dib, 0, 0, 4, 4, true, SRCCOPY, own, argument);
        EXPECT_EQ(GetCurrentObject(canvas.Dc, OBJ_PAL), before) << "own palette " << own;
        // A palette should not be deleted while selected, so the stock palette replaces it before
        // the canvas goes and the handles are freed.
        SelectPalette(canvas.Dc, static_cast<HPALETTE>(GetStockObject(DEFAULT_PALETTE)), FALSE);
    }
    DeleteObject(static_cast<HPALETTE>(pic.Dib.PaletteHandle));
    // The picture must not keep a handle to the deleted palette, so the handle and the flag are
    // both cleared.
    pic.Dib.PaletteHandle = nullptr;
    pic.Dib.UsePalette = 0;
    DeleteObject(before);
    DeleteObject(argument);
}

}  // namespace
}  // namespace pictavia
