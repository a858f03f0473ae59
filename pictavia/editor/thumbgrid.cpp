// The thumbnail grid: painting with thumbnails made off the window's thread,
// selection by mouse and keyboard, scrolling the selected cell into view, and
// pictures dragged to a new place with an insertion mark.

#include "editor/thumbgrid.h"

#include <commctrl.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

#include "display/dibpaint.h"
#include "document/gridgeometry.h"
#include "document/resample.h"
#include "editor/pathtext.h"
#include "editor/thumbmaker.h"
#include "winui/ansitext.h"
#include "winui/window.h"
#include "winui/handles.h"
#include "winui/windowproc.h"

namespace pictavia {
namespace {

constexpr COLORREF kFrameLight = 0xFFFFFF;
constexpr COLORREF kFrameShadow = 0x808080;
constexpr COLORREF kSelectedCell = 0xFF0000;  // blue
constexpr COLORREF kCell = 0xC0C0C0;          // silver
constexpr int kDragThreshold = 4;  // pixels the pointer moves before a press becomes a drag
constexpr int kEdgeBand = 16;      // near the box's top or bottom a drag scrolls
constexpr int kEdgeStep = 20;
constexpr int kMarkWidth = 3;
constexpr COLORREF kMarkColor = 0x000000;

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

// A cell's tip: the whole caption (line breaks kept) above the file's path.
std::string CellTipText(const TPictureEntry& entry) {
    std::string text;
    for (const char* c = entry.Caption; c != nullptr && *c != '\0'; ++c) {
        if (*c != '\r') {
            text += *c;
        }
    }
    return text.empty() ? entry.FileName : text + "\n" + entry.FileName;
}

}  // namespace

TThumbGrid::TThumbGrid(TSlideshow& doc, winui::TMailbox& mailbox) : Doc(doc), Mailbox(mailbox) {}

TThumbGrid::~TThumbGrid() = default;

void TThumbGrid::Create(HWND page, int boxId, int keyId, HFONT font) {
    Font = font;
    Maker =
        std::make_unique<TThumbnailMaker>([this] { Mailbox.Post([this] { ThumbnailsMade(); }); });
    // The hidden field that takes the keyboard for the grid lies behind the scroll box.
    KeyEdit = winui::CreateControl("EDIT", "", WS_TABSTOP | ES_READONLY, page, keyId, font);
    ScrollBox.Create(page, boxId, COLOR_APPWORKSPACE, true);
    ScrollBox.OnPaint = [this](HDC dc, const RECT& visible) { Paint(dc, visible); };
    ScrollBox.OnMouse = [this](UINT msg, int x, int y) { Mouse(msg, x, y); };
    winui::Subclass<&TThumbGrid::KeyEditMessage>(KeyEdit, this);
    CellTip.Create(ScrollBox.Handle());
}

void TThumbGrid::SetBounds(int x, int y, int width, int height) {
    ScrollBox.SetBounds(x, y, width, height);
    // No size at all: neither its box nor its caret can show over the grid.
    winui::SetBounds(KeyEdit, x + 4, y + 4, 0, 0);
    SetWindowPos(KeyEdit, HWND_BOTTOM, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
}

void TThumbGrid::UseDpi(int, HFONT font) {
    Font = font;
    InvalidateCells();
}

void TThumbGrid::StopThumbnails() {
    Maker.reset();
}

void TThumbGrid::Mouse(UINT msg, int x, int y) {
    if (msg == WM_LBUTTONDOWN || msg == WM_RBUTTONDOWN) {
        const bool kept = Press(x, y, true);
        if (msg == WM_LBUTTONDOWN) {
            ChooseOneOnRelease = kept;
            DragPress(x, y);
        }
    } else if (msg == WM_MBUTTONDOWN) {
        MouseDown(x, y);
    } else if (msg == WM_MOUSEMOVE) {
        DragMove(x, y);
        PointAt(x, y);
    } else if (msg == WM_LBUTTONUP) {
        const bool dragged = DraggingPicture;
        DragRelease();
        if (ChooseOneOnRelease && !dragged) {
            ChooseSelectedOnly();
            Repaint();
        }
        ChooseOneOnRelease = false;
    } else if (msg == WM_RBUTTONUP && Doc.HasSelection()) {
        POINT screen{x - ScrollBox.HorzPosition(), y - ScrollBox.VertPosition()};
        ClientToScreen(ScrollBox.Handle(), &screen);
        if (OnContextMenu) {
            OnContextMenu(screen);
        }
    } else if (msg == WM_LBUTTONDBLCLK) {
        MouseDown(x, y);
        // Below the last row the scroll box shows, but the paint box ends.
        if (x < ScrollBox.PaintBoxWidth() && y < ScrollBox.PaintBoxHeight() && OnOpen) {
            OnOpen();
        }
    }
}

bool TThumbGrid::KeyEditMessage(HWND, UINT msg, WPARAM wp, LPARAM lp, LRESULT& result) {
    switch (msg) {
        case WM_GETDLGCODE: {
            // Arrows and Enter stay here; Esc and Tab go on to the window.
            const auto* key = reinterpret_cast<const MSG*>(lp);
            const bool enter =
                key != nullptr && key->message == WM_KEYDOWN && key->wParam == VK_RETURN;
            result = DLGC_WANTARROWS | (enter ? DLGC_WANTMESSAGE : 0);
            return true;
        }
        case WM_KEYDOWN:
            KeyDown(wp);
            return true;
        case WM_CHAR:
            return true;  // a read-only field: no beep for Enter
        case WM_SETFOCUS:
        case WM_KILLFOCUS:
            ScrollBox.Repaint();  // the selected cell's focus mark comes or goes
            return false;
        case WM_NCDESTROY:
            KeyEdit = nullptr;
            return false;
        default:
            return false;
    }
}

void TThumbGrid::TakeKeyboard() {
    SetFocus(KeyEdit);
}

bool TThumbGrid::HasKeyboard() const {
    return KeyEdit != nullptr && GetFocus() == KeyEdit;
}

void TThumbGrid::ForgetUnreadable() {
    UnreadablePictures.clear();
}

// The pointer over the paint box: the tip follows the cell under it, while no picture is dragged.
void TThumbGrid::PointAt(int x, int y) {
    const int32_t index = DraggingPicture ? -1 : grid::HitTest(x, y, Doc.Count(), Columns());
    if (index < 0) {
        CellTip.Point(RECT{}, "");
        return;
    }
    const grid::Point cell = grid::CellOrigin(index, Columns());
    const int left = cell.X - ScrollBox.HorzPosition();
    const int top = cell.Y - ScrollBox.VertPosition();
    CellTip.Point(RECT{left + 2, top + 2, left + grid::kCellWidth - 2, top + grid::kCellHeight - 2},
                  CellTipText(*Doc.Entry(index)));
}

int TThumbGrid::Columns() const {
    return grid::Columns(ScrollBox.PaintBoxWidth());
}

void TThumbGrid::UpdatePaintBoxSize() {
    const int columns = grid::Columns(ScrollBox.ClientWidth());
    ScrollBox.SetPaintBoxSize(ScrollBox.ClientWidth(), grid::PaintBoxHeight(Doc.Count(), columns));
}

void TThumbGrid::Repaint() {
    UpdatePaintBoxSize();
    ScrollBox.Repaint();
}

void TThumbGrid::InvalidateCells() {
    InvalidateRect(ScrollBox.Handle(), nullptr, FALSE);
}

// Every cell that can be seen is asked a thumbnail for (a wish list replaces
// the last), but only the cells in the part to be painted (visible, in
// paint-box coordinates) are drawn: a moving insertion mark redraws one or two.
void TThumbGrid::Paint(HDC dc, const RECT& visible) {
    UpdatePaintBoxSize();
    const int columns = Columns();
    const int position = ScrollBox.VertPosition();
    const int clientHeight = ScrollBox.ClientHeight();
    std::vector<ThumbnailWish> wanted;
    // Only the rows that can be visible are visited at all.
    const int32_t first = std::max(0, (position - grid::kCellHeight) / grid::kCellHeight) * columns;
    for (int32_t i = first; i < Doc.Count(); ++i) {
        const grid::Point cell = grid::CellOrigin(i, columns);
        if (cell.Y > position + clientHeight) {
            break;
        }
        if (!grid::CellMayBeVisible(cell.Y, position, clientHeight)) {
            continue;
        }
        const TPictureEntry& entry = *Doc.Entry(i);
        if (WaitsForThumbnail(entry)) {
            wanted.push_back({entry.FileName, entry.Turn});
        }
        const RECT area{cell.X, cell.Y, cell.X + grid::kCellWidth, cell.Y + grid::kCellHeight};
        RECT overlap{};
        if (IntersectRect(&overlap, &area, &visible)) {
            DrawCell(dc, i);
        }
    }
    DrawInsertionMark(dc);
    if (Maker != nullptr) {
        Maker->Request(wanted);
    }
    if (OnShown) {
        OnShown();
    }
}

bool TThumbGrid::WaitsForThumbnail(const TPictureEntry& entry) const {
    return entry.Thumbnail.Bits == nullptr && UnreadablePictures.count(entry.FileName) == 0;
}

void TThumbGrid::DrawCell(HDC dc, int32_t index) {
    const grid::Point cell = grid::CellOrigin(index, Columns());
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
    const COLORREF background = IsChosen(index) ? kSelectedCell : kCell;
    winui::BrushHandle brush(CreateSolidBrush(background));
    FillCellBackground(dc, x, y, px, py, size, brush.Get());
    if (ready) {
        PaintDib(dc, px, py, size.Width, size.Height, thumbnail, 0, 0, DibWidth(thumbnail),
                 DibHeight(thumbnail), true, SRCCOPY, true, nullptr);
    } else if (UnreadablePictures.count(entry.FileName) != 0) {
        FillSquare(dc, px, py, kUnreadable);
    } else {
        FillSquare(dc, px, py, kPlaceholder);
    }
    const bool captioned = entry.Caption != nullptr && entry.Caption[0] != '\0';
    RECT nameArea{x + 3, y + 90, captioned ? x + kCaptionMarkPlace.left - 1 : x + 87, y + 110};
    winui::SelectIn font(dc, Font);
    SetBkMode(dc, OPAQUE);
    SetBkColor(dc, background);
    SetTextColor(dc, GetSysColor(COLOR_WINDOWTEXT));
    const std::string name = FileNameOf(entry.FileName);
    DrawTextW(dc, winui::WideText(name).c_str(), -1, &nameArea,
              DT_LEFT | DT_TOP | DT_SINGLELINE | DT_NOPREFIX);
    if (captioned) {
        const RECT mark{x + kCaptionMarkPlace.left, y + kCaptionMarkPlace.top,
                        x + kCaptionMarkPlace.right, y + kCaptionMarkPlace.bottom};
        winui::BrushHandle markBrush(CreateSolidBrush(kCaptionMark));
        FillRect(dc, &mark, markBrush.Get());
    }
    if (index + 1 == Doc.SelectedPic && HasKeyboard()) {
        // The grid has the keyboard: the usual dotted mark, on the cell's outer ring.
        const RECT mark{x + 3, y + 3, x + 87, y + 107};
        DrawFocusRect(dc, &mark);
    }
}

void TThumbGrid::ThumbnailsMade() {
    if (Maker == nullptr) {
        return;
    }
    for (MadeThumbnail& made : Maker->Take()) {
        if (!made.Dib.HasPicture()) {
            UnreadablePictures.insert(made.Wish.FileName);
        } else {
            GiveThumbnail(made.Wish, std::move(made.Dib));
        }
    }
    InvalidateCells();
}

// Every entry of the file, turned as it was made, that still lacks a thumbnail
// gets one: the first the made one, the others copies, so that each entry owns its own.
void TThumbGrid::GiveThumbnail(const ThumbnailWish& made, bildkit::DibOwner thumbnail) {
    for (int32_t i = 0; i < Doc.Count() && thumbnail.HasPicture(); ++i) {
        TPictureEntry& entry = *Doc.Entry(i);
        if (entry.Thumbnail.Bits == nullptr && made.FileName == entry.FileName &&
            made.Turn == entry.Turn) {
            bildkit::DibOwner next = CopyPicture(thumbnail.Get());
            entry.Thumbnail = thumbnail.Release();  // the document frees it with its entry
            thumbnail = std::move(next);
        }
    }
}

void TThumbGrid::ScrollSelectedIntoView() {
    UpdatePaintBoxSize();
    ScrollBox.SetVertPosition(grid::ScrollPositionFor(
        Doc.SelectedPic - 1, Columns(), ScrollBox.VertPosition(), ScrollBox.ClientHeight()));
}

void TThumbGrid::ScrollBy(int pixels) {
    ScrollBox.SetVertPosition(ScrollBox.VertPosition() + pixels);
}

void TThumbGrid::MouseDown(int x, int y) {
    Press(x, y, false);
}

bool TThumbGrid::Press(int x, int y, bool keep) {
    TakeKeyboard();
    const int32_t index = grid::HitTest(x, y, Doc.Count(), Columns());
    if (index < 0) {
        return false;
    }
    int32_t selected = index;
    bool kept = false;
    if (GetKeyState(VK_SHIFT) < 0) {
        if (Anchor < 0 || Anchor >= Doc.Count()) {
            Anchor = Doc.HasSelection() ? Doc.SelectedPic - 1 : index;
        }
        ChooseRange(Anchor, index);
    } else if (GetKeyState(VK_CONTROL) < 0) {
        selected = ToggleChosen(index);
    } else if (keep && !Marked.empty() && IsChosen(index)) {
        kept = true;
    } else {
        Marked.clear();
        Anchor = index;
    }
    Selected(selected);
    return kept;
}

// The selected picture becomes index (0-based): the owner hears of it, the grid follows.
void TThumbGrid::Selected(int32_t index) {
    Doc.SelectedPic = index + 1;
    if (OnSelectionChanged) {
        OnSelectionChanged();
    }
    ScrollSelectedIntoView();
    Repaint();
}

bool TThumbGrid::IsChosen(int32_t index) const {
    return Marked.empty() ? index + 1 == Doc.SelectedPic : Marked.count(index) != 0;
}

std::vector<int32_t> TThumbGrid::Chosen() const {
    std::vector<int32_t> chosen;
    for (int32_t index : Marked) {
        if (index < Doc.Count()) {
            chosen.push_back(index);
        }
    }
    if (chosen.empty() && Doc.HasSelection()) {
        chosen.push_back(Doc.SelectedPic - 1);
    }
    return chosen;
}

void TThumbGrid::ChooseSelectedOnly() {
    Marked.clear();
    Anchor = Doc.SelectedPic - 1;
}

void TThumbGrid::Choose(const std::vector<int32_t>& pictures) {
    Marked.clear();
    for (int32_t index : pictures) {
        if (index >= 0 && index < Doc.Count()) {
            Marked.insert(index);
            if (Marked.size() == 1) {
                Doc.SelectedPic = index + 1;
            }
        }
    }
    if (Marked.size() == 1) {
        Marked.clear();
    }
    Anchor = Doc.SelectedPic - 1;
}

void TThumbGrid::ChooseAll() {
    if (Doc.Count() == 0) {
        return;
    }
    ChooseRange(0, Doc.Count() - 1);
    if (!Doc.HasSelection()) {
        Selected(0);
    }
    Repaint();
}

void TThumbGrid::ChooseRange(int32_t from, int32_t to) {
    Marked.clear();
    for (int32_t index = std::min(from, to); index <= std::max(from, to); ++index) {
        Marked.insert(index);
    }
    if (Marked.size() == 1) {
        Marked.clear();
    }
}

int32_t TThumbGrid::ToggleChosen(int32_t index) {
    if (Marked.empty() && Doc.HasSelection()) {
        Marked.insert(Doc.SelectedPic - 1);
    }
    Anchor = index;
    if (Marked.insert(index).second || Marked.size() == 1) {
        return index;  // newly chosen, or the only one: it stays
    }
    Marked.erase(index);
    // The keyboard goes to the next chosen picture, or the last one.
    const auto next = Marked.lower_bound(index);
    const int32_t selected = next != Marked.end() ? *next : *Marked.rbegin();
    if (Marked.size() == 1) {
        Marked.clear();
    }
    return selected;
}

void TThumbGrid::KeyDown(WPARAM key) {
    const int32_t columns = Columns();
    const int32_t selected = Doc.SelectedPic;
    const int32_t pageRows = std::max(1, ScrollBox.ClientHeight() / grid::kCellHeight);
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
            if (OnDeleteKey) {
                OnDeleteKey();
            }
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
            if (Doc.HasSelection() && OnOpen) {
                OnOpen();
            }
            return;
        default:
            return;
    }
    // Shift extends the chosen pictures from the anchor; a plain key chooses one.
    if (GetKeyState(VK_SHIFT) < 0 && target >= 1) {
        if (Anchor < 0 || Anchor >= Doc.Count()) {
            Anchor = selected - 1;
        }
        ChooseRange(Anchor, target - 1);
    } else {
        Marked.clear();
        Anchor = target - 1;
    }
    if (target != selected) {
        Doc.SelectedPic = target;
        if (OnSelectionChanged) {
            OnSelectionChanged();
        }
    }
    ScrollSelectedIntoView();
    Repaint();
}

// Before which picture (0-based) something put at the paint-box point goes:
// the right half of a cell means after it; below the last one, the end.
int32_t TThumbGrid::InsertionIndex(int x, int y) const {
    const int columns = Columns();
    const int column = std::clamp(x / grid::kCellWidth, 0, columns - 1);
    const int64_t row = std::max(0, y) / grid::kCellHeight;
    const bool after = x - column * grid::kCellWidth >= grid::kCellWidth / 2;
    const int64_t index = row * columns + column + (after ? 1 : 0);
    return int32_t(std::clamp<int64_t>(index, 0, Doc.Count()));
}

int32_t TThumbGrid::DropIndexAt(HWND from, POINT at) const {
    MapWindowPoints(from, ScrollBox.Handle(), &at, 1);
    RECT box{};
    GetClientRect(ScrollBox.Handle(), &box);
    if (!IsWindowVisible(ScrollBox.Handle()) || !PtInRect(&box, at)) {
        return -1;
    }
    return InsertionIndex(at.x + ScrollBox.HorzPosition(), at.y + ScrollBox.VertPosition());
}

void TThumbGrid::DragPress(int x, int y) {
    const int32_t index = grid::HitTest(x, y, Doc.Count(), Columns());
    DragFrom = index;
    DragStart = POINT{x, y};
    DraggingPicture = false;
}

void TThumbGrid::DragMove(int x, int y) {
    if (DragFrom < 0 || (CanReorder && !CanReorder())) {
        return;
    }
    if (!DraggingPicture) {
        if (std::abs(x - DragStart.x) <= kDragThreshold &&
            std::abs(y - DragStart.y) <= kDragThreshold) {
            return;
        }
        DraggingPicture = true;
        SetCapture(ScrollBox.Handle());
    }
    const int boxY = y - ScrollBox.VertPosition();
    if (boxY < kEdgeBand) {
        ScrollBox.SetVertPosition(ScrollBox.VertPosition() - kEdgeStep);
    } else if (boxY > ScrollBox.ClientHeight() - kEdgeBand) {
        ScrollBox.SetVertPosition(ScrollBox.VertPosition() + kEdgeStep);
    }
    const int32_t before = InsertionIndex(x, y);
    if (before != DropBefore) {
        InvalidateMark();
        DropBefore = before;
        InvalidateMark();
    }
}

void TThumbGrid::DragRelease() {
    const bool moved = DraggingPicture && DropBefore >= 0;
    const int32_t from = DragFrom;
    const int32_t before = DropBefore;
    InvalidateMark();
    DragFrom = -1;
    DropBefore = -1;
    DraggingPicture = false;
    if (GetCapture() == ScrollBox.Handle()) {
        ReleaseCapture();
    }
    if (moved && from < Doc.Count() && OnReorder) {
        OnReorder(IsChosen(from) ? Chosen() : std::vector<int32_t>{from}, before);
    }
}

// The mark's place: the left edge of the cell it stands before (or, at a
// row's end, the right edge of the row's last cell).
RECT TThumbGrid::MarkRect() const {
    const int columns = Columns();
    const bool rowEnd = DropBefore > 0 && DropBefore % columns == 0;
    const grid::Point cell = grid::CellOrigin(rowEnd ? DropBefore - 1 : DropBefore, columns);
    const int x = rowEnd ? cell.X + grid::kCellWidth - kMarkWidth : std::max(0, cell.X - 1);
    const int left = x - ScrollBox.HorzPosition();
    const int top = cell.Y - ScrollBox.VertPosition();
    return RECT{left, top, left + kMarkWidth, top + grid::kCellHeight};
}

void TThumbGrid::InvalidateMark() {
    if (DropBefore >= 0) {
        const RECT mark = MarkRect();
        InvalidateRect(ScrollBox.Handle(), &mark, FALSE);
    }
}

void TThumbGrid::DrawInsertionMark(HDC dc) const {
    if (DropBefore < 0) {
        return;
    }
    RECT mark = MarkRect();
    OffsetRect(&mark, ScrollBox.HorzPosition(), ScrollBox.VertPosition());
    winui::BrushHandle brush(CreateSolidBrush(kMarkColor));
    FillRect(dc, &mark, brush.Get());
}

}  // namespace pictavia
