#pragma once
// The thumbnail grid's geometry, in paint-box pixels. The cell's lengths are
// written at 96 DPI; the grid shows them scaled to its window's DPI (CellSize).

#include <algorithm>
#include <cstdint>

namespace pictavia::grid {

inline constexpr int kCellWidth = 90;
inline constexpr int kCellHeight = 110;
inline constexpr int kFrameInset = 2;
inline constexpr int kPictureSide = 80;

// A cell's lengths at the DPI the grid is shown at; by default those at 96 DPI.
struct CellSize {
    int Width = kCellWidth;
    int Height = kCellHeight;
    int FrameInset = kFrameInset;  // from the cell's edges to its frame, on every side
    int PictureSide = kPictureSide;
    bool operator==(const CellSize&) const = default;
};

// The cell's 96-DPI lengths, each through px (a length at 96 DPI to one at the
// DPI shown at).
template <class Scale>
CellSize ScaledCell(const Scale& px) {
    return CellSize{px(kCellWidth), px(kCellHeight), px(kFrameInset), px(kPictureSide)};
}

struct Point {
    int X;
    int Y;
};

struct Rect {
    int Left, Top, Right, Bottom;
};

inline int Columns(int paintBoxWidth, const CellSize& cell) {
    return std::max(1, paintBoxWidth / cell.Width);
}

// One empty row more when the count is a multiple of the columns.
inline int PaintBoxHeight(int32_t count, int columns, const CellSize& cell) {
    return int(std::min<int64_t>((int64_t(count) / columns + 1) * cell.Height, INT32_MAX));
}

inline Point CellOrigin(int32_t index, int columns, const CellSize& cell) {
    return Point{(index % columns) * cell.Width, int(int64_t(index / columns) * cell.Height)};
}

inline Rect FrameRect(int32_t index, int columns, const CellSize& cell) {
    const Point o = CellOrigin(index, columns, cell);
    return Rect{o.X + cell.FrameInset, o.Y + cell.FrameInset, o.X + cell.Width - cell.FrameInset,
                o.Y + cell.Height - cell.FrameInset};
}

// Where a picture of width x height (at most the picture side) is drawn: centred
// in the square picture box, which is centred across the cell and as far from
// its top as from its sides.
inline Rect PictureRect(int32_t index, int columns, const CellSize& cell, int width, int height) {
    const Point o = CellOrigin(index, columns, cell);
    const int margin = (cell.Width - cell.PictureSide) / 2;
    const int left = o.X + margin + (cell.PictureSide - width) / 2;
    const int top = o.Y + margin + (cell.PictureSide - height) / 2;
    return Rect{left, top, left + width, top + height};
}

// Whether a cell with this origin can show in the visible band of the scroll box.
inline bool CellMayBeVisible(int cellY, int scrollPosition, int clientHeight,
                             const CellSize& cell) {
    return cellY + cell.Height >= scrollPosition && cellY <= scrollPosition + clientHeight;
}

// The first picture of the row at paint-box height y (which may lie past the last picture).
inline int32_t FirstOfRow(int y, int columns, const CellSize& cell) {
    return int32_t(std::min<int64_t>(int64_t(std::max(0, y) / cell.Height) * columns, INT32_MAX));
}

// The first picture index whose frame holds the point (edges included), or -1.
inline int32_t HitTest(int x, int y, int32_t count, int columns, const CellSize& cell) {
    if (x < 0 || y < 0) {
        return -1;
    }
    const int column = x / cell.Width;
    const int64_t index = int64_t(y / cell.Height) * columns + column;
    if (column >= columns || index >= count) {
        return -1;
    }
    const Rect frame = FrameRect(int32_t(index), columns, cell);
    const bool inside = x >= frame.Left && x <= frame.Right && y >= frame.Top && y <= frame.Bottom;
    return inside ? int32_t(index) : -1;
}

// Before which picture something put at the point goes: the right half of a
// cell means after it; below the last one, the end (count).
inline int32_t InsertionIndex(int x, int y, int32_t count, int columns, const CellSize& cell) {
    const int column = std::clamp(x / cell.Width, 0, columns - 1);
    const int64_t row = std::max(0, y) / cell.Height;
    const bool after = x - column * cell.Width >= cell.Width / 2;
    const int64_t index = row * columns + column + (after ? 1 : 0);
    return int32_t(std::clamp<int64_t>(index, 0, count));
}

// Page Up and Page Down in the grid (selection numbers from 1): as many rows as
// the box shows, staying in the column, stopping at the first or last row that
// has a picture in it. A move that finds no picture leaves the selection.
inline int32_t PageUpTarget(int32_t selected, int columns, int pageRows) {
    const int64_t target = int64_t(selected) - int64_t(pageRows) * columns;
    if (target >= 1) {
        return int32_t(target);
    }
    return selected >= 1 ? (selected - 1) % columns + 1 : selected;
}

inline int32_t PageDownTarget(int32_t selected, int columns, int pageRows, int32_t count) {
    int64_t target = int64_t(selected) + int64_t(pageRows) * columns;
    if (target > count) {
        target -= (target - count + columns - 1) / columns * columns;
    }
    return target > selected ? int32_t(target) : selected;
}

// The rows a box of this client height shows whole, at least one.
inline int PageRows(int clientHeight, const CellSize& cell) {
    return std::max(1, clientHeight / cell.Height);
}

// The scroll position that brings the frame of picture index into view.
inline int ScrollPositionFor(int32_t index, int columns, int position, int clientHeight,
                             const CellSize& cell) {
    const Rect frame = FrameRect(index, columns, cell);
    if (frame.Top < position) {
        return frame.Top;
    }
    if (frame.Bottom > position + clientHeight) {
        return frame.Bottom - clientHeight;
    }
    return position;
}

}  // namespace pictavia::grid
