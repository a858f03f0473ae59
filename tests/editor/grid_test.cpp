// The thumbnail grid's geometry, and selection by mouse, keyboard and wheel.

#include "gridgeometry.h"
#include "harness.h"

namespace edtest {
namespace {

namespace grid = pictavia::grid;

TEST(GridGeometry, ColumnsAndPaintBoxHeight) {
    const struct {
        int Width;
        int Count;
        int Columns;
        int Height;
    } cases[] = {
        {400, 8, 4, 330}, {400, 7, 4, 220}, {400, 0, 4, 110}, {89, 3, 1, 440},
        {0, 1, 1, 220},   {90, 2, 1, 330},  {179, 2, 1, 330}, {180, 2, 2, 220},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(grid::Columns(c.Width), c.Columns) << c.Width;
        EXPECT_EQ(grid::PaintBoxHeight(c.Count, grid::Columns(c.Width)), c.Height)
            << c.Width << " " << c.Count;
    }
}

TEST(GridGeometry, HitTestIncludesFrameEdgesAndSkipsGaps) {
    const struct {
        int X, Y, Count, Columns, Index;
    } cases[] = {
        {2, 2, 8, 4, 0},     {88, 108, 8, 4, 0},  {1, 50, 8, 4, -1},   {89, 50, 8, 4, -1},
        {92, 50, 8, 4, 1},   {50, 109, 8, 4, -1}, {50, 112, 8, 4, 4},  {272, 220, 8, 4, -1},
        {272, 112, 8, 4, 7}, {362, 50, 8, 4, -1}, {50, 112, 4, 4, -1}, {-5, 10, 8, 4, -1},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(grid::HitTest(c.X, c.Y, c.Count, c.Columns), c.Index) << c.X << "," << c.Y;
    }
}

TEST(GridGeometry, ScrollPositionBringsTheFrameIntoView) {
    const struct {
        int Index, Columns, Position, ClientHeight, Expected;
    } cases[] = {
        {0, 4, 0, 150, 0},      // already visible
        {4, 4, 0, 150, 68},     // frame bottom 218 - 150
        {4, 4, 300, 150, 112},  // above: to the frame top
        {8, 4, 190, 150, 190},  // 222..328 fits in 190..340
        {9, 1, 0, 150, 948},    // 990 + 108 - 150
    };
    for (const auto& c : cases) {
        EXPECT_EQ(grid::ScrollPositionFor(c.Index, c.Columns, c.Position, c.ClientHeight),
                  c.Expected)
            << "index " << c.Index;
    }
}

class GridTest : public EditorTest {
  protected:
    void AddMany(int count) {
        std::vector<std::string> names;
        for (int i = 0; i < count; ++i) {
            names.push_back("C:\\none\\missing" + std::to_string(i) + ".jpg");
        }
        AddEntries(names);
    }
    int Columns() const { return grid::Columns(Form->ScrollBox1.PaintBoxWidth()); }
};

TEST_F(GridTest, PaintBoxFollowsTheScrollBoxAndTheCount) {
    AddMany(9);
    EXPECT_EQ(Form->ScrollBox1.PaintBoxWidth(), Form->ScrollBox1.ClientWidth());
    EXPECT_EQ(Form->ScrollBox1.PaintBoxHeight(), grid::PaintBoxHeight(9, Columns()));
    EXPECT_GE(Columns(), 3) << "the grid is laid out for at least three columns";
}

TEST_F(GridTest, KeyboardMovesTheSelectionWithinTheList) {
    AddMany(10);
    const int c = Columns();
    struct Step {
        WPARAM Key;
        int Start;
        int Expected;
    };
    const Step steps[] = {
        {'A', 3, 3},          {VK_RIGHT, 1, 2},    {VK_LEFT, 2, 1},
        {VK_LEFT, 1, 1},      {VK_RIGHT, 10, 10},  {VK_DOWN, 1, 1 + c},
        {VK_UP, 1 + c, 1},    {VK_UP, 2, 2},       {VK_DOWN, 10 - c + 1, 10 - c + 1},
        {VK_RIGHT, c, c + 1}, {VK_LEFT, c + 1, c},
    };
    for (const Step& s : steps) {
        Form->Doc.SelectedPic = s.Start;
        Key(Form->KeyEdit, s.Key);
        EXPECT_EQ(Form->Doc.SelectedPic, s.Expected) << "key " << s.Key << " from " << s.Start;
    }
    EXPECT_EQ(StatusText(), "Thumbnail: " + std::to_string(c) + " of 10");
}

TEST_F(GridTest, KeyboardScrollsTheSelectionIntoView) {
    AddMany(30);
    Form->Doc.SelectedPic = 1;
    for (int i = 0; i < 29; ++i) {
        Key(Form->KeyEdit, VK_RIGHT);
    }
    EXPECT_EQ(Form->Doc.SelectedPic, 30);
    const grid::Rect frame = grid::FrameRect(29, Columns());
    const int position = Form->ScrollBox1.VertPosition();
    EXPECT_GT(position, 0);
    EXPECT_EQ(frame.Bottom, position + Form->ScrollBox1.ClientHeight());
    // Up on the first row still scrolls the selection back into view.
    Form->Doc.SelectedPic = 2;
    Key(Form->KeyEdit, VK_UP);
    EXPECT_EQ(Form->Doc.SelectedPic, 2);
    EXPECT_EQ(Form->ScrollBox1.VertPosition(), 2);
}

TEST_F(GridTest, AnyMouseButtonSelectsTheCellUnderThePointer) {
    AddMany(5);
    GridPress(92 + 40, 60, WM_RBUTTONDOWN);
    EXPECT_EQ(Form->Doc.SelectedPic, 2);
    EXPECT_EQ(StatusText(), "Thumbnail: 2 of 5");
    EXPECT_EQ(LabelText(), "C:\\none\\missing1.jpg");
    EXPECT_EQ(GetFocus(), Form->KeyEdit);
    GridPress(89, 60);  // the gap between two frames
    EXPECT_EQ(Form->Doc.SelectedPic, 2);
    GridPress(2, 2, WM_MBUTTONDOWN);
    EXPECT_EQ(Form->Doc.SelectedPic, 1);
    GridPress(45, 5 * 110 + 50);  // below the last cell
    EXPECT_EQ(Form->Doc.SelectedPic, 1);
}

TEST_F(GridTest, WheelScrollsTwentyPixelsOnlyOnThePicturesPage) {
    AddMany(40);
    GridPress(45, 55);
    Wheel(Form->KeyEdit, -120);
    EXPECT_EQ(Form->ScrollBox1.VertPosition(), 20);
    Wheel(Form->KeyEdit, -240);  // one event, one step
    EXPECT_EQ(Form->ScrollBox1.VertPosition(), 40);
    Wheel(Form->Handle(), 120);
    EXPECT_EQ(Form->ScrollBox1.VertPosition(), 20);
    Wheel(Form->KeyEdit, 120);
    Wheel(Form->KeyEdit, 120);
    EXPECT_EQ(Form->ScrollBox1.VertPosition(), 0) << "the scroll bar keeps the position in range";

    ClickTab(pictavia::kFindPage);
    Wheel(Form->SearchEdit, -120);
    EXPECT_EQ(Form->ScrollBox1.VertPosition(), 0);
}

}  // namespace
}  // namespace edtest
