// The thumbnail grid's geometry: columns, cells, hits, paging and scrolling, with
// the cell at 96 DPI and scaled to larger ones.

#include "document/gridgeometry.h"

#include <gtest/gtest.h>

namespace {

namespace grid = pictavia::grid;

constexpr grid::CellSize kAt96{};
constexpr grid::CellSize kAt144{135, 165, 3, 120};

// A 96-DPI length at dpi, rounded to the nearest pixel.
auto ScaleTo(int dpi) {
    return [dpi](int px96) { return (px96 * dpi * 2 + 96) / (96 * 2); };
}

TEST(GridGeometry, TheCellScalesEachOfItsLengths) {
    EXPECT_EQ(grid::ScaledCell(ScaleTo(96)), kAt96);
    EXPECT_EQ(kAt96, (grid::CellSize{90, 110, 2, 80}));
    EXPECT_EQ(grid::ScaledCell(ScaleTo(144)), kAt144);
    EXPECT_EQ(grid::ScaledCell(ScaleTo(192)), (grid::CellSize{180, 220, 4, 160}));
    EXPECT_EQ(grid::ScaledCell(ScaleTo(120)), (grid::CellSize{113, 138, 3, 100}));
}

TEST(GridGeometry, ColumnsAndPaintBoxHeight) {
    const struct {
        grid::CellSize Cell;
        int Width;
        int Count;
        int Columns;
        int Height;
    } cases[] = {
        {kAt96, 400, 8, 4, 330},  {kAt96, 400, 7, 4, 220},  {kAt96, 400, 0, 4, 110},
        {kAt96, 89, 3, 1, 440},   {kAt96, 0, 1, 1, 220},    {kAt96, 90, 2, 1, 330},
        {kAt96, 179, 2, 1, 330},  {kAt96, 180, 2, 2, 220},  {kAt144, 400, 8, 2, 825},
        {kAt144, 405, 6, 3, 495}, {kAt144, 134, 2, 1, 495}, {kAt144, 135, 0, 1, 165},
    };
    for (const auto& c : cases) {
        const int columns = grid::Columns(c.Width, c.Cell);
        EXPECT_EQ(columns, c.Columns) << c.Width << " wide, cell " << c.Cell.Width;
        EXPECT_EQ(grid::PaintBoxHeight(c.Count, columns, c.Cell), c.Height)
            << c.Width << " " << c.Count << ", cell " << c.Cell.Width;
    }
}

TEST(GridGeometry, HitTestIncludesFrameEdgesAndSkipsGaps) {
    const struct {
        grid::CellSize Cell;
        int X, Y, Count, Columns, Index;
    } cases[] = {
        {kAt96, 2, 2, 8, 4, 0},      {kAt96, 88, 108, 8, 4, 0},   {kAt96, 1, 50, 8, 4, -1},
        {kAt96, 89, 50, 8, 4, -1},   {kAt96, 92, 50, 8, 4, 1},    {kAt96, 50, 109, 8, 4, -1},
        {kAt96, 50, 112, 8, 4, 4},   {kAt96, 272, 220, 8, 4, -1}, {kAt96, 272, 112, 8, 4, 7},
        {kAt96, 362, 50, 8, 4, -1},  {kAt96, 50, 112, 4, 4, -1},  {kAt96, -5, 10, 8, 4, -1},
        {kAt144, 3, 3, 8, 2, 0},     {kAt144, 132, 162, 8, 2, 0}, {kAt144, 2, 50, 8, 2, -1},
        {kAt144, 133, 50, 8, 2, -1}, {kAt144, 138, 50, 8, 2, 1},  {kAt144, 50, 163, 8, 2, -1},
        {kAt144, 50, 168, 8, 2, 2},  {kAt144, 200, 500, 8, 2, 7}, {kAt144, 280, 50, 8, 2, -1},
        {kAt144, 100, 100, 8, 2, 0},  // inside the 96-DPI cell 1 but still cell 0 here
    };
    for (const auto& c : cases) {
        EXPECT_EQ(grid::HitTest(c.X, c.Y, c.Count, c.Columns, c.Cell), c.Index)
            << c.X << "," << c.Y << ", cell " << c.Cell.Width;
    }
}

TEST(GridGeometry, PicturesAreCentredInTheirBox) {
    const struct {
        grid::CellSize Cell;
        int Index, Columns, Width, Height;
        grid::Rect Expected;
    } cases[] = {
        {kAt96, 0, 4, 80, 40, {5, 25, 85, 65}},
        {kAt96, 0, 4, 40, 80, {25, 5, 65, 85}},
        {kAt96, 5, 4, 80, 80, {95, 115, 175, 195}},
        {kAt144, 0, 2, 120, 60, {7, 37, 127, 97}},
        {kAt144, 3, 2, 60, 120, {135 + 37, 165 + 7, 135 + 97, 165 + 127}},
        {kAt144, 1, 2, 120, 120, {142, 7, 262, 127}},
    };
    for (const auto& c : cases) {
        const grid::Rect r = grid::PictureRect(c.Index, c.Columns, c.Cell, c.Width, c.Height);
        EXPECT_EQ(r.Left, c.Expected.Left) << c.Index << ", cell " << c.Cell.Width;
        EXPECT_EQ(r.Top, c.Expected.Top) << c.Index << ", cell " << c.Cell.Width;
        EXPECT_EQ(r.Right, c.Expected.Right) << c.Index << ", cell " << c.Cell.Width;
        EXPECT_EQ(r.Bottom, c.Expected.Bottom) << c.Index << ", cell " << c.Cell.Width;
    }
}

TEST(GridGeometry, InsertionIndexTakesTheNearerSideOfTheCell) {
    const struct {
        grid::CellSize Cell;
        int X, Y, Count, Columns, Index;
    } cases[] = {
        {kAt96, 44, 50, 8, 4, 0},    {kAt96, 45, 50, 8, 4, 1},    {kAt96, 100, 150, 8, 4, 5},
        {kAt96, 500, 50, 8, 4, 4},   {kAt96, 10, 1000, 8, 4, 8},  {kAt96, -10, -10, 8, 4, 0},
        {kAt144, 66, 50, 8, 2, 0},   {kAt144, 67, 50, 8, 2, 1},   {kAt144, 100, 170, 8, 2, 3},
        {kAt144, 300, 170, 8, 2, 4}, {kAt144, 10, 1000, 8, 2, 8}, {kAt144, 210, 400, 8, 2, 6},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(grid::InsertionIndex(c.X, c.Y, c.Count, c.Columns, c.Cell), c.Index)
            << c.X << "," << c.Y << ", cell " << c.Cell.Width;
    }
}

TEST(GridGeometry, RowsOfTheBand) {
    EXPECT_EQ(grid::FirstOfRow(0, 4, kAt96), 0);
    EXPECT_EQ(grid::FirstOfRow(109, 4, kAt96), 0);
    EXPECT_EQ(grid::FirstOfRow(110, 4, kAt96), 4);
    EXPECT_EQ(grid::FirstOfRow(330, 2, kAt144), 4);
    EXPECT_EQ(grid::FirstOfRow(329, 2, kAt144), 2);
    EXPECT_EQ(grid::FirstOfRow(-5, 2, kAt144), 0);
    EXPECT_EQ(grid::PageRows(400, kAt96), 3);
    EXPECT_EQ(grid::PageRows(400, kAt144), 2);
    EXPECT_EQ(grid::PageRows(100, kAt144), 1);
}

TEST(GridGeometry, ScrollPositionBringsTheFrameIntoView) {
    const struct {
        grid::CellSize Cell;
        int Index, Columns, Position, ClientHeight, Expected;
    } cases[] = {
        {kAt96, 0, 4, 0, 150, 0},       // already visible
        {kAt96, 4, 4, 0, 150, 68},      // frame bottom 218 - 150
        {kAt96, 4, 4, 300, 150, 112},   // above: to the frame top
        {kAt96, 8, 4, 190, 150, 190},   // 222..328 fits in 190..340
        {kAt96, 9, 1, 0, 150, 948},     // 990 + 108 - 150
        {kAt144, 2, 2, 0, 200, 127},    // frame bottom 327 - 200
        {kAt144, 2, 2, 400, 200, 168},  // above: to the frame top 165 + 3
        {kAt144, 4, 2, 300, 200, 300},  // 333..492 fits in 300..500
    };
    for (const auto& c : cases) {
        EXPECT_EQ(grid::ScrollPositionFor(c.Index, c.Columns, c.Position, c.ClientHeight, c.Cell),
                  c.Expected)
            << "index " << c.Index << ", cell " << c.Cell.Width;
    }
}

TEST(GridGeometry, PageKeysMoveWholeRowsInTheColumnAndStopAtTheEnds) {
    const struct {
        int Selected, Columns, PageRows, Count, Up, Down;
    } cases[] = {
        {10, 4, 2, 30, 2, 18},   // a page of two rows each way
        {6, 4, 2, 30, 2, 14},    // up stops on the first row, in column 2
        {27, 4, 2, 30, 19, 27},  // down: no row below in column 3 holds a picture
        {23, 4, 2, 30, 15, 27},  // down stops on the last row that has column 3
        {25, 4, 2, 26, 17, 25},  // column 1 of the last row: down stays
        {1, 1, 3, 5, 1, 4},      // one column
        {31, 4, 2, 30, 23, 31},  // no selection: up lands on a picture, down stays
    };
    for (const auto& c : cases) {
        EXPECT_EQ(grid::PageUpTarget(c.Selected, c.Columns, c.PageRows), c.Up) << c.Selected;
        EXPECT_EQ(grid::PageDownTarget(c.Selected, c.Columns, c.PageRows, c.Count), c.Down)
            << c.Selected;
    }
}

}  // namespace
