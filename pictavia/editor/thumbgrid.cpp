// The thumbnail grid: painting with thumbnails made off the window's thread,
// selection by mouse and keyboard, scrolling the selected cell into view, and
// pictures dragged to a new place with an insertion mark.

#include "editor/thumbgrid.h"

#include <commctrl.h>

#include <algorithm>
#include <cstdlib>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "display/dibpaint.h"
#include "document/gridgeometry.h"
#include "document/resample.h"
#include "editor/pathtext.h"
#include "editor/thumbmaker.h"
#include "winui/ansitext.h"
#include "winui/dpi.h"
#include "winui/window.h"
#include "winui/handles.h"
#include "winui/windowproc.h"

namespace pictavia {
namespace {

constexpr COLORREF kFrameLight = 0xFFFFFF;
constexpr COLORREF kFrameShadow = 0x808080;
constexpr COLORREF kSelectedCell = 0xFF0000;  // blue
constexpr COLORREF kCell = 0xC0C0C0;          // silver
// Lengths at 96 DPI, scaled to the grid's.
constexpr int kDragThreshold = 4;  // pixels the pointer moves before a press becomes a drag
constexpr int kEdgeBand = 16;      // near the box's top or bottom a drag scrolls
constexpr int kEdgeStep = 20;
constexpr int kMarkWidth = 3;
constexpr int kNameTop = 90;  // the file name's place in the cell, below the picture
constexpr COLORREF kMarkColor = 0x000000;

// Where the picture goes while its thumbnail is being made: a light square;
// for a file that gave none: black, as a blank picture of that size shows.
constexpr COLORREF kPlaceholder = 0xE0E0E0;
constexpr COLORREF kUnreadable = 0x000000;
// A picture with a caption carries this mark at the right of its name.
constexpr COLORREF kCaptionMark = 0x00A5FF;         // orange
constexpr RECT kCaptionMarkPlace{78, 94, 86, 102};  // in the cell

RECT AsRect(const grid::Rect& r) {
    return RECT{r.Left, r.Top, r.Right, r.Bottom};
}

void FillBox(HDC dc, const RECT& box, COLORREF color) {
    winui::BrushHandle brush(CreateSolidBrush(color));
    FillRect(dc, &box, brush.Get());
}

// One-pixel lines at every DPI: light along the top and left, shadow along the
// right and bottom.
void DrawFrame(HDC dc, const grid::Rect& frame) {
    winui::PenHandle light(CreatePen(PS_SOLID, 1, kFrameLight));
    winui::PenHandle shadow(CreatePen(PS_SOLID, 1, kFrameShadow));
    HGDIOBJ previous = SelectObject(dc, light.Get());
    MoveToEx(dc, frame.Left, frame.Top, nullptr);
    LineTo(dc, frame.Right, frame.Top);
    SelectObject(dc, shadow.Get());
    LineTo(dc, frame.Right, frame.Bottom);
    LineTo(dc, frame.Left, frame.Bottom);
    SelectObject(dc, light.Get());
    LineTo(dc, frame.Left, frame.Top);
    SelectObject(dc, previous);
}

// Inside the frame's lines (right and bottom exclusive).
RECT InsideFrame(const grid::Rect& frame) {
    return RECT{frame.Left + 1, frame.Top + 1, frame.Right - 1, frame.Bottom - 1};
}

// The cell's background around the picture, as four rectangles.
void FillCellBackground(HDC dc, const RECT& inside, const RECT& picture, HBRUSH brush) {
    const RECT parts[] = {
        {inside.left, inside.top, picture.left, inside.bottom},
        {inside.left, inside.top, inside.right, picture.top},
        {inside.left, picture.bottom, inside.right, inside.bottom},
        {picture.right, inside.top, inside.right, inside.bottom},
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

void TThumbGrid::Create(HWND page, int boxId, int keyId, HFONT font, int dpi) {
    Font = font;
    Dpi = dpi;
    CellLengths = grid::ScaledCell(winui::TScale(dpi));
    Maker = std::make_unique<TThumbnailMaker>(Mailbox.Poster(), [this] { ThumbnailsMade(); });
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

// The next paint asks for every thumbnail it shows at the new size; until one
// comes, the cell shows the old one stretched.
void TThumbGrid::UseDpi(int dpi, HFONT font) {
    Font = font;
    if (dpi != Dpi) {
        const int position = ScrollBox.VertPosition();
        const int32_t top = grid::FirstOfRow(position, Columns(), CellLengths);
        KeptPlace = ViewPlace{top, position - grid::CellOrigin(top, Columns(), CellLengths).Y,
                              CellLengths.Height, Doc.HasSelection() && SelectedInView()};
        Dpi = dpi;
        CellLengths = grid::ScaledCell(winui::TScale(dpi));
    }
    InvalidateCells();
}

void TThumbGrid::KeepViewPlace() {
    if (KeptPlace.Top < 0) {
        return;
    }
    UpdatePaintBoxSize();
    const int rowTop = grid::CellOrigin(KeptPlace.Top, Columns(), CellLengths).Y;
    ScrollBox.SetVertPosition(rowTop +
                              MulDiv(KeptPlace.Offset, CellLengths.Height, KeptPlace.RowHeight));
    if (KeptPlace.SelectedShown) {
        ScrollSelectedIntoView();
    }
    KeptPlace = ViewPlace{};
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
    const int32_t index =
        DraggingPicture ? -1 : grid::HitTest(x, y, Doc.Count(), Columns(), CellLengths);
    if (index < 0) {
        CellTip.Point(RECT{}, "");
        return;
    }
    RECT frame = AsRect(grid::FrameRect(index, Columns(), CellLengths));
    OffsetRect(&frame, -ScrollBox.HorzPosition(), -ScrollBox.VertPosition());
    CellTip.Point(frame, CellTipText(*Doc.Entry(index)));
}

int TThumbGrid::Columns() const {
    return grid::Columns(ScrollBox.PaintBoxWidth(), CellLengths);
}

void TThumbGrid::UpdatePaintBoxSize() {
    const int columns = grid::Columns(ScrollBox.ClientWidth(), CellLengths);
    ScrollBox.SetPaintBoxSize(ScrollBox.ClientWidth(),
                              grid::PaintBoxHeight(Doc.Count(), columns, CellLengths));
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
    const int32_t first = grid::FirstOfRow(position - CellLengths.Height, columns, CellLengths);
    for (int32_t i = first; i < Doc.Count(); ++i) {
        const grid::Point cell = grid::CellOrigin(i, columns, CellLengths);
        if (cell.Y > position + clientHeight) {
            break;
        }
        if (!grid::CellMayBeVisible(cell.Y, position, clientHeight, CellLengths)) {
            continue;
        }
        const TPictureEntry& entry = *Doc.Entry(i);
        if (WaitsForThumbnail(entry)) {
            wanted.push_back({entry.FileName, entry.Turn, CellLengths.PictureSide});
        }
        const RECT area{cell.X, cell.Y, cell.X + CellLengths.Width, cell.Y + CellLengths.Height};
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
    return (entry.Thumbnail.Bits == nullptr || OfOtherSize(entry.Thumbnail)) &&
           UnreadablePictures.count(entry.FileName) == 0;
}

// A thumbnail's longer side is always the picture side it was made for.
bool TThumbGrid::OfOtherSize(const TDib& thumbnail) const {
    return std::max(DibWidth(thumbnail), DibHeight(thumbnail)) != CellLengths.PictureSide;
}

void TThumbGrid::DrawCell(HDC dc, int32_t index) {
    const int columns = Columns();
    const grid::Point cell = grid::CellOrigin(index, columns, CellLengths);
    const int x = cell.X;
    const int y = cell.Y;
    const winui::TScale px(Dpi);
    const TPictureEntry& entry = *Doc.Entry(index);
    const TDib& thumbnail = entry.Thumbnail;
    const bool ready = thumbnail.Bits != nullptr;
    // A thumbnail of another size shows at this one until it is made again.
    const PictureSize size =
        ready ? ThumbnailSize(DibWidth(thumbnail), DibHeight(thumbnail), CellLengths.PictureSide)
              : PictureSize{CellLengths.PictureSide, CellLengths.PictureSide};
    const RECT picture =
        AsRect(grid::PictureRect(index, columns, CellLengths, size.Width, size.Height));
    const grid::Rect frame = grid::FrameRect(index, columns, CellLengths);
    const RECT inside = InsideFrame(frame);
    DrawFrame(dc, frame);
    const COLORREF background = IsChosen(index) ? kSelectedCell : kCell;
    winui::BrushHandle brush(CreateSolidBrush(background));
    FillCellBackground(dc, inside, picture, brush.Get());
    if (ready) {
        PaintDib(dc, picture.left, picture.top, size.Width, size.Height, thumbnail, 0, 0,
                 DibWidth(thumbnail), DibHeight(thumbnail), true, SRCCOPY, true, nullptr);
    } else {
        const bool unreadable = UnreadablePictures.count(entry.FileName) != 0;
        FillBox(dc, picture, unreadable ? kUnreadable : kPlaceholder);
    }
    const bool captioned = entry.Caption != nullptr && entry.Caption[0] != '\0';
    const RECT mark{x + px(kCaptionMarkPlace.left), y + px(kCaptionMarkPlace.top),
                    x + px(kCaptionMarkPlace.right), y + px(kCaptionMarkPlace.bottom)};
    RECT nameArea{inside.left, y + px(kNameTop), captioned ? mark.left - 1 : inside.right,
                  y + CellLengths.Height};
    winui::SelectIn font(dc, Font);
    SetBkMode(dc, OPAQUE);
    SetBkColor(dc, background);
    SetTextColor(dc, GetSysColor(COLOR_WINDOWTEXT));
    const std::string name = FileNameOf(entry.FileName);
    DrawTextW(dc, winui::WideText(name).c_str(), -1, &nameArea,
              DT_LEFT | DT_TOP | DT_SINGLELINE | DT_NOPREFIX);
    if (captioned) {
        FillBox(dc, mark, kCaptionMark);
    }
    if (index + 1 == Doc.SelectedPic && HasKeyboard()) {
        // The grid has the keyboard: the usual dotted mark, on the cell's outer ring.
        DrawFocusRect(dc, &inside);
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
// of the cells' size gets one: the first the made one, the others copies, so
// that each entry owns its own. One made for cells of another size is dropped.
void TThumbGrid::GiveThumbnail(const ThumbnailWish& made, bildkit::DibOwner thumbnail) {
    if (made.Side != CellLengths.PictureSide) {
        return;
    }
    for (int32_t i = 0; i < Doc.Count() && thumbnail.HasPicture(); ++i) {
        TPictureEntry& entry = *Doc.Entry(i);
        const bool lacking = entry.Thumbnail.Bits == nullptr || OfOtherSize(entry.Thumbnail);
        if (lacking && made.FileName == entry.FileName && made.Turn == entry.Turn) {
            bildkit::DibOwner next = CopyPicture(thumbnail.Get());
            deldib(entry.Thumbnail);
            entry.Thumbnail = thumbnail.Release();  // the document frees it with its entry
            thumbnail = std::move(next);
        }
    }
}

void TThumbGrid::ScrollSelectedIntoView() {
    UpdatePaintBoxSize();
    ScrollBox.SetVertPosition(grid::ScrollPositionFor(Doc.SelectedPic - 1, Columns(),
                                                      ScrollBox.VertPosition(),
                                                      ScrollBox.ClientHeight(), CellLengths));
}

bool TThumbGrid::SelectedInView() const {
    const int position = ScrollBox.VertPosition();
    const grid::Rect frame = grid::FrameRect(Doc.SelectedPic - 1, Columns(), CellLengths);
    return frame.Top >= position && frame.Bottom <= position + ScrollBox.ClientHeight();
}

void TThumbGrid::ScrollBy(int pixels) {
    ScrollBox.SetVertPosition(ScrollBox.VertPosition() + pixels);
}

void TThumbGrid::MouseDown(int x, int y) {
    Press(x, y, false);
}

bool TThumbGrid::Press(int x, int y, bool keep) {
    TakeKeyboard();
    const int32_t index = grid::HitTest(x, y, Doc.Count(), Columns(), CellLengths);
    if (index < 0) {
        return false;
    }
    const TSelection::TPressed pressed =
        Selection.Press(index, GetKeyState(VK_SHIFT) < 0, GetKeyState(VK_CONTROL) < 0, keep);
    Selected(pressed.Selected);
    return pressed.Kept;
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

void TThumbGrid::ChooseAll() {
    if (Selection.ChooseAll()) {
        Selected(0);
    }
    Repaint();
}

namespace {

std::optional<TGridKey> GridKeyOf(WPARAM key) {
    switch (key) {
        case VK_HOME:
            return TGridKey::Home;
        case VK_END:
            return TGridKey::End;
        case VK_PRIOR:
            return TGridKey::PageUp;
        case VK_NEXT:
            return TGridKey::PageDown;
        case VK_UP:
            return TGridKey::Up;
        case VK_DOWN:
            return TGridKey::Down;
        case VK_LEFT:
            return TGridKey::Left;
        case VK_RIGHT:
            return TGridKey::Right;
        default:
            return std::nullopt;
    }
}

}  // namespace

void TThumbGrid::KeyDown(WPARAM key) {
    if (key == VK_DELETE) {
        if (OnDeleteKey) {
            OnDeleteKey();
        }
        return;
    }
    if (key == VK_RETURN) {
        if (Doc.HasSelection() && OnOpen) {
            OnOpen();
        }
        return;
    }
    const std::optional<TGridKey> move = GridKeyOf(key);
    if (!move) {
        return;
    }
    const int32_t selected = Doc.SelectedPic;
    const int32_t target = KeyTarget(*move, selected, Doc.Count(), Columns(),
                                     grid::PageRows(ScrollBox.ClientHeight(), CellLengths));
    // Shift extends the chosen pictures from the anchor; a plain key chooses one.
    Selection.KeyMoved(selected, target, GetKeyState(VK_SHIFT) < 0);
    if (target != selected) {
        Doc.SelectedPic = target;
        if (OnSelectionChanged) {
            OnSelectionChanged();
        }
    }
    ScrollSelectedIntoView();
    Repaint();
}

int32_t TThumbGrid::InsertionIndex(int x, int y) const {
    return grid::InsertionIndex(x, y, Doc.Count(), Columns(), CellLengths);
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
    const int32_t index = grid::HitTest(x, y, Doc.Count(), Columns(), CellLengths);
    DragFrom = index;
    DragStart = POINT{x, y};
    DraggingPicture = false;
}

void TThumbGrid::DragMove(int x, int y) {
    if (DragFrom < 0 || (CanReorder && !CanReorder())) {
        return;
    }
    const winui::TScale px(Dpi);
    if (!DraggingPicture) {
        if (std::abs(x - DragStart.x) <= px(kDragThreshold) &&
            std::abs(y - DragStart.y) <= px(kDragThreshold)) {
            return;
        }
        DraggingPicture = true;
        SetCapture(ScrollBox.Handle());
    }
    const int boxY = y - ScrollBox.VertPosition();
    if (boxY < px(kEdgeBand)) {
        ScrollBox.SetVertPosition(ScrollBox.VertPosition() - px(kEdgeStep));
    } else if (boxY > ScrollBox.ClientHeight() - px(kEdgeBand)) {
        ScrollBox.SetVertPosition(ScrollBox.VertPosition() + px(kEdgeStep));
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
    const int width = winui::Scale(kMarkWidth, Dpi);
    const bool rowEnd = DropBefore > 0 && DropBefore % columns == 0;
    const grid::Point cell =
        grid::CellOrigin(rowEnd ? DropBefore - 1 : DropBefore, columns, CellLengths);
    const int x = rowEnd ? cell.X + CellLengths.Width - width : std::max(0, cell.X - width / 2);
    const int left = x - ScrollBox.HorzPosition();
    const int top = cell.Y - ScrollBox.VertPosition();
    return RECT{left, top, left + width, top + CellLengths.Height};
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
