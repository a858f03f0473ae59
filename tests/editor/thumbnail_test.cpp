// Thumbnails: their size, the resampler for each bit depth, and the grid making
// them once, only for the cells that can be seen.

#include "display/dibinfo.h"
#include "gridgeometry.h"
#include "harness.h"
#include "resample.h"
#include "thumbmaker.h"

namespace edtest {
namespace {

using pictavia::DibBitCount;
using pictavia::DibHeight;
using pictavia::DibWidth;

// Owns a picture made for a test.
struct Picture {
    Picture(int width, int height, int bits) {
        const BitmapInfoHeader* none = nullptr;
        newdib(&Dib, width, height, bits, none, 0);
    }
    ~Picture() { deldib(Dib); }
    TDib Dib{};
};

struct Owned {
    explicit Owned(TDib dib) : Dib(dib) {}
    ~Owned() { deldib(Dib); }
    TDib Dib;
};

TEST(ThumbnailSize, LongerSideBecomesEightyAndNoSideVanishes) {
    const struct {
        int W, H, TW, TH;
    } cases[] = {
        {200, 100, 80, 40}, {100, 200, 40, 80}, {40, 30, 80, 60},  {80, 80, 80, 80},
        {1000, 5, 80, 1},   {5, 1000, 1, 80},   {65535, 1, 80, 1}, {1, 1, 80, 80},
    };
    for (const auto& c : cases) {
        const pictavia::ThumbSize size = pictavia::ThumbnailSize(c.W, c.H);
        EXPECT_EQ(size.Width, c.TW) << c.W << "x" << c.H;
        EXPECT_EQ(size.Height, c.TH) << c.W << "x" << c.H;
    }
}

TEST(Resize, FourBitColumnsComeFromTheRightNibbles) {
    Picture source(3, 1, 4);
    ASSERT_NE(source.Dib.Bits, nullptr);
    source.Dib.Bits[0] = 0x1A;  // columns 0 and 1
    source.Dib.Bits[1] = 0x70;  // column 2
    Owned result(pictavia::Resize(source.Dib, 80, 1));
    ASSERT_NE(result.Dib.Bits, nullptr);
    EXPECT_EQ(DibBitCount(result.Dib), 4);
    // xs = 3 * 1024 / 80 = 38: columns 0..26 take 0, 27..53 take 1, 54..79 take 2.
    for (int x = 0; x < 80; ++x) {
        const uint8_t byte = result.Dib.Bits[x / 2];
        const int nibble = x % 2 == 0 ? byte >> 4 : byte & 0x0F;
        const int expected = x <= 26 ? 0x1 : x <= 53 ? 0xA : 0x7;
        EXPECT_EQ(nibble, expected) << "column " << x;
    }
}

TEST(Resize, KeepsDepthAndColourTableAndSamplesNearestPixels) {
    for (int bits : {1, 4, 8, 24}) {
        Picture source(4, 2, bits);
        ASSERT_NE(source.Dib.Bits, nullptr);
        auto* table = reinterpret_cast<RgbQuad*>(source.Dib.Header + 1);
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
    std::fill_n(source.Dib.Bits, 4 * source.Dib.BytesPerRow, uint8_t(0xFF));
    Owned result(pictavia::Resize(source.Dib, 2, 2));
    ASSERT_NE(result.Dib.Bits, nullptr);
    EXPECT_EQ(result.Dib.Bits[0], 0);
}

class ThumbnailGridTest : public EditorTest {};

TEST_F(ThumbnailGridTest, PaintingMakesThumbnailsOfTheVisibleCellsOnly) {
    std::vector<std::string> names = {PicturePath("wide.bmp"), PicturePath("tall.bmp"),
                                      PicturePath("small.bmp"), PicturePath("strip.bmp")};
    for (int i = 0; i < 35; ++i) {
        names.push_back(PicturePath("photo.jpg"));
    }
    names.push_back(PicturePath("square.bmp"));  // a file of its own, far below
    AddEntries(names);
    WaitForThumbnails();
    const struct {
        int Index, Width, Height;
    } expected[] = {{0, 80, 40}, {1, 40, 80}, {2, 80, 60}, {3, 80, 1}, {4, 80, 60}};
    for (const auto& e : expected) {
        const TDib& thumb = Form->Doc.Entry(e.Index)->Thumbnail;
        ASSERT_NE(thumb.Bits, nullptr) << e.Index;
        EXPECT_EQ(DibWidth(thumb), e.Width) << e.Index;
        EXPECT_EQ(DibHeight(thumb), e.Height) << e.Index;
        EXPECT_EQ(DibBitCount(thumb), 24);
    }
    EXPECT_EQ(Form->Doc.Entry(39)->Thumbnail.Bits, nullptr) << "a cell far below was not decoded";

    // A made thumbnail is kept: the next paint draws the same one.
    const uint8_t* kept = Form->Doc.Entry(0)->Thumbnail.Bits;
    Form->RepaintGrid();
    EXPECT_EQ(Form->Doc.Entry(0)->Thumbnail.Bits, kept);

    // Scrolling to the end makes the last thumbnail.
    Form->Doc.SelectedPic = 40;
    Form->ScrollImageInView();
    Form->RepaintGrid();
    WaitForThumbnails();
    EXPECT_NE(Form->Doc.Entry(39)->Thumbnail.Bits, nullptr);
}

// Painting never waits for a picture file: a cell shows a placeholder until its
// thumbnail, made off the window's thread, is ready.
TEST_F(ThumbnailGridTest, CellsShowAPlaceholderUntilTheirThumbnailIsReady) {
    Form->Thumbnails->Hold(true);
    AddPictures({PicturePath("wide.bmp"), PicturePath("broken.jpg"), PicturePath("wide.bmp")});
    EXPECT_EQ(Form->Doc.Entry(0)->Thumbnail.Bits, nullptr);
    for (int cell : {0, 1, 2}) {
        EXPECT_EQ(GridPixel(cell * 90 + 45, 45), 0xE0E0E0u) << "placeholder in cell " << cell;
        const COLORREF background = cell == 0 ? 0xFF0000u : 0xC0C0C0u;
        EXPECT_EQ(GridPixel(cell * 90 + 4, 45), background) << "the cell around it, cell " << cell;
    }
    EXPECT_TRUE(Form->Thumbnails->Busy());

    Form->Thumbnails->Hold(false);
    WaitForThumbnails();
    EXPECT_EQ(GridPixel(45, 45), RGB(255, 0, 0));
    EXPECT_EQ(GridPixel(90 + 45, 45), RGB(0, 0, 0)) << "an unreadable file: a black square";
    EXPECT_EQ(GridPixel(180 + 45, 45), RGB(255, 0, 0)) << "the same file in another cell";
    // Each entry owns its thumbnail.
    ASSERT_NE(Form->Doc.Entry(2)->Thumbnail.Bits, nullptr);
    EXPECT_NE(Form->Doc.Entry(0)->Thumbnail.Bits, Form->Doc.Entry(2)->Thumbnail.Bits);
}

TEST_F(ThumbnailGridTest, CellsShowFramePictureAndSelectionColours) {
    AddEntries({PicturePath("wide.bmp"), PicturePath("broken.jpg")});
    GridPress(45, 55);
    WaitForThumbnails();
    // Cell 0 (selected): a red 80 x 40 picture at (5, 25), blue around it.
    EXPECT_EQ(GridPixel(45, 45), RGB(255, 0, 0));
    EXPECT_EQ(GridPixel(45, 10), 0xFF0000u) << "blue cell background above the picture";
    EXPECT_EQ(GridPixel(30, 2), 0xFFFFFFu) << "white frame top";
    EXPECT_EQ(GridPixel(88, 50), 0x808080u) << "grey frame right";
    // Cell 1: unreadable, a black square on silver, no thumbnail kept.
    EXPECT_EQ(GridPixel(90 + 45, 45), RGB(0, 0, 0));
    EXPECT_EQ(GridPixel(90 + 4, 4), 0xC0C0C0u);
    EXPECT_EQ(Form->Doc.Entry(1)->Thumbnail.Bits, nullptr);
}

}  // namespace
}  // namespace edtest
