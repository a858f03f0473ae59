// Thumbnails: the grid making them once, only for the cells that can be seen.

#include "display/dibinfo.h"
#include "harness.h"
#include "thumbmaker.h"

namespace edtest {
namespace {

using pictavia::DibBitCount;
using pictavia::DibHeight;
using pictavia::DibWidth;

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
        const TDib& thumb = View().Doc().Entry(e.Index)->Thumbnail;
        ASSERT_NE(thumb.Bits, nullptr) << e.Index;
        EXPECT_EQ(DibWidth(thumb), e.Width) << e.Index;
        EXPECT_EQ(DibHeight(thumb), e.Height) << e.Index;
        EXPECT_EQ(DibBitCount(thumb), 24);
    }
    EXPECT_EQ(View().Doc().Entry(39)->Thumbnail.Bits, nullptr)
        << "a cell far below was not decoded";

    // A made thumbnail is kept: the next paint draws the same one.
    const uint8_t* kept = View().Doc().Entry(0)->Thumbnail.Bits;
    View().Pictures().RepaintGrid();
    EXPECT_EQ(View().Doc().Entry(0)->Thumbnail.Bits, kept);

    // Scrolling to the end makes the last thumbnail.
    View().Doc().SelectedPic = 40;
    View().Pictures().ScrollImageInView();
    View().Pictures().RepaintGrid();
    WaitForThumbnails();
    EXPECT_NE(View().Doc().Entry(39)->Thumbnail.Bits, nullptr);
}

// Painting never waits for a picture file: a cell shows a placeholder until its
// thumbnail, made off the window's thread, is ready.
TEST_F(ThumbnailGridTest, CellsShowAPlaceholderUntilTheirThumbnailIsReady) {
    View().Grid().Thumbnails()->Hold(true);
    AddPictures({PicturePath("wide.bmp"), PicturePath("broken.jpg"), PicturePath("wide.bmp")});
    EXPECT_EQ(View().Doc().Entry(0)->Thumbnail.Bits, nullptr);
    for (int cell : {0, 1, 2}) {
        EXPECT_EQ(GridPixel(cell * 90 + 45, 45), 0xE0E0E0u) << "placeholder in cell " << cell;
        const COLORREF background = cell == 0 ? 0xFF0000u : 0xC0C0C0u;
        EXPECT_EQ(GridPixel(cell * 90 + 4, 45), background) << "the cell around it, cell " << cell;
    }
    EXPECT_TRUE(View().Grid().Thumbnails()->Busy());

    View().Grid().Thumbnails()->Hold(false);
    WaitForThumbnails();
    EXPECT_EQ(GridPixel(45, 45), RGB(255, 0, 0));
    EXPECT_EQ(GridPixel(90 + 45, 45), RGB(0, 0, 0)) << "an unreadable file: a black square";
    EXPECT_EQ(GridPixel(180 + 45, 45), RGB(255, 0, 0)) << "the same file in another cell";
    // Each entry owns its thumbnail.
    ASSERT_NE(View().Doc().Entry(2)->Thumbnail.Bits, nullptr);
    EXPECT_NE(View().Doc().Entry(0)->Thumbnail.Bits, View().Doc().Entry(2)->Thumbnail.Bits);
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
    EXPECT_EQ(View().Doc().Entry(1)->Thumbnail.Bits, nullptr);
}

}  // namespace
}  // namespace edtest
