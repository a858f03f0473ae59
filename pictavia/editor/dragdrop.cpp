// Files and folders dropped from the file manager, and pictures dragged to a
// new place within the grid, with an insertion mark and scrolling at the edges.

#include <windows.h>
#include <shellapi.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "document/defaulttext.h"
#include "document/gridgeometry.h"
#include "editor/MainUnit.h"
#include "winui/ansitext.h"
#include "winui/seam.h"

namespace pictavia {
namespace {

constexpr int kDragThreshold = 4;  // pixels the pointer moves before a press becomes a drag
constexpr int kEdgeBand = 16;      // near the box's top or bottom a drag scrolls
constexpr int kEdgeStep = 20;
constexpr int kMarkWidth = 3;
constexpr COLORREF kMarkColor = 0x000000;

// The extensions that the add dialog's "All pictures" offers.
constexpr const wchar_t* kPictureExtensions[] = {L".bmp", L".dib", L".gif", L".iff",
                                                 L".jif", L".jpg", L".lbm", L".pcx",
                                                 L".rle", L".tga", L".tif", L".png"};

bool IsPictureName(const std::wstring& name) {
    const size_t dot = name.find_last_of(L'.');
    if (dot == std::wstring::npos) {
        return false;
    }
    const std::wstring ext = name.substr(dot);
    return std::any_of(std::begin(kPictureExtensions), std::end(kPictureExtensions),
                       [&](const wchar_t* known) { return lstrcmpiW(ext.c_str(), known) == 0; });
}

// A folder's pictures (not its subfolders'), in name order.
std::vector<std::wstring> FolderPictures(const std::wstring& folder) {
    std::vector<std::wstring> names;
    WIN32_FIND_DATAW found{};
    HANDLE search = FindFirstFileW((folder + L"\\*").c_str(), &found);
    if (search == INVALID_HANDLE_VALUE) {
        return names;
    }
    do {
        if ((found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) == 0 &&
            IsPictureName(found.cFileName)) {
            names.emplace_back(found.cFileName);
        }
    } while (FindNextFileW(search, &found));
    FindClose(search);
    std::sort(names.begin(), names.end(), [](const std::wstring& a, const std::wstring& b) {
        return lstrcmpiW(a.c_str(), b.c_str()) < 0;
    });
    for (std::wstring& name : names) {
        name = folder + L"\\" + name;
    }
    return names;
}

// The dropped paths, folders opened, each file once (names compared as Windows does).
std::vector<std::wstring> DroppedFiles(HDROP drop) {
    std::vector<std::wstring> files;
    std::set<std::wstring> seen;
    const UINT count = DragQueryFileW(drop, 0xFFFFFFFF, nullptr, 0);
    for (UINT i = 0; i < count; ++i) {
        std::wstring path(DragQueryFileW(drop, i, nullptr, 0) + 1, L'\0');
        path.resize(DragQueryFileW(drop, i, path.data(), UINT(path.size())));
        const DWORD attributes = GetFileAttributesW(path.c_str());
        const bool folder =
            attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
        for (std::wstring& file : folder ? FolderPictures(path) : std::vector<std::wstring>{path}) {
            std::wstring key = file;
            CharUpperW(key.data());
            if (seen.insert(key).second) {
                files.push_back(std::move(file));
            }
        }
    }
    return files;
}

}  // namespace

// Before which picture (0-based) something put at the paint-box point goes:
// the right half of a cell means after it; below the last one, the end.
int32_t TMainForm::InsertionIndex(int x, int y) const {
    const int columns = grid::Columns(ScrollBox1.PaintBoxWidth());
    const int column = std::clamp(x / grid::kCellWidth, 0, columns - 1);
    const int64_t row = std::max(0, y) / grid::kCellHeight;
    const bool after = x - column * grid::kCellWidth >= grid::kCellWidth / 2;
    const int64_t index = row * columns + column + (after ? 1 : 0);
    return int32_t(std::clamp<int64_t>(index, 0, Doc.Count()));
}

void TMainForm::FilesDropped(HDROP drop) {
    POINT at{};
    DragQueryPoint(drop, &at);
    const std::vector<std::wstring> files = DroppedFiles(drop);
    DragFinish(drop);
    if (Exporting()) {
        return;
    }
    MapWindowPoints(Wnd, ScrollBox1.Handle(), &at, 1);
    RECT box{};
    GetClientRect(ScrollBox1.Handle(), &box);
    const bool onGrid = PageControl1.ActivePageIndex() == kPicturesPage && PtInRect(&box, at);
    const int32_t before =
        onGrid ? InsertionIndex(at.x + ScrollBox1.HorzPosition(), at.y + ScrollBox1.VertPosition())
               : Doc.Count();
    AddPictureFiles(files, before);
}

void TMainForm::GridDragPress(int x, int y) {
    const int32_t index =
        grid::HitTest(x, y, Doc.Count(), grid::Columns(ScrollBox1.PaintBoxWidth()));
    DragFrom = index;
    DragStart = POINT{x, y};
    DraggingPicture = false;
}

void TMainForm::GridDragMove(int x, int y) {
    if (DragFrom < 0 || Exporting()) {
        return;
    }
    if (!DraggingPicture) {
        if (std::abs(x - DragStart.x) <= kDragThreshold &&
            std::abs(y - DragStart.y) <= kDragThreshold) {
            return;
        }
        DraggingPicture = true;
        SetCapture(ScrollBox1.Handle());
    }
    const int boxY = y - ScrollBox1.VertPosition();
    if (boxY < kEdgeBand) {
        ScrollBox1.SetVertPosition(ScrollBox1.VertPosition() - kEdgeStep);
    } else if (boxY > ScrollBox1.ClientHeight() - kEdgeBand) {
        ScrollBox1.SetVertPosition(ScrollBox1.VertPosition() + kEdgeStep);
    }
    const int32_t before = InsertionIndex(x, y);
    if (before != DropBefore) {
        InvalidateMark();
        DropBefore = before;
        InvalidateMark();
    }
}

void TMainForm::GridDragRelease() {
    const bool moved = DraggingPicture && DropBefore >= 0;
    const int32_t from = DragFrom;
    const int32_t before = DropBefore;
    InvalidateMark();
    DragFrom = -1;
    DropBefore = -1;
    DraggingPicture = false;
    if (GetCapture() == ScrollBox1.Handle()) {
        ReleaseCapture();
    }
    if (moved && from < Doc.Count()) {
        ShowChanged(History.Move({from}, before));
    }
}

// The mark's place: the left edge of the cell it stands before (or, at a
// row's end, the right edge of the row's last cell).
RECT TMainForm::MarkRect() const {
    const int columns = grid::Columns(ScrollBox1.PaintBoxWidth());
    const bool rowEnd = DropBefore > 0 && DropBefore % columns == 0;
    const grid::Point cell = grid::CellOrigin(rowEnd ? DropBefore - 1 : DropBefore, columns);
    const int x = rowEnd ? cell.X + grid::kCellWidth - kMarkWidth : std::max(0, cell.X - 1);
    const int left = x - ScrollBox1.HorzPosition();
    const int top = cell.Y - ScrollBox1.VertPosition();
    return RECT{left, top, left + kMarkWidth, top + grid::kCellHeight};
}

void TMainForm::InvalidateMark() {
    if (DropBefore >= 0) {
        const RECT mark = MarkRect();
        InvalidateRect(ScrollBox1.Handle(), &mark, FALSE);
    }
}

void TMainForm::DrawInsertionMark(HDC dc) const {
    if (DropBefore < 0) {
        return;
    }
    RECT mark = MarkRect();
    OffsetRect(&mark, ScrollBox1.HorzPosition(), ScrollBox1.VertPosition());
    winui::BrushHandle brush(CreateSolidBrush(kMarkColor));
    FillRect(dc, &mark, brush.Get());
}

}  // namespace pictavia
