/*
 * Builds the bars around the frame's pages, lays them out and draws the export's progress. Create
 * must come first, since the other calls use its windows and image buttons; UseDpi then renews
 * artwork and status widths, and Layout places the bars for a client size. Progress is painted in
 * two ways that share Percent and ProgressPanel: by the status bar's own drawing, which also
 * records the panel's rectangle, and by SetProStatus, which extends a growing bar directly.
 */
#include "editor/framebars.h"

#include <algorithm>

#include "display/ImageBtnUnit.h"
#include "editor/MainUnit.h"
#include "editor/artwork.h"
#include "editor/resource.h"
#include "winui/dpi.h"
#include "winui/icons.h"
#include "winui/seam.h"

namespace pictavia {
namespace {

constexpr COLORREF kProgressColor = 0x800000;  // navy

INT_PTR CALLBACK AboutBoxProc(HWND dialog, UINT msg, WPARAM wp, LPARAM) {
    // Static because WM_SETFONT does not hand the font over to the control: it has to outlive this
    // call and last as long as the dialog. Opening the box again puts a new font in its place.
    static winui::FontHandle boldFont;
    switch (msg) {
        case WM_INITDIALOG: {
            // The bold font is a copy of the dialog's own, so that face and size match the other
            // texts.
            LOGFONTA font{};
            GetObjectA(reinterpret_cast<HFONT>(SendMessageA(dialog, WM_GETFONT, 0, 0)), sizeof font,
                       &font);
            font.lfWeight = FW_BOLD;
            boldFont.Reset(CreateFontIndirectA(&font));
            SendDlgItemMessageA(dialog, IDC_ABOUT_PRODUCT, WM_SETFONT,
                                reinterpret_cast<WPARAM>(boldFont.Get()), 0);
            return TRUE;
        }
        case WM_COMMAND:
            if (LOWORD(wp) == IDOK || LOWORD(wp) == IDCANCEL) {
                EndDialog(dialog, IDOK);
                return TRUE;
            }
            break;
        default:
            break;
    }
    return FALSE;
}

// The navy bar from the panel's left edge. Wide arithmetic and a clip to the
// panel keep any percentage inside the panel.
void DrawProgressBar(HDC dc, const RECT& panel, int percent) {
    // On a panel 50 pixels wide, 40 percent gives 20, while 130 percent gives 65 and is cut to 50.
    // Zero, a negative percentage or an empty panel leaves bar.right at bar.left, and nothing is
    // drawn.
    const int64_t width = int64_t(panel.right - panel.left) * percent / 100;
    const RECT bar{panel.left, panel.top,
                   int(std::clamp<int64_t>(panel.left + width, panel.left, panel.right)),
                   panel.bottom};
    if (bar.right > bar.left) {
        winui::BrushHandle brush(CreateSolidBrush(kProgressColor));
        FillRect(dc, &bar, brush.Get());
    }
}

std::vector<int> StatusWidths(int dpi) {
    const winui::TScale px(dpi);
    return {px(250), px(50)};
}

}  // namespace

TFrameBars::TFrameBars() = default;
TFrameBars::~TFrameBars() = default;

void TFrameBars::Create(HWND frame, HFONT font, int dpi, winui::THints& hints) {
    Frame = frame;
    TopBar = winui::CreatePanel(frame, winui::FaceColor());
    NewBtn.Create(TopBar, IdNewBtn, "New", font);
    OpenBtn.Create(TopBar, IdOpenBtn, "Open...", font);
    SaveAsBtn.Create(TopBar, IdSaveAsBtn, "Save as...", font);
    hints.Add(NewBtn.Handle(), "Create new slideshow");
    hints.Add(OpenBtn.Handle(), "Open slideshow...");
    hints.Add(SaveAsBtn.Handle(), "Save slideshow as...");

    BottomBar = winui::CreatePanel(frame, winui::FaceColor());
    wwwBtn.Create(BottomBar, IdWwwBtn, "www.lumaro.example", font);
    hints.Add(wwwBtn.Handle(), "Go to the Lumaro website...");
    ueberbtn = std::make_unique<TImageBtn>(BottomBar, 0, 0);
    endebtn = std::make_unique<TImageBtn>(BottomBar, 0, 0);
    ueberbtn->OnClick = [this] { ueberbtnClick(); };
    endebtn->OnClick = [this] { EndeBtnClick(); };
    hints.Add(ueberbtn->Handle(), "Information about the program");
    hints.Add(endebtn->Handle(), "Quit the program");

    // Comes after all five buttons with pictures exist, because MakeArtwork dereferences the two
    // image buttons.
    MakeArtwork(font, dpi);

    StatusBar1.Create(frame, IdStatusBar1, StatusWidths(dpi), 1);
    StatusBar1.OnDrawPanel = [this](HDC dc, const RECT& panel) { StatusBar1DrawPanel(dc, panel); };
}

void TFrameBars::MakeArtwork(HFONT font, int dpi) {
    const int side = winui::IconSide(dpi);
    NewBtn.SetGlyph(MakeButtonGlyph(ButtonGlyph::New, side), side);
    OpenBtn.SetGlyph(MakeButtonGlyph(ButtonGlyph::Open, side), side);
    SaveAsBtn.SetGlyph(MakeButtonGlyph(ButtonGlyph::Save, side), side);
    SetImageButtonPictures(*ueberbtn, "Info", font, dpi);
    SetImageButtonPictures(*endebtn, "Quit", font, dpi);
}

// Renews the pictures and the panel widths only; the bars and buttons move with the next Layout.
void TFrameBars::UseDpi(HFONT font, int dpi) {
    MakeArtwork(font, dpi);
    StatusBar1.SetPanelWidths(StatusWidths(dpi));
}

RECT TFrameBars::Layout(const RECT& client, int dpi) {
    // The status bar has to fit itself to the frame first, because its height is measured next and
    // the bottom bar stands on it.
    StatusBar1.FollowParent();
    RECT bar;
    GetWindowRect(StatusBar1.Handle(), &bar);
    const int statusHeight = bar.bottom - bar.top;
    const winui::TScale px(dpi);
    const int topHeight = px(33);
    const int bottomHeight = px(38);
    const int width = client.right;
    winui::SetBounds(TopBar, 0, 0, width, topHeight);
    winui::SetBounds(NewBtn.Handle(), px(4), px(4), px(121), px(25));
    winui::SetBounds(OpenBtn.Handle(), px(127), px(4), px(121), px(25));
    winui::SetBounds(SaveAsBtn.Handle(), px(250), px(4), px(121), px(25));
    // With a client height of 600, a status bar of 20 and a bottom bar of 38, this is 542, and the
    // room returned ends there.
    const int bottomTop = client.bottom - statusHeight - bottomHeight;
    winui::SetBounds(BottomBar, 0, bottomTop, width, bottomHeight);
    winui::SetBounds(wwwBtn.Handle(), px(4), px(6), px(160), px(25));
    // The image buttons keep the size they already have and are placed from the right edge, so
    // they follow it when the frame is resized.
    SetWindowPos(endebtn->Handle(), nullptr, width - px(105), px(4), 0, 0,
                 SWP_NOSIZE | SWP_NOZORDER);
    SetWindowPos(ueberbtn->Handle(), nullptr, width - px(210), px(4), 0, 0,
                 SWP_NOSIZE | SWP_NOZORDER);
    return RECT{0, topHeight, width, bottomTop};
}

void TFrameBars::EndeBtnClick() {
    // Posted, so that the image button's own handler has ended before the window goes.
    PostMessageA(Frame, WM_CLOSE, 0, 0);
}

void TFrameBars::ueberbtnClick() {
    // Modal: the call returns once AboutBoxProc ends the dialog.
    DialogBoxParamA(GetModuleHandleA(nullptr), MAKEINTRESOURCEA(IDD_ABOUTBOX), Frame, AboutBoxProc,
                    0);
}

void TFrameBars::wwwBtnClick() {
    winui::ShellOpen(Frame, kWebAddress, SW_SHOWNORMAL);
}

void TFrameBars::StatusBar1DrawPanel(HDC dc, const RECT& panel) {
    // Kept for SBarPaintMore, which paints outside the status bar's own drawing and is given no
    // rectangle.
    ProgressPanel = panel;
    DrawProgressBar(dc, ProgressPanel, Percent);
}

void TFrameBars::SBarPaintMore() {
    // Until the panel has been drawn once ProgressPanel is empty, so this paints nothing.
    const winui::WindowDc dc(StatusBar1.Handle());
    DrawProgressBar(dc.Get(), ProgressPanel, Percent);
}

void TFrameBars::SetProStatus(int percent) {
    // Direct painting only adds navy and cannot take any away. Going from 80 to 10 therefore
    // erases and redraws the whole status bar at once, with Percent set first because
    // StatusBar1DrawPanel reads it; going from 40 to 41 just paints over what is there.
    if (percent < Percent) {
        Percent = percent;
        InvalidateRect(StatusBar1.Handle(), nullptr, TRUE);
        UpdateWindow(StatusBar1.Handle());
    } else {
        Percent = percent;
        SBarPaintMore();
    }
}

HWND TFrameBars::InfoButton() const {
    return ueberbtn->Handle();
}

HWND TFrameBars::QuitButton() const {
    return endebtn->Handle();
}

// The two image buttons are not found by id here; InfoButton and QuitButton give their handles.
HWND TFrameBars::Control(int id) const {
    switch (id) {
        case IdNewBtn:
            return NewBtn.Handle();
        case IdOpenBtn:
            return OpenBtn.Handle();
        case IdSaveAsBtn:
            return SaveAsBtn.Handle();
        case IdWwwBtn:
            return wwwBtn.Handle();
        case IdStatusBar1:
            return StatusBar1.Handle();
        default:
            return nullptr;
    }
}

}  // namespace pictavia
