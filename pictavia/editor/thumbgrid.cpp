// The thumbnail grid of the "Pictures" page: painting with lazily made
// thumbnails, selection by mouse and keyboard, the wheel, and scrolling the
// selected cell into view.

#include <string>
#include <utility>

#include "display/dibpaint.h"
#include "display/ViewPicFUnit.h"
#include "editor/gridgeometry.h"
#include "editor/MainUnit.h"
#include "editor/pathtext.h"
#include "editor/resample.h"

namespace pictavia {
namespace {

constexpr COLORREF kFrameLight = 0xFFFFFF;
constexpr COLORREF kFrameShadow = 0x808080;
constexpr COLORREF kSelectedCell = 0xFF0000;  // blue
constexpr COLORREF kCell = 0xC0C0C0;          // silver
constexpr int kWheelStep = 20;

// The picture a cell shows: the cached thumbnail, or one made now. Temporary
// pictures (a placeholder, or a full picture that could not be resampled) are
// freed after drawing and tried again at the next paint.
struct CellPicture {
    TDib Dib{};                   // what the cell draws
    bildkit::DibOwner Temporary;  // holds Dib when it is not the cached thumbnail
};

CellPicture PictureForCell(TPictureEntry& entry, HWND owner) {
    CellPicture cell;
    if (entry.Thumbnail.Bits != nullptr) {
        cell.Dib = entry.Thumbnail;
        return cell;
    }
    bildkit::DibOwner full;
    OpenDib(full.Out(), entry.FileName, -1, owner);
    if (!full.HasPicture()) {
        newdib(cell.Temporary.Out(), grid::kPictureSide, grid::kPictureSide, 24, nullptr, 0);
        cell.Dib = cell.Temporary.Get();
        return cell;
    }
    const ThumbSize size = ThumbnailSize(DibWidth(full.Get()), DibHeight(full.Get()));
    const TDib thumbnail = Resize(full.Get(), size.Width, size.Height);
    if (thumbnail.Bits != nullptr) {
        entry.Thumbnail = thumbnail;  // the document frees it with its entry
        cell.Dib = thumbnail;
    } else {
        cell.Temporary = std::move(full);
        cell.Dib = cell.Temporary.Get();
    }
    return cell;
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
void FillCellBackground(HDC dc, int x, int y, int px, int py, ThumbSize size, HBRUSH brush) {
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
}

void TMainForm::PaintBox1Paint(HDC dc, const RECT& visible) {
    UpdatePaintBoxSize();
    const int columns = grid::Columns(ScrollBox1.PaintBoxWidth());
    const int position = ScrollBox1.VertPosition();
    const int clientHeight = ScrollBox1.ClientHeight();
    // Only the rows that can be visible are visited at all.
    const int32_t first = std::max(0, (position - grid::kCellHeight) / grid::kCellHeight) * columns;
    for (int32_t i = first; i < Doc.Count(); ++i) {
        const grid::Point cell = grid::CellOrigin(i, columns);
        if (cell.Y > position + clientHeight) {
            break;
        }
        if (grid::CellMayBeVisible(cell.Y, position, clientHeight)) {
            DrawCell(dc, i);
        }
    }
    UpdateSelectionTexts();
    (void)visible;
}

void TMainForm::DrawCell(HDC dc, int32_t index) {
    const grid::Point cell = grid::CellOrigin(index, grid::Columns(ScrollBox1.PaintBoxWidth()));
    const int x = cell.X;
    const int y = cell.Y;
    TPictureEntry& entry = *Doc.Entry(index);
    CellPicture picture = PictureForCell(entry, Wnd);
    const ThumbSize size = ThumbnailSize(DibWidth(picture.Dib), DibHeight(picture.Dib));
    const int px = x + 5 + (grid::kPictureSide - size.Width) / 2;
    const int py = y + 5 + (grid::kPictureSide - size.Height) / 2;
    DrawFrame(dc, x, y);
    const COLORREF background = index + 1 == Doc.SelectedPic ? kSelectedCell : kCell;
    winui::BrushHandle brush(CreateSolidBrush(background));
    FillCellBackground(dc, x, y, px, py, size, brush.Get());
    PaintDib(dc, px, py, size.Width, size.Height, picture.Dib, 0, 0, DibWidth(picture.Dib),
             DibHeight(picture.Dib), true, SRCCOPY, true, nullptr);
    RECT nameArea{x + 3, y + 90, x + 87, y + 110};
    winui::SelectIn font(dc, Font.Get());
    SetBkMode(dc, OPAQUE);
    SetBkColor(dc, background);
    SetTextColor(dc, GetSysColor(COLOR_WINDOWTEXT));
    const std::string name = FileNameOf(entry.FileName);
    DrawTextA(dc, name.c_str(), -1, &nameArea, DT_LEFT | DT_TOP | DT_SINGLELINE | DT_NOPREFIX);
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
    int32_t target = selected;
    switch (key) {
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
