// The thumbnail grid of the "Pictures" page: painting with thumbnails made off
// the window's thread, selection by mouse and keyboard, the wheel, and
// scrolling the selected cell into view.

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "display/dibpaint.h"
#include "display/ViewPicFUnit.h"
#include "document/gridgeometry.h"
#include "editor/MainUnit.h"
#include "editor/pathtext.h"
#include "document/resample.h"
#include "editor/thumbmaker.h"

namespace pictavia {
namespace {

constexpr COLORREF kFrameLight = 0xFFFFFF;
constexpr COLORREF kFrameShadow = 0x808080;
constexpr COLORREF kSelectedCell = 0xFF0000;  // blue
constexpr COLORREF kCell = 0xC0C0C0;          // silver
constexpr int kWheelStep = 20;

// Where the picture goes while its thumbnail is being made: a light square;
// for a file that gave none: black, as a blank picture of that size shows.
constexpr COLORREF kPlaceholder = 0xE0E0E0;
constexpr COLORREF kUnreadable = 0x000000;
// A picture with a caption carries this mark at the right of its name.
constexpr COLORREF kCaptionMark = 0x00A5FF;         // orange
constexpr RECT kCaptionMarkPlace{78, 94, 86, 102};  // in the cell

void FillSquare(HDC dc, int x, int y, COLORREF color) {
    const RECT square{x, y, x + grid::kPictureSide, y + grid::kPictureSide};
    winui::BrushHandle brush(CreateSolidBrush(color));
    FillRect(dc, &square, brush.Get());
}

void DrawFrame(HDC dc, int x, int y) {
    winui::PenHandle light(CreatePen(PS_SOLID, 1, kFrameLight));
    winui::PenHandle shadow(CreatePen(PS_SOLID, 1, kFrameShadow));
    HGDIOBJ previous = SelectObject(dc, light.Get());
    MoveToEx(dc, x + 2, y + 2, nullptr);
    LineTo(dc, x + 88, y + 2);
    SelectObject(dc, shadow.Get());
    LineTo(dc, x + 88, y + 108);
    LineTo(dc, x + 2, y + 108);
    SelectObject(dc, light.Get());
    LineTo(dc, x + 2, y + 2);
    SelectObject(dc, previous);
}

// The cell's background around the picture, as four rectangles.
void FillCellBackground(HDC dc, int x, int y, int px, int py, PictureSize size, HBRUSH brush) {
    const RECT parts[] = {
        {x + 3, y + 3, px, y + 107},
        {x + 3, y + 3, x + 87, py},
        {x + 3, py + size.Height, x + 87, y + 107},
        {px + size.Width, y + 3, x + 87, y + 107},
    };
    for (const RECT& part : parts) {
        FillRect(dc, &part, brush);
    }
}

}  // namespace

void TMainForm::UpdatePaintBoxSize() {
    const int columns = grid::Columns(ScrollBox1.ClientWidth());
    ScrollBox1.SetPaintBoxSize(ScrollBox1.ClientWidth(),
                               grid::PaintBoxHeight(Doc.Count(), columns));
}

void TMainForm::RepaintGrid() {
    UpdatePaintBoxSize();
    ScrollBox1.Repaint();
    // The page may be hidden, so the texts cannot wait for the paint.
    UpdateSelectionTexts();
}

void TMainForm::PaintBox1Paint(HDC dc, const RECT& visible) {
    UpdatePaintBoxSize();
    const int columns = grid::Columns(ScrollBox1.PaintBoxWidth());
    const int position = ScrollBox1.VertPosition();
    const int clientHeight = ScrollBox1.ClientHeight();
    std::vector<std::string> wanted;
    // Only the rows that can be visible are visited at all.
    const int32_t first = std::max(0, (position - grid::kCellHeight) / grid::kCellHeight) * columns;
    for (int32_t i = first; i < Doc.Count(); ++i) {
        const grid::Point cell = grid::CellOrigin(i, columns);
        if (cell.Y > position + clientHeight) {
            break;
        }
        if (grid::CellMayBeVisible(cell.Y, position, clientHeight)) {
            DrawCell(dc, i, wanted);
        }
    }
    DrawInsertionMark(dc);
    if (Thumbnails != nullptr) {
        Thumbnails->Request(wanted);
    }
    UpdateSelectionTexts();
    (void)visible;
}

void TMainForm::DrawCell(HDC dc, int32_t index, std::vector<std::string>& wanted) {
    const grid::Point cell = grid::CellOrigin(index, grid::Columns(ScrollBox1.PaintBoxWidth()));
    const int x = cell.X;
    const int y = cell.Y;
    const TPictureEntry& entry = *Doc.Entry(index);
    const TDib& thumbnail = entry.Thumbnail;
    const bool ready = thumbnail.Bits != nullptr;
    const PictureSize size = ready ? ThumbnailSize(DibWidth(thumbnail), DibHeight(thumbnail))
                                   : PictureSize{grid::kPictureSide, grid::kPictureSide};
    const int px = x + 5 + (grid::kPictureSide - size.Width) / 2;
    const int py = y + 5 + (grid::kPictureSide - size.Height) / 2;
    DrawFrame(dc, x, y);
    const COLORREF background = index + 1 == Doc.SelectedPic ? kSelectedCell : kCell;
    winui::BrushHandle brush(CreateSolidBrush(background));
    FillCellBackground(dc, x, y, px, py, size, brush.Get());
    if (ready) {
        PaintDib(dc, px, py, size.Width, size.Height, thumbnail, 0, 0, DibWidth(thumbnail),
                 DibHeight(thumbnail), true, SRCCOPY, true, nullptr);
    } else if (UnreadablePictures.count(entry.FileName) != 0) {
        FillSquare(dc, px, py, kUnreadable);
    } else {
        FillSquare(dc, px, py, kPlaceholder);
        wanted.emplace_back(entry.FileName);
    }
    const bool captioned = entry.Caption != nullptr && entry.Caption[0] != '\0';
    RECT nameArea{x + 3, y + 90, captioned ? x + kCaptionMarkPlace.left - 1 : x + 87, y + 110};
    winui::SelectIn font(dc, Font.Get());
    SetBkMode(dc, OPAQUE);
    SetBkColor(dc, background);
    SetTextColor(dc, GetSysColor(COLOR_WINDOWTEXT));
    const std::string name = FileNameOf(entry.FileName);
    DrawTextA(dc, name.c_str(), -1, &nameArea, DT_LEFT | DT_TOP | DT_SINGLELINE | DT_NOPREFIX);
    if (captioned) {
        const RECT mark{x + kCaptionMarkPlace.left, y + kCaptionMarkPlace.top,
                        x + kCaptionMarkPlace.right, y + kCaptionMarkPlace.bottom};
        winui::BrushHandle markBrush(CreateSolidBrush(kCaptionMark));
        FillRect(dc, &mark, markBrush.Get());
    }
    if (index + 1 == Doc.SelectedPic && KeyEdit != nullptr && GetFocus() == KeyEdit) {
        // The grid has the keyboard: the usual dotted mark, on the cell's outer ring.
        const RECT mark{x + 3, y + 3, x + 87, y + 107};
        DrawFocusRect(dc, &mark);
    }
}

void TMainForm::ThumbnailsMade() {
    if (Thumbnails == nullptr) {
        return;
    }
    for (MadeThumbnail& made : Thumbnails->Take()) {
        if (!made.Dib.HasPicture()) {
            UnreadablePictures.insert(made.FileName);
        } else {
            GiveThumbnail(made.FileName, std::move(made.Dib));
        }
    }
    InvalidateRect(ScrollBox1.Handle(), nullptr, FALSE);
}

// Every entry of the file that still lacks a thumbnail gets one: the first the
// made one, the others copies, so that each entry owns its own.
void TMainForm::GiveThumbnail(const std::string& fileName, bildkit::DibOwner thumbnail) {
    for (int32_t i = 0; i < Doc.Count() && thumbnail.HasPicture(); ++i) {
        TPictureEntry& entry = *Doc.Entry(i);
        if (entry.Thumbnail.Bits == nullptr && fileName == entry.FileName) {
            bildkit::DibOwner next = CopyPicture(thumbnail.Get());
            entry.Thumbnail = thumbnail.Release();  // the document frees it with its entry
            thumbnail = std::move(next);
        }
    }
}

void TMainForm::UpdateSelectionTexts() {
    if (Doc.HasSelection()) {
        TPictureEntry* entry = Doc.Entry(Doc.SelectedPic - 1);
        StatusBar1.SetPanelText(0, "Thumbnail: " + std::to_string(Doc.SelectedPic) + " of " +
                                       std::to_string(Doc.Count()));
        SetWindowTextA(Label1, entry->FileName);
    } else {
        StatusBar1.SetPanelText(0, "Picture: none   ");
        SetWindowTextA(Label1, "");
    }
}

void TMainForm::ScrollImageInView() {
    UpdatePaintBoxSize();
    const int columns = grid::Columns(ScrollBox1.PaintBoxWidth());
    ScrollBox1.SetVertPosition(grid::ScrollPositionFor(
        Doc.SelectedPic - 1, columns, ScrollBox1.VertPosition(), ScrollBox1.ClientHeight()));
}

void TMainForm::PaintBox1MouseDown(int x, int y) {
    SetFocus(KeyEdit);
    const int columns = grid::Columns(ScrollBox1.PaintBoxWidth());
    const int32_t index = grid::HitTest(x, y, Doc.Count(), columns);
    if (index < 0) {
        return;
    }
    Doc.SelectedPic = index + 1;
    adibchanged();
    ScrollImageInView();
    RepaintGrid();
}

void TMainForm::PaintBox1DblClick() {
    if (ViewPicForm != nullptr) {
        ViewPicForm->PaintBox1DblClick(Doc, Wnd);
    }
}

void TMainForm::KeyEditKeyDown(WPARAM key) {
    const int32_t columns = grid::Columns(ScrollBox1.PaintBoxWidth());
    const int32_t selected = Doc.SelectedPic;
    const int32_t pageRows = std::max(1, ScrollBox1.ClientHeight() / grid::kCellHeight);
    int32_t target = selected;
    switch (key) {
        case VK_HOME:
            target = Doc.Count() >= 1 ? 1 : selected;
            break;
        case VK_END:
            target = Doc.Count() >= 1 ? Doc.Count() : selected;
            break;
        case VK_PRIOR:
            target = grid::PageUpTarget(selected, columns, pageRows);
            break;
        case VK_NEXT:
            target = grid::PageDownTarget(selected, columns, pageRows, Doc.Count());
            break;
        case VK_DELETE:
            RunCommand(IdDelFotoBtn);
            return;
        case VK_UP:
            target = selected - columns >= 1 ? selected - columns : selected;
            break;
        case VK_DOWN:
            target = int64_t(selected) + columns <= Doc.Count() ? selected + columns : selected;
            break;
        case VK_LEFT:
            target = selected >= 2 ? selected - 1 : selected;
            break;
        case VK_RIGHT:
            target = int64_t(selected) + 1 <= Doc.Count() ? selected + 1 : selected;
            break;
        case VK_RETURN:
            if (Doc.HasSelection()) {
                PaintBox1DblClick();
            }
            return;
        default:
            return;
    }
    if (target != selected) {
        Doc.SelectedPic = target;
        adibchanged();
    }
    ScrollImageInView();
    RepaintGrid();
}

void TMainForm::FormMouseWheelDown() {
    ScrollBox1.SetVertPosition(ScrollBox1.VertPosition() + kWheelStep);
}

void TMainForm::FormMouseWheelUp() {
    ScrollBox1.SetVertPosition(ScrollBox1.VertPosition() - kWheelStep);
}

}  // namespace pictavia
