#include "display/ViewPicFUnit.h"

#include <commctrl.h>

#include <algorithm>
#include <cmath>

#include "display/dibpaint.h"
#include "display/modal.h"
#include "display/PrintFUnit.h"
#include "display/viewglyphs.h"
#include "document/slideshow.h"
#include "winui/controls.h"
#include "winui/icons.h"
#include "winui/scrollbox.h"
#include "winui/seam.h"
#include "winui/spinedit.h"
#include "winui/window.h"
#include "winui/windowproc.h"

namespace pictavia {

namespace {

constexpr const char* kFormClass = "PictaviaViewPicForm";
constexpr int kFormWidth = 532;
constexpr int kFormHeight = 420;
constexpr int kPanelHeight = 41;
enum : int { kReadyBtn = 201, kPrintBrn, kOpenBtn, kZoomEd, kScrollBox, kActualSizeBtn };

// The visible part of a picture drawn whole at destW x destH: the destination
// span [dest0, dest1) and the source span [src0, src1) that land there.
struct Span {
    int64_t Dest0, Dest1, Src0, Src1;
};

Span VisibleSpan(int64_t visible0, int64_t visible1, int64_t destSize, int64_t srcSize) {
    visible0 = std::clamp<int64_t>(visible0, 0, destSize);
    visible1 = std::clamp<int64_t>(visible1, 0, destSize);
    Span s{};
    s.Src0 = visible0 * srcSize / destSize;
    s.Src1 = std::min(srcSize, (visible1 * srcSize + destSize - 1) / destSize);
    // The first destination pixel of each source pixel, as the whole drawing places it.
    s.Dest0 = (s.Src0 * destSize + srcSize - 1) / srcSize;
    s.Dest1 = (s.Src1 * destSize + srcSize - 1) / srcSize;
    return s;
}

// A side of the picture as drawn at zoom per cent.
int ZoomedSide(int side, int zoom) {
    return int(std::trunc(side * double(zoom) / 100.0));
}

}  // namespace

struct TViewPicForm::Window : TModalForm<Window> {
    explicit Window(TViewPicForm& form);
    ~Window() { DestroyForm(); }

    LRESULT HandleMessage(UINT msg, WPARAM wp, LPARAM lp);
    void Layout();
    void MakeGlyphs();
    void Command(int id, int code);

    void ZoomEdChange();
    int FitZoom() const;
    bool OpenFitted(const char* fileName, int32_t quarterTurns);
    bool OpenFullSize(const char* fileName);
    void CoverZoom(int zoom);
    void PaintBox1Paint(HDC dc, const RECT& visible);
    void DrawVisiblePart(HDC dc, const RECT& visible, int w, int h);
    void PaintBox1Mouse(UINT msg, int x, int y);
    void PaintBox1MouseDown(int x, int y);
    void PaintBox1MouseMove(int x, int y);
    void PaintBox1MouseUp();
    void OpenBtnClick() { winui::ShellOpen(Wnd, View.FileName.c_str(), SW_SHOWNORMAL); }
    void PrintBrnClick();

    TViewPicForm& View;
    // The picture as drawn, decoded no larger than the zoom needs, and its
    // size as shown at 100 %, which the zoom is a share of.
    bildkit::DibOwner Picture;
    SIZE Full{};
    int32_t QuarterTurns = 0;
    HWND ReadyBtn = nullptr;
    HWND PrintBrn = nullptr;
    HWND OpenBtn = nullptr;
    HWND ActualSizeBtn =
        nullptr;                  // "100 %": the picture's own size, one click from the fitted view
    winui::IconHandle Glyphs[3];  // of the three buttons, in their order; outlive them
    HWND Label1 = nullptr;
    HWND StatusBar1 = nullptr;
    winui::TSpinEdit ZoomEd;
    winui::TScrollBox ScrollBox1;

    bool PaintLock = false;
    bool Dragging = false;
    int DownX = 0;
    int DownY = 0;
    int DownHorzPos = 0;
    int DownVertPos = 0;
};

TViewPicForm::Window::Window(TViewPicForm& form) : View(form) {
    INITCOMMONCONTROLSEX icc{sizeof icc, ICC_BAR_CLASSES | ICC_UPDOWN_CLASS | ICC_STANDARD_CLASSES};
    InitCommonControlsEx(&icc);
    CreateForm({kFormClass, "View picture...", WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN, 0, kFormWidth,
                kFormHeight},
               nullptr);
    ReadyBtn = winui::CreateButton(Wnd, kReadyBtn, "Back...", Font.Get());
    PrintBrn = winui::CreateButton(Wnd, kPrintBrn, "Print", Font.Get());
    OpenBtn = winui::CreateButton(Wnd, kOpenBtn, "Open...", Font.Get());
    MakeGlyphs();
    Label1 = winui::CreateLabel(Wnd, "Zoom:", Font.Get());
    ZoomEd.Create(Wnd, kZoomEd, Font.Get(), 5, 9000, 10);
    ZoomEd.SetValue(100);
    ActualSizeBtn = winui::CreateButton(Wnd, kActualSizeBtn, "100 %", Font.Get());
    ScrollBox1.Create(Wnd, kScrollBox, COLOR_APPWORKSPACE, false);
    ScrollBox1.SetCursor(LoadCursor(nullptr, IDC_HAND));
    ScrollBox1.OnPaint = [this](HDC dc, const RECT& visible) { PaintBox1Paint(dc, visible); };
    ScrollBox1.OnMouse = [this](UINT msg, int x, int y) { PaintBox1Mouse(msg, x, y); };
    StatusBar1 = CreateWindowExA(0, STATUSCLASSNAMEA, "", WS_CHILD | WS_VISIBLE | SBARS_SIZEGRIP, 0,
                                 0, 0, 0, Wnd, nullptr, GetModuleHandleA(nullptr), nullptr);
    Layout();
}

// The buttons' glyphs drawn at the window's DPI.
void TViewPicForm::Window::MakeGlyphs() {
    const std::pair<HWND, ViewerGlyph> glyphed[] = {{ReadyBtn, ViewerGlyph::Back},
                                                    {PrintBrn, ViewerGlyph::Print},
                                                    {OpenBtn, ViewerGlyph::Open}};
    for (size_t i = 0; i < std::size(glyphed); ++i) {
        winui::IconHandle glyph = MakeViewerGlyph(glyphed[i].second, winui::IconSide(Dpi));
        winui::SetButtonIcon(glyphed[i].first, glyph.Get());
        Glyphs[i] = std::move(glyph);  // the old one lives until the button has the new one
    }
}

void TViewPicForm::Window::Layout() {
    RECT client{};
    GetClientRect(Wnd, &client);
    SendMessageA(StatusBar1, WM_SIZE, 0, 0);
    RECT bar{};
    GetWindowRect(StatusBar1, &bar);
    const int barHeight = bar.bottom - bar.top;
    const winui::TScale px(Dpi);
    winui::SetBounds(ReadyBtn, px(8), px(8), px(80), px(25));
    winui::SetBounds(PrintBrn, px(96), px(8), px(80), px(25));
    winui::SetBounds(OpenBtn, px(184), px(8), px(80), px(25));
    winui::SetBounds(Label1, px(284), px(13), px(36), px(16));
    ZoomEd.SetBounds(px(324), px(10), px(70), px(21), px.Dpi());
    winui::SetBounds(ActualSizeBtn, px(402), px(8), px(60), px(25));
    const int panelHeight = px(kPanelHeight);
    ScrollBox1.SetBounds(0, panelHeight, client.right,
                         std::max(0L, client.bottom - panelHeight - barHeight));
}

LRESULT TViewPicForm::Window::HandleMessage(UINT msg, WPARAM wp, LPARAM lp) {
    switch (msg) {
        case WM_SIZE:
            if (StatusBar1 != nullptr) {
                Layout();
            }
            return 0;
        case WM_DPICHANGED:
            DpiChanged(HIWORD(wp), lp);
            MakeGlyphs();
            Layout();
            return 0;
        default:
            return TModalForm::HandleMessage(msg, wp, lp);
    }
}

void TViewPicForm::Window::Command(int id, int code) {
    switch (id) {
        case kReadyBtn:
        case IDOK:
            ModalResult = IDOK;
            break;
        case IDCANCEL:
            ModalResult = IDCANCEL;
            break;
        case kPrintBrn:
            PrintBrnClick();
            break;
        case kOpenBtn:
            OpenBtnClick();
            break;
        case kActualSizeBtn:
            ZoomEd.SetValue(100);
            break;
        case kZoomEd:
            if (code == EN_CHANGE) {
                ZoomEdChange();
            }
            break;
        default:
            break;
    }
}

// The zoom that shows the whole picture in the box (scroll bars not counted,
// as a fitted picture needs none), never above 100 %: a small picture keeps its size.
int TViewPicForm::Window::FitZoom() const {
    const int64_t width = Full.cx;
    const int64_t height = Full.cy;
    if (width <= 0 || height <= 0) {
        return 100;
    }
    const LONG style = GetWindowLongA(ScrollBox1.Handle(), GWL_STYLE);
    const int64_t boxWidth =
        ScrollBox1.ClientWidth() + ((style & WS_VSCROLL) != 0 ? GetSystemMetrics(SM_CXVSCROLL) : 0);
    const int64_t boxHeight = ScrollBox1.ClientHeight() +
                              ((style & WS_HSCROLL) != 0 ? GetSystemMetrics(SM_CYHSCROLL) : 0);
    const int64_t fit = std::min(boxWidth * 100 / width, boxHeight * 100 / height);
    return int(std::clamp<int64_t>(fit, ZoomEd.MinValue(), 100));
}

void TViewPicForm::Window::ZoomEdChange() {
    CoverZoom(ZoomEd.Value());
    ScrollBox1.Repaint();
}

// The fitted view needs only a fraction of a large photo's pixels: a JPEG is
// decoded DCT-scaled to the box it fills, so opening one takes a fraction of
// a full decode. The full size waits for a zoom that shows more.
bool TViewPicForm::Window::OpenFitted(const char* fileName, int32_t quarterTurns) {
    QuarterTurns = quarterTurns;
    const bildkit::PictureFacts facts = bildkit::ReadPictureFacts(fileName, quarterTurns);
    if (facts.Problem != bildkit::PictureProblem::None) {
        return OpenFullSize(fileName);  // the decoders have the last word on what they read
    }
    Full = {facts.Width, facts.Height};
    const int zoom = FitZoom();
    int32_t kind = 0;
    bildkit::OpenReducedPicture(Picture.Out(), fileName, quarterTurns, ZoomedSide(Full.cx, zoom),
                                ZoomedSide(Full.cy, zoom), {}, kind);
    View.Dib = Picture.Get();
    return Picture.HasPicture();
}

// The picture decoded whole; false (the picture drawn so far kept) when it
// cannot be read.
bool TViewPicForm::Window::OpenFullSize(const char* fileName) {
    bildkit::DibOwner whole;
    int32_t kind = 0;
    bildkit::OpenTurnedPicture(whole.Out(), fileName, QuarterTurns, 0, 0, kind);
    if (!whole.HasPicture()) {
        return false;
    }
    Picture = std::move(whole);
    View.Dib = Picture.Get();
    Full = {DibWidth(View.Dib), DibHeight(View.Dib)};
    return true;
}

// A zoom past what the picture was decoded for brings the full decode, once.
void TViewPicForm::Window::CoverZoom(int zoom) {
    if (Picture.HasPicture() && (DibWidth(View.Dib) < ZoomedSide(Full.cx, zoom) ||
                                 DibHeight(View.Dib) < ZoomedSide(Full.cy, zoom))) {
        OpenFullSize(View.FileName.c_str());
    }
}

// Paper wants every pixel the picture has.
void TViewPicForm::Window::PrintBrnClick() {
    CoverZoom(100);
    PrintPicture(Wnd, View.Dib);
}

void TViewPicForm::Window::PaintBox1Paint(HDC dc, const RECT& visible) {
    if (PaintLock || View.Dib.Bits == nullptr) {
        return;
    }
    const int zoom = ZoomEd.Value();
    const int w = ZoomedSide(Full.cx, zoom);
    const int h = ZoomedSide(Full.cy, zoom);
    // Each size change brings a paint of its own; drawing waits for the last.
    if (w != ScrollBox1.PaintBoxWidth()) {
        ScrollBox1.SetPaintBoxSize(w, ScrollBox1.PaintBoxHeight());
        return;
    }
    if (h != ScrollBox1.PaintBoxHeight()) {
        ScrollBox1.SetPaintBoxSize(w, h);
        return;
    }
    DrawVisiblePart(dc, visible, w, h);
}

// Only the part that can be seen is drawn, so a large zoom never makes a
// bitmap of the zoomed size.
void TViewPicForm::Window::DrawVisiblePart(HDC dc, const RECT& visible, int w, int h) {
    if (w <= 0 || h <= 0) {
        return;
    }
    const TDib& dib = View.Dib;
    const Span cols = VisibleSpan(visible.left, visible.right, w, DibWidth(dib));
    const Span rows = VisibleSpan(visible.top, visible.bottom, h, DibHeight(dib));
    if (cols.Src1 <= cols.Src0 || rows.Src1 <= rows.Src0) {
        return;
    }
    const auto srcY = int(DibHeight(dib) - rows.Src1);  // counted from the bottom row
    PaintDib(dc, int(cols.Dest0), int(rows.Dest0), int(cols.Dest1 - cols.Dest0),
             int(rows.Dest1 - rows.Dest0), dib, int(cols.Src0), srcY, int(cols.Src1 - cols.Src0),
             int(rows.Src1 - rows.Src0), true, SRCCOPY, false, nullptr);
}

void TViewPicForm::Window::PaintBox1Mouse(UINT msg, int x, int y) {
    switch (msg) {
        case WM_LBUTTONDOWN:
        case WM_RBUTTONDOWN:
        case WM_MBUTTONDOWN:
        case WM_LBUTTONDBLCLK:
            if (x >= 0 && y >= 0 && x < ScrollBox1.PaintBoxWidth() &&
                y < ScrollBox1.PaintBoxHeight()) {
                PaintBox1MouseDown(x, y);
            }
            break;
        case WM_MOUSEMOVE:
            PaintBox1MouseMove(x, y);
            break;
        case WM_LBUTTONUP:
        case WM_RBUTTONUP:
        case WM_MBUTTONUP:
            PaintBox1MouseUp();
            break;
        default:
            break;
    }
}

void TViewPicForm::Window::PaintBox1MouseDown(int x, int y) {
    Dragging = true;
    DownX = x;
    DownY = y;
    DownHorzPos = ScrollBox1.HorzPosition();
    DownVertPos = ScrollBox1.VertPosition();
    SetCapture(ScrollBox1.Handle());  // the drag goes on outside the box
}

// The pointer is measured against the scroll box, which does not move, so the
// picture follows the pointer's whole way from the press.
void TViewPicForm::Window::PaintBox1MouseMove(int x, int y) {
    if (!Dragging) {
        return;
    }
    PaintLock = true;
    const int boxX = x - ScrollBox1.HorzPosition();
    const int boxY = y - ScrollBox1.VertPosition();
    const int downBoxX = DownX - DownHorzPos;
    const int downBoxY = DownY - DownVertPos;
    ScrollBox1.SetHorzPosition(DownHorzPos + downBoxX - boxX);
    ScrollBox1.SetVertPosition(DownVertPos + downBoxY - boxY);
    PaintLock = false;
    ScrollBox1.Repaint();
}

void TViewPicForm::Window::PaintBox1MouseUp() {
    Dragging = false;
    if (GetCapture() == ScrollBox1.Handle()) {
        ReleaseCapture();
    }
}

TViewPicForm::TViewPicForm() : W(std::make_unique<Window>(*this)) {}

TViewPicForm::~TViewPicForm() = default;

void TViewPicForm::PaintBox1DblClick(TSlideshow& doc, HWND mainWindow) {
    if (!doc.HasSelection()) {
        return;
    }
    const TPictureEntry* entry = doc.Entry(doc.SelectedPic - 1);
    ShowPictureFile(entry->FileName, mainWindow, entry->Turn);
}

bool TViewPicForm::ShowPictureFile(const char* fileName, HWND mainWindow, int32_t quarterTurns) {
    if (!W->OpenFitted(fileName, quarterTurns)) {
        Dib = TDib{};
        winui::ShowMessageBox(mainWindow, "Can not open the file!", "Error", MB_OK | MB_ICONERROR);
        return false;
    }
    FileName = fileName;
    W->Dragging = false;
    SetWindowLongPtrA(W->Handle(), GWLP_HWNDPARENT, reinterpret_cast<LONG_PTR>(mainWindow));
    W->ZoomEd.SetValue(W->FitZoom());
    W->ScrollBox1.Repaint();
    W->ShowModalOver(mainWindow);
    Dib = TDib{};
    W->Picture.Reset();
    return true;
}

HWND TViewPicForm::Handle() const {
    return W->Handle();
}
HWND TViewPicForm::ZoomEdHandle() const {
    return W->ZoomEd.Edit();
}
HWND TViewPicForm::ScrollBoxHandle() const {
    return W->ScrollBox1.Handle();
}
HWND TViewPicForm::ReadyBtnHandle() const {
    return W->ReadyBtn;
}
HWND TViewPicForm::PrintBrnHandle() const {
    return W->PrintBrn;
}
HWND TViewPicForm::OpenBtnHandle() const {
    return W->OpenBtn;
}
HWND TViewPicForm::ActualSizeBtnHandle() const {
    return W->ActualSizeBtn;
}
int TViewPicForm::ZoomValue() const {
    return W->ZoomEd.Value();
}
int TViewPicForm::PaintBoxWidth() const {
    return W->ScrollBox1.PaintBoxWidth();
}
int TViewPicForm::PaintBoxHeight() const {
    return W->ScrollBox1.PaintBoxHeight();
}
int TViewPicForm::HorzPosition() const {
    return W->ScrollBox1.HorzPosition();
}
int TViewPicForm::VertPosition() const {
    return W->ScrollBox1.VertPosition();
}

}  // namespace pictavia
