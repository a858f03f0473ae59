// The thumbnail grid's geometry, and selection by mouse, keyboard and wheel.

#include <windows.h>
#include <commctrl.h>

#include <algorithm>

#include "document/gridgeometry.h"
#include "harness.h"

namespace edtest {
namespace {

namespace grid = pictavia::grid;

// Tests here act on the grid through posted or simulated input and then compare selection, scroll
// position, texts or single pixels. Expected places come from the grid geometry functions where
// the column count matters, since that count follows the width of the paint box.
class GridTest : public EditorTest {
  protected:
    // Names count from 0 and pictures from 1, so picture 2 is missing1.jpg.
    void AddMany(int count) {
        std::vector<std::string> names;
        for (int i = 0; i < count; ++i) {
            names.push_back("C:\\none\\missing" + std::to_string(i) + ".jpg");
        }
        AddEntries(names);
    }
    int Columns() const {
        return grid::Columns(View().Grid().Scroller().PaintBoxWidth(), View().Grid().Cell());
    }
};

TEST_F(GridTest, PaintBoxFollowsTheScrollBoxAndTheCount) {
    AddMany(9);
    EXPECT_EQ(View().Grid().Scroller().PaintBoxWidth(), View().Grid().Scroller().ClientWidth());
    EXPECT_EQ(View().Grid().Scroller().PaintBoxHeight(),
              grid::PaintBoxHeight(9, Columns(), View().Grid().Cell()));
    EXPECT_GE(Columns(), 3) << "the grid is laid out for at least three columns";
}

TEST_F(GridTest, KeyboardMovesTheSelectionWithinTheList) {
    AddMany(10);
    // The steps need a second row, so c must stay below 10. With c = 4, Down from 1 gives 5, while
    // Down from 7 would give 11 and therefore stays.
    const int c = Columns();
    struct Step {
        WPARAM Key;
        int Start;
        int Expected;
    };
    const Step steps[] = {
        {'A', 3, 3},       {VK_RIGHT, 1, 2},     {VK_LEFT, 2, 1},
        {VK_LEFT, 1, 1},   {VK_RIGHT, 10, 10},   {VK_DOWN, 1, 1 + c},
        {VK_UP, 1 + c, 1}, {VK_UP, 2, 2},        {VK_DOWN, 10 - c + 1, 10 - c + 1},
        {VK_HOME, 7, 1},   {VK_END, 2, 10},      {VK_HOME, 11, 1},
        {VK_END, 11, 10},  {VK_RIGHT, c, c + 1}, {VK_LEFT, c + 1, c},
    };
    for (const Step& s : steps) {
        // Setting the start directly keeps the steps independent. The starts at 11 lie beyond the
        // ten pictures, and Home and End must still lead back into the list.
        View().Doc().SelectedPic = s.Start;
        Key(View().Grid().KeyField(), s.Key);
        EXPECT_EQ(View().Doc().SelectedPic, s.Expected) << "key " << s.Key << " from " << s.Start;
    }
    // The last step went left from c + 1, so the status line must name c.
    EXPECT_EQ(StatusText(), "Thumbnail: " + std::to_string(c) + " of 10");
}

TEST_F(GridTest, PageKeysMoveByTheRowsTheBoxShowsAndDelDeletes) {
    AddMany(60);
    const int rows = grid::PageRows(View().Grid().Scroller().ClientHeight(), View().Grid().Cell());
    View().Doc().SelectedPic = 2;
    Key(View().Grid().KeyField(), VK_NEXT);
    EXPECT_EQ(View().Doc().SelectedPic, grid::PageDownTarget(2, Columns(), rows, 60));
    // The expected target comes from the geometry code itself; this check makes sure that it is a
    // real move.
    EXPECT_GT(View().Doc().SelectedPic, 2);
    const grid::Rect frame =
        grid::FrameRect(View().Doc().SelectedPic - 1, Columns(), View().Grid().Cell());
    EXPECT_LE(frame.Bottom,
              View().Grid().Scroller().VertPosition() + View().Grid().Scroller().ClientHeight());
    Key(View().Grid().KeyField(), VK_PRIOR);
    EXPECT_EQ(View().Doc().SelectedPic, 2);

    Key(View().Grid().KeyField(), VK_DELETE);
    EXPECT_EQ(View().Doc().Count(), 59);
    // Picture 2 was missing1.jpg, so after the deletion its place, entry 1, holds missing2.jpg.
    EXPECT_EQ(View().Doc().Entry(1)->FileName, std::string("C:\\none\\missing2.jpg"));
    EXPECT_TRUE(Dialogs.Boxes.empty());
}

TEST_F(GridTest, TabReachesTheGridFromTheButtons) {
    AddMany(3);
    SetFocus(View().Control(pictavia::IdNewFotoBtn));
    // The limit of 20 ends the loop if Tab never arrives; the assertion after it then reports the
    // failure.
    for (int i = 0; i < 20 && GetFocus() != View().Grid().KeyField(); ++i) {
        HWND focus = GetFocus();
        // The focused window is looked up afresh each round, and the keys are posted so that they
        // pass through the message loop, where a sent message would not be seen.
        PostMessageA(focus, WM_KEYDOWN, VK_TAB, 1);
        // The two top bits mark a key that was down and is now released; the low word is the
        // repeat count of 1.
        PostMessageA(focus, WM_KEYUP, VK_TAB, LPARAM(0xC0000001));
        Pump();
    }
    ASSERT_EQ(GetFocus(), View().Grid().KeyField())
        << "Tab passes the caption box and reaches the grid";
    PostMessageA(View().Grid().KeyField(), WM_KEYDOWN, VK_RIGHT, 1);
    Pump();
    EXPECT_EQ(View().Doc().SelectedPic, 2) << "the grid then takes the arrows";
}

// The hidden key field never shows over the first cell, also after a tab switch.
TEST_F(GridTest, TheHiddenKeyFieldNeverShowsOverTheGrid) {
    AddEntries({PicturePath("wide.bmp")});
    GridPress(45, 55);
    WaitForThumbnails();
    ClickTab(pictavia::kFindPage);
    ClickTab(pictavia::kPicturesPage);
    SetFocus(View().Grid().KeyField());
    Pump();
    RECT box;
    GetWindowRect(View().Grid().KeyField(), &box);
    // An empty rectangle has no area to cover the cell with, yet the window can still hold the
    // focus.
    EXPECT_TRUE(IsRectEmpty(&box));
    // A COLORREF stores blue in its high byte, so 0xFF0000 is pure blue. The points run along the
    // diagonal from the cell's upper left corner.
    for (int at : {4, 10, 20}) {
        EXPECT_EQ(GridPixel(at, at), 0xFF0000u) << "the selected cell's blue at " << at;
    }
}

// While the grid has the keyboard, the selected cell carries the dotted focus
// mark on its outer ring; with the focus elsewhere the ring is the cell's blue.
TEST_F(GridTest, TheSelectedCellShowsWhenTheGridHasTheKeyboard) {
    AddEntries({PicturePath("wide.bmp")});
    GridPress(45, 55);
    WaitForThumbnails();
    // Walks down column 3 from y = 3 to 89, 87 pixels in all. A dotted line alters only part of
    // them, so the test below asks for more than 20 rather than for all.
    const auto ringPixelsNotBlue = [this] {
        int count = 0;
        for (int y = 3; y < 90; ++y) {  // above the file name, which starts on the ring
            count += GridPixel(3, y) != 0xFF0000u ? 1 : 0;
        }
        return count;
    };
    SetFocus(View().Grid().KeyField());
    Pump();
    EXPECT_GT(ringPixelsNotBlue(), 20) << "the dotted mark down the cell's left edge";
    EXPECT_EQ(GridPixel(10, 10), 0xFF0000u) << "inside the ring the cell stays blue";
    SetFocus(View().Control(pictavia::IdMemo1));
    // The cell is repainted without the mark only once the messages of the focus change have run.
    Pump();
    EXPECT_EQ(ringPixelsNotBlue(), 0) << "no mark once the caption box has the keyboard";
}

TEST_F(GridTest, KeyboardScrollsTheSelectionIntoView) {
    AddMany(30);
    View().Doc().SelectedPic = 1;
    for (int i = 0; i < 29; ++i) {
        Key(View().Grid().KeyField(), VK_RIGHT);
    }
    EXPECT_EQ(View().Doc().SelectedPic, 30);
    const grid::Rect frame = grid::FrameRect(29, Columns(), View().Grid().Cell());
    const int position = View().Grid().Scroller().VertPosition();
    EXPECT_GT(position, 0);
    // Equality, not just visibility: the grid scrolls down only as far as the frame's bottom edge
    // requires.
    EXPECT_EQ(frame.Bottom, position + View().Grid().Scroller().ClientHeight());
    // Up on the first row still scrolls the selection back into view.
    View().Doc().SelectedPic = 2;
    // There is no row above, so the selection stays at 2, but the key must still bring it back
    // into view.
    Key(View().Grid().KeyField(), VK_UP);
    EXPECT_EQ(View().Doc().SelectedPic, 2);
    // The position ends at 2 rather than 0, because scrolling stops once the frame is visible.
    EXPECT_EQ(View().Grid().Scroller().VertPosition(), 2);
}

TEST_F(GridTest, AnyMouseButtonSelectsTheCellUnderThePointer) {
    AddMany(5);
    // Cells are 90 pixels apart, so x = 132 falls in the second one.
    GridPress(92 + 40, 60, WM_RBUTTONDOWN);
    EXPECT_EQ(View().Doc().SelectedPic, 2);
    EXPECT_EQ(StatusText(), "Thumbnail: 2 of 5");
    EXPECT_EQ(LabelText(), "C:\\none\\missing1.jpg");
    EXPECT_EQ(GetFocus(), View().Grid().KeyField());
    // A press that hits no frame must leave the selection alone instead of clearing it.
    GridPress(89, 60);  // the gap between two frames
    EXPECT_EQ(View().Doc().SelectedPic, 2);
    GridPress(2, 2, WM_MBUTTONDOWN);
    EXPECT_EQ(View().Doc().SelectedPic, 1);
    // Even in a single column, five cells of 110 pixels would end at 550, so y = 600 is below
    // them.
    GridPress(45, 5 * 110 + 50);  // below the last cell
    EXPECT_EQ(View().Doc().SelectedPic, 1);
}

TEST_F(GridTest, WheelScrollsTwentyPixelsOnlyOnThePicturesPage) {
    AddMany(40);
    GridPress(45, 55);
    HWND grid = View().Grid().Box();
    Wheel(grid, -120);
    EXPECT_EQ(View().Grid().Scroller().VertPosition(), 20);
    // Only the direction of the wheel counts: a doubled delta still moves 20 pixels, from 20 to
    // 40.
    Wheel(grid, -240);  // one event, one step
    EXPECT_EQ(View().Grid().Scroller().VertPosition(), 40);
    Wheel(View().Control(pictavia::IdNachVornBtn),
          120);  // a control that does not scroll hands it on
    EXPECT_EQ(View().Grid().Scroller().VertPosition(), 20);
    // From 20 the first turn reaches 0 and the second has nowhere to go.
    Wheel(grid, 120);
    Wheel(grid, 120);
    EXPECT_EQ(View().Grid().Scroller().VertPosition(), 0)
        << "the scroll bar keeps the position in range";

    ClickTab(pictavia::kFindPage);
    // Turning down matters here: at position 0 an upward turn could not move the grid anyway, so
    // it would prove nothing.
    Wheel(View().Control(pictavia::IdSearchEdit), -120);
    EXPECT_EQ(View().Grid().Scroller().VertPosition(), 0);
}

// The wheel goes to the control under the pointer, wherever the focus is.
TEST_F(GridTest, WheelScrollsTheControlUnderThePointer) {
    AddMany(60);
    std::string lines;
    for (int i = 0; i < 30; ++i) {
        lines += "line " + std::to_string(i) + "\r\n";
    }
    SetWindowTextA(View().Control(pictavia::IdMemo1), lines.c_str());
    // The focus is put on the grid deliberately, so that the caption box can scroll only because
    // the pointer is over it.
    SetFocus(View().Grid().KeyField());
    Wheel(View().Control(pictavia::IdMemo1), -120);
    EXPECT_GT(SendMessageA(View().Control(pictavia::IdMemo1), EM_GETFIRSTVISIBLELINE, 0, 0), 0);
    EXPECT_EQ(View().Grid().Scroller().VertPosition(), 0) << "the grid stays where it was";

    ClickTab(pictavia::kFindPage);
    SetWindowTextA(View().Control(pictavia::IdSearchEdit), "missing");
    Click(View().Control(pictavia::IdSearchBtn));
    // Every file name contains "missing", so all 60 must be listed; with fewer rows the list might
    // have nothing to scroll, hence the hard stop.
    ASSERT_EQ(SendMessageA(View().Control(pictavia::IdListView2), LVM_GETITEMCOUNT, 0, 0), 60);
    SetFocus(View().Control(pictavia::IdSearchEdit));
    Wheel(View().Control(pictavia::IdListView2), -120);
    EXPECT_GT(SendMessageA(View().Control(pictavia::IdListView2), LVM_GETTOPINDEX, 0, 0), 0);
}

// A caption shows as an orange mark at the right of the name; a cell without
// one (or with an empty one) has none, and typing the first letter brings it.
TEST_F(GridTest, CellsOfCaptionedPicturesCarryTheCaptionMark) {
    AddEntries({PicturePath("wide.bmp"), PicturePath("tall.bmp")});
    GridPress(45, 55);
    Type(View().Control(pictavia::IdMemo1), "Sunrise");
    WaitForThumbnails();
    // In COLORREF order this is red 0xFF, green 0xA5 and blue 0, the orange of the mark.
    constexpr COLORREF kMark = 0x00A5FF;
    EXPECT_EQ(GridPixel(82, 98), kMark) << "picture 1 has a caption";
    // Adding the cell width of 90 samples the same spot in the second cell.
    EXPECT_NE(GridPixel(90 + 82, 98), kMark) << "picture 2 has none";
    GridPress(135, 55);
    WaitForThumbnails();
    EXPECT_NE(GridPixel(90 + 82, 98), kMark) << "selecting gives an empty caption: no mark";
    Type(View().Control(pictavia::IdMemo1), "x");
    // The pixel is read only after the grid has had the chance to repaint with the new caption.
    WaitForThumbnails();
    EXPECT_EQ(GridPixel(90 + 82, 98), kMark);
}

TEST_F(GridTest, ATipOverACellShowsItsWholeCaptionAndItsPath) {
    AddPictures({PicturePath("wide.bmp"), PicturePath("tall.bmp")});
    PressCell(1);
    // The caption is typed with a carriage return for Enter, while the tip is expected to separate
    // its lines with a plain line feed.
    Type(View().Control(pictavia::IdMemo1),
         "A caption far longer than the name under the picture\rand its second line");
    const POINT tall = CellCenter(1);
    MouseInGrid(WM_MOUSEMOVE, tall.x, tall.y);
    // Stops the test here if a name is missing, since the lines below index the list.
    ASSERT_EQ(FileNames().size(), 2u);
    EXPECT_NE(FileNames()[1].find("tall.bmp"), std::string::npos);
    EXPECT_EQ(View().Grid().TipText(),
              "A caption far longer than the name under the picture\nand its second line\n" +
                  FileNames()[1]);
    const POINT wide = CellCenter(0);
    MouseInGrid(WM_MOUSEMOVE, wide.x, wide.y);
    EXPECT_EQ(View().Grid().TipText(), FileNames()[0]) << "no caption: the path alone";
    // Cell 3 is the fourth place and only two pictures exist, so the tip of the previous cell must
    // be cleared, not kept.
    const POINT empty = CellCenter(3);
    MouseInGrid(WM_MOUSEMOVE, empty.x, empty.y);
    EXPECT_EQ(View().Grid().TipText(), "") << "no picture there";
}

}  // namespace
}  // namespace edtest
