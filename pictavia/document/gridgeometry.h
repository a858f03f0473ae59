#pragma once
// The thumbnail grid's geometry, in paint-box pixels.

#include <algorithm>
#include <cstdint>

namespace pictavia::grid {

inline constexpr int kCellWidth = 90;
inline constexpr int kCellHeight = 110;
inline constexpr int kPictureSide = 80;

struct Point {
    int X;
    int Y;
};

struct Rect {
    int Left, Top, Right, Bottom;
};

inline int Columns(int paintBoxWidth) {
    return std::max(1, paintBoxWidth / kCellWidth);
}

// One empty row more when the count is a multiple of the columns.
inline int PaintBoxHeight(int32_t count, int columns) {
    return int(std::min<int64_t>((int64_t(count) / columns + 1) * kCellHeight, INT32_MAX));
}

inline Point CellOrigin(int32_t index, int columns) {
    return Point{(index % columns) * kCellWidth, (index / columns) * kCellHeight};
}

inline Rect FrameRect(int32_t index, int columns) {
    const Point o = CellOrigin(index, columns);
    return Rect{o.X + 2, o.Y + 2, o.X + 88, o.Y + 108};
}

// Whether a cell with this origin can show in the visible band of the scroll box.
inline bool CellMayBeVisible(int cellY, int scrollPosition, int clientHeight) {
    return cellY + kCellHeight >= scrollPosition && cellY <= scrollPosition + clientHeight;
}

// The first picture index whose frame holds the point (edges included), or -1.
inline int32_t HitTest(int x, int y, int32_t count, int columns) {
    if (x < 0 || y < 0) {
        return -1;
    }
    const int column = x / kCellWidth;
    const int64_t index = int64_t(y / kCellHeight) * columns + column;
    if (column >= columns || index >= count) {
        return -1;
    }
    const Rect frame = FrameRect(int32_t(index), columns);
    const bool inside = x >= frame.Left && x <= frame.Right && y >= frame.Top && y <= frame.Bottom;
    return inside ? int32_t(index) : -1;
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

// The scroll position that brings the frame of picture index into view.
inline int ScrollPositionFor(int32_t index, int columns, int position, int clientHeight) {
    const Rect frame = FrameRect(index, columns);
    if (frame.Top < position) {
        return frame.Top;
    }
    if (frame.Bottom > position + clientHeight) {
        return frame.Bottom - clientHeight;
    }
    return position;
}

}  // namespace pictavia::grid
