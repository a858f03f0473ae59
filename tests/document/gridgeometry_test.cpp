// The thumbnail grid's geometry: columns, cells, hits, paging and scrolling.

#include "document/gridgeometry.h"

#include <gtest/gtest.h>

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
