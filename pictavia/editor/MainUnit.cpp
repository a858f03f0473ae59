#include "editor/MainUnit.h"

#include <windowsx.h>

#include <algorithm>

#include "display/ImageBtnUnit.h"
#include "display/ViewPicFUnit.h"
#include "display/play.h"
#include "display/printstore.h"
#include "document/projectfile.h"
#include "editor/artwork.h"
#include "editor/exportjob.h"
#include "editor/resource.h"
#include "editor/pathtext.h"
#include "winui/ansitext.h"
#include "winui/dpi.h"
#include "winui/icons.h"
#include "winui/seam.h"

namespace pictavia {
namespace {

constexpr const char* kMainClass = "TMainForm";
constexpr const char* kSavedQuestion = "Be sure that everything you want to maintain was saved.";
constexpr const char* kQuitQuestion =
    "You leave the program now. Be sure that everything you want to maintain is saved.";
constexpr const char* kQuitDuringExportQuestion =
    "The PDF file is still being written. If you leave the program now, it is not written. "
    "Be sure that everything you want to maintain is saved.";
constexpr const wchar_t kProjectFilter[] = L"Pictavia files (*.pdi)\0*.pdi\0";
constexpr COLORREF kProgressColor = 0x800000;  // navy

// Project-file messages: a modal box with the error icon and the system's default title.
class BoxMessageSink : public MessageSink {
  public:
    explicit BoxMessageSink(HWND owner) : Owner(owner) {}
    void ShowError(const std::string& message) override {
        winui::ShowMessageBox(Owner, message.c_str(), nullptr, MB_OK | MB_ICONERROR);
    }

  private:
    HWND Owner;
};

// The common dialog settings of the project-file commands.
OPENFILENAMEW ProjectDialog(HWND owner, std::vector<wchar_t>& file, DWORD flags) {
    OPENFILENAMEW ofn{};
    ofn.lStructSize = sizeof ofn;
    ofn.hwndOwner = owner;
    ofn.lpstrFilter = kProjectFilter;
    ofn.lpstrFile = file.data();
    ofn.nMaxFile = DWORD(file.size());
    ofn.lpstrDefExt = L"pdi";
    ofn.Flags = flags | OFN_HIDEREADONLY | OFN_ENABLESIZING | OFN_EXPLORER;
    return ofn;
}

INT_PTR CALLBACK AboutBoxProc(HWND dialog, UINT msg, WPARAM wp, LPARAM) {
    static winui::FontHandle boldFont;
    switch (msg) {
        case WM_INITDIALOG: {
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
// panel keep any percentage (a message can carry anything) inside the panel.
void DrawProgressBar(HDC dc, const RECT& panel, int percent) {
    const int64_t width = int64_t(panel.right - panel.left) * percent / 100;
    const RECT bar{panel.left, panel.top,
                   int(std::clamp<int64_t>(panel.left + width, panel.left, panel.right)),
                   panel.bottom};
    if (bar.right > bar.left) {
        winui::BrushHandle brush(CreateSolidBrush(kProgressColor));
        FillRect(dc, &bar, brush.Get());
    }
}

}  // namespace

void StartApplication() {
    INITCOMMONCONTROLSEX controls{sizeof controls, ICC_WIN95_CLASSES | ICC_STANDARD_CLASSES};
    InitCommonControlsEx(&controls);
    winui::SetApplicationTitle(kApplicationTitle);
}

TMainForm::TMainForm(std::vector<std::string> args) : Args(std::move(args)) {
    WNDCLASSA wc = winui::WindowClassFor<TMainForm>(kMainClass);
    wc.hIcon = LoadIconA(wc.hInstance, MAKEINTRESOURCEA(IDI_PICTAVIA));
    if (wc.hIcon == nullptr) {
        wc.hIcon = LoadIconA(nullptr, reinterpret_cast<LPCSTR>(IDI_APPLICATION));
    }
    wc.hbrBackground = GetSysColorBrush(COLOR_BTNFACE);
    winui::RegisterClassOnce(wc);
    CreateWindowExA(WS_EX_CONTROLPARENT, kMainClass, kMainCaption,
                    WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN, 0, 0, kMainWidth, kMainHeight, nullptr,
                    nullptr, GetModuleHandleA(nullptr), this);
    if (Wnd != nullptr) {
        PlaceAtFirstStart();
    }
}

namespace {

RECT WorkAreaOf(HMONITOR monitor) {
    MONITORINFO info{sizeof info};
    GetMonitorInfoA(monitor, &info);
    return info.rcWork;
}

}  // namespace

// The window's 96-DPI size at its DPI, as far as its monitor's work area holds it.
POINT TMainForm::MinimumSize() const {
    const winui::TScale px(Dpi);
    const RECT work = WorkAreaOf(MonitorFromWindow(Wnd, MONITOR_DEFAULTTONEAREST));
    return POINT{std::min<int>(px(kMainWidth), work.right - work.left),
                 std::min<int>(px(kMainHeight), work.bottom - work.top)};
}

namespace {

// Workspace coordinates (a window placement's) start at the primary monitor's work area.
POINT WorkspaceOrigin() {
    MONITORINFO primary{sizeof primary};
    GetMonitorInfoA(MonitorFromPoint(POINT{0, 0}, MONITOR_DEFAULTTOPRIMARY), &primary);
    return POINT{primary.rcWork.left - primary.rcMonitor.left,
                 primary.rcWork.top - primary.rcMonitor.top};
}

// A rectangle (screen coordinates) kept on the monitor nearest to it: shrunk to that
// monitor's work area where it is larger, then moved into it.
RECT KeptOnMonitor(const RECT& wanted) {
    const RECT work = WorkAreaOf(MonitorFromRect(&wanted, MONITOR_DEFAULTTONEAREST));
    const int width = std::min<int>(wanted.right - wanted.left, work.right - work.left);
    const int height = std::min<int>(wanted.bottom - wanted.top, work.bottom - work.top);
    const int left = std::clamp<int>(wanted.left, work.left, work.right - width);
    const int top = std::clamp<int>(wanted.top, work.top, work.bottom - height);
    return RECT{left, top, left + width, top + height};
}

}  // namespace

void TMainForm::ShowWhereLeft(int show) {
    KeepPlacement = true;
    const std::optional<StoredPlacement> stored = LoadWindowPlacement();
    if (!stored) {
        ShowWindow(Wnd, show);
        return;
    }
    const POINT origin = WorkspaceOrigin();
    const RECT onScreen = KeptOnMonitor(RECT{stored->Left + origin.x, stored->Top + origin.y,
                                             stored->Left + origin.x + stored->Width,
                                             stored->Top + origin.y + stored->Height});
    WINDOWPLACEMENT placement{sizeof placement};
    GetWindowPlacement(Wnd, &placement);
    placement.rcNormalPosition = onScreen;
    OffsetRect(&placement.rcNormalPosition, -origin.x, -origin.y);
    // Started minimised (a shortcut's choice) stays so; otherwise as the user left it.
    const bool minimized = show == SW_SHOWMINIMIZED || show == SW_MINIMIZE ||
                           show == SW_SHOWMINNOACTIVE || show == SW_FORCEMINIMIZE;
    placement.showCmd = minimized ? UINT(show) : stored->Maximized ? SW_SHOWMAXIMIZED : UINT(show);
    placement.flags = 0;
    SetWindowPlacement(Wnd, &placement);
}

void TMainForm::SavePlacement() const {
    WINDOWPLACEMENT placement{sizeof placement};
    if (!GetWindowPlacement(Wnd, &placement)) {
        return;
    }
    const RECT& r = placement.rcNormalPosition;
    const bool maximized =
        placement.showCmd == SW_SHOWMAXIMIZED ||
        (placement.showCmd == SW_SHOWMINIMIZED && (placement.flags & WPF_RESTORETOMAXIMIZED) != 0);
    SaveWindowPlacement({r.left, r.top, r.right - r.left, r.bottom - r.top, maximized});
}

// The window's first size in the middle of its monitor's work area.
void TMainForm::PlaceAtFirstStart() {
    const POINT size = MinimumSize();
    const RECT work = WorkAreaOf(MonitorFromWindow(Wnd, MONITOR_DEFAULTTOPRIMARY));
    SetWindowPos(Wnd, nullptr, (work.left + work.right - size.x) / 2,
                 (work.top + work.bottom - size.y) / 2, size.x, size.y,
                 SWP_NOZORDER | SWP_NOACTIVATE);
}

TMainForm::~TMainForm() {
    if (Wnd != nullptr) {
        DestroyWindow(Wnd);  // no question: the program or the test is ending
    }
}

LRESULT TMainForm::HandleMessage(UINT msg, WPARAM wp, LPARAM lp) {
    LRESULT result = 0;
    switch (msg) {
        case WM_CREATE:
            FormCreate();
            return 0;
        case WM_SIZE:
            Layout();
            return 0;
        case WM_GETMINMAXINFO:
            reinterpret_cast<MINMAXINFO*>(lp)->ptMinTrackSize = MinimumSize();
            return 0;
        case WM_DPICHANGED:
            DpiChanged(HIWORD(wp), lp);
            return 0;
        case WM_SHOWWINDOW:
            if (wp != FALSE && !ShownOnce) {
                FormShow();
            }
            break;
        case WM_CLOSE:
            if (FormCloseQuery()) {
                DestroyWindow(Wnd);
            }
            return 0;
        case WM_DESTROY:
            FormDestroy();
            if (QuitOnDestroy) {
                PostQuitMessage(0);
            }
            return 0;
        case WM_USER:
            WMUser(wp);
            return 0;
        case winui::TMailbox::kMessage:
            Mailbox.RunPending();
            return 0;
        case WM_ACTIVATE:
            if (LOWORD(wp) == WA_INACTIVE) {
                RememberFocus();
                return 0;
            }
            break;
        case WM_SETFOCUS:
            RestoreFocus();
            return 0;
        case WM_DROPFILES:
            FilesDropped(reinterpret_cast<HDROP>(wp));
            return 0;
        case WM_MOUSEWHEEL:
            if (PageControl1.ActivePageIndex() == kPicturesPage) {
                GET_WHEEL_DELTA_WPARAM(wp) < 0 ? FormMouseWheelDown() : FormMouseWheelUp();
            }
            return 0;
        case WM_COMMAND:
        case WM_NOTIFY:
        case WM_DRAWITEM:
            if (winui::ReflectToControl(msg, wp, lp, result)) {
                return result;
            }
            if (msg == WM_COMMAND) {
                Command(LOWORD(wp), HIWORD(wp));
            } else if (msg == WM_NOTIFY) {
                Notify(*reinterpret_cast<const NMHDR*>(lp));
            }
            return 0;
        default:
            break;
    }
    return DefWindowProcA(Wnd, msg, wp, lp);
}

void TMainForm::Command(int id, int code) {
    if (SettingControlChanged(id, code)) {
        return;
    }
    switch (id) {
        case IdPagesCheck:
            if (code == BN_CLICKED) {
                PagesCheckClick();
            }
            return;
        case IdMaxSizeCombo:
            if (code == CBN_SELCHANGE) {
                MaxSizeComboChange();
            }
            return;
        case IdMemo1:
            if (code == EN_CHANGE && !SuppressMemoChange) {
                Memo1Change();
            }
            return;
        case IDCANCEL:
            // Esc stops a running export; otherwise "Delete picture" is the window's
            // cancel button on the "Pictures" page, while the grid has the keyboard.
            if (Exporting()) {
                CancelExportBtnClick();
            } else if (PageControl1.ActivePageIndex() == kPicturesPage && Grid.HasKeyboard()) {
                RunCommand(IdDelFotoBtn);
            }
            return;
        case IDOK:
            // Enter in the search text runs the search.
            if (GetFocus() == SearchEdit) {
                SearchBtnClick();
            }
            return;
        default:
            RunCommand(id);
            return;
    }
}

void TMainForm::Notify(const NMHDR& header) {
    if (header.idFrom != IdListView2) {
        return;
    }
    if (header.code == NM_DBLCLK) {
        ListView2DblClick();
    } else if (header.code == LVN_KEYDOWN) {
        ListView2KeyDown(reinterpret_cast<const NMLVKEYDOWN&>(header).wVKey);
    }
}

bool TMainForm::PreTranslateMessage(MSG& msg) {
    if (Wnd == nullptr || (msg.hwnd != Wnd && !IsChild(Wnd, msg.hwnd))) {
        return false;
    }
    if (msg.message == WM_MOUSEWHEEL) {
        RouteWheel(msg);
        return true;
    }
    if (CommandKey(msg)) {
        return true;
    }
    return IsDialogMessageA(Wnd, &msg) != FALSE;
}

// The wheel goes to the control under the pointer, as the system does for
// windows that have not the focus. Controls that do not scroll hand it on to
// their parents, and so to this window, which scrolls the grid.
void TMainForm::RouteWheel(const MSG& msg) {
    const POINT at{GET_X_LPARAM(msg.lParam), GET_Y_LPARAM(msg.lParam)};
    HWND target = WindowFromPoint(at);
    if (target == nullptr || (target != Wnd && !IsChild(Wnd, target))) {
        target = msg.hwnd;
    }
    SendMessageA(target, WM_MOUSEWHEEL, msg.wParam, msg.lParam);
}

// ---- lifecycle ---------------------------------------------------------------------

void TMainForm::MakeFonts() {
    Font.Reset(winui::CreatePointFont("MS Sans Serif", 8, Dpi));
    BoldFont.Reset(winui::CreatePointFont("MS Sans Serif", 8, Dpi, FW_BOLD));
    TitleFont.Reset(winui::CreatePixelFont("Arial Black", winui::Scale(19, Dpi), FW_BLACK));
}

// The glyphs and pictures the program draws itself, at the window's DPI.
void TMainForm::MakeArtwork() {
    const int side = winui::IconSide(Dpi);
    NewBtn.SetGlyph(MakeButtonGlyph(ButtonGlyph::New, side), side);
    OpenBtn.SetGlyph(MakeButtonGlyph(ButtonGlyph::Open, side), side);
    SaveAsBtn.SetGlyph(MakeButtonGlyph(ButtonGlyph::Save, side), side);
    SetImageButtonPictures(*ueberbtn, "Info", Font.Get(), Dpi);
    SetImageButtonPictures(*endebtn, "Quit", Font.Get(), Dpi);
}

// Moved to a monitor of another DPI (or the DPI was changed): the fonts, the
// artwork and the layout are made again for it, in the rectangle the system suggests.
void TMainForm::DpiChanged(int dpi, LPARAM suggested) {
    Dpi = dpi;
    // The old fonts stay alive until every control has the new ones.
    const winui::FontHandle oldFont = std::move(Font);
    const winui::FontHandle oldBold = std::move(BoldFont);
    const winui::FontHandle oldTitle = std::move(TitleFont);
    MakeFonts();
    winui::ReplaceFont(Wnd, oldFont.Get(), Font.Get());
    MakeArtwork();
    MakePageIcons();
    Grid.UseDpi(Dpi, Font.Get());
    StatusBar1.SetPanelWidths(StatusWidths());
    winui::TakeSuggestedRect(Wnd, suggested);
    Layout();
    Grid.KeepViewPlace();
    RedrawWindow(Wnd, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN);
}

std::vector<int> TMainForm::StatusWidths() const {
    const winui::TScale px(Dpi);
    return {px(250), px(50)};
}

void TMainForm::FormCreate() {
    Dpi = winui::WindowDpi(Wnd);
    MakeFonts();
    Doc.SelectedPic = 1;
    FoundIndexes.clear();
    Hints.Create(Wnd);
    DragAcceptFiles(Wnd, TRUE);
    Mailbox.SetWindow(Wnd);
    CreateFrame();
    ShowingSettings = true;  // the controls' first values are no change of the user's
    CreatePages();
    WriteSettingsToControls();
    History.Clear();
    Layout();
}

void TMainForm::FormShow() {
    ShownOnce = true;
    if (!Args.empty()) {
        BoxMessageSink sink(Wnd);
        ReadSettingsFromControls();
        if (OpenFileNow(Doc, Args.front(), sink)) {
            ProjectPath = Args.front();
        }
        WriteSettingsToControls();
        RepaintGrid();
        ShowSelectedCaption();
        UpdateTitle();
    }
}

bool TMainForm::FormCloseQuery() {
    if (!Exporting()) {
        return AskToSaveChanges(kQuitQuestion, "Quit program", MB_ICONINFORMATION);
    }
    // The window goes when the export has stopped and removed its file.
    if (winui::ShowMessageBox(Wnd, kQuitDuringExportQuestion, "Quit program",
                              MB_OKCANCEL | MB_ICONWARNING) == IDOK) {
        CloseAfterExport = true;
        CancelExportBtnClick();
    }
    return false;
}

void TMainForm::FormDestroy() {
    if (KeepPlacement) {
        SavePlacement();
    }
    Export.reset();  // stops the export and waits for its thread
    Grid.StopThumbnails();
    ExportSizes.Stop();
    Mailbox.SetWindow(nullptr);  // the workers have stopped: nothing more comes
    Mailbox.Clear();
    History.Clear();
    Doc.FreeAllPics();
    FoundIndexes.clear();
}

void TMainForm::CreateFrame() {
    TopBar = winui::CreatePanel(Wnd, winui::FaceColor());
    NewBtn.Create(TopBar, IdNewBtn, "New", Font.Get());
    OpenBtn.Create(TopBar, IdOpenBtn, "Open...", Font.Get());
    SaveAsBtn.Create(TopBar, IdSaveAsBtn, "Save as...", Font.Get());
    Hints.Add(NewBtn.Handle(), "Create new slideshow");
    Hints.Add(OpenBtn.Handle(), "Open slideshow...");
    Hints.Add(SaveAsBtn.Handle(), "Save slideshow as...");

    BottomBar = winui::CreatePanel(Wnd, winui::FaceColor());
    wwwBtn.Create(BottomBar, IdWwwBtn, "www.lumaro.example", Font.Get());
    Hints.Add(wwwBtn.Handle(), "Go to the Lumaro website...");
    ueberbtn = std::make_unique<TImageBtn>(BottomBar, 0, 0);
    endebtn = std::make_unique<TImageBtn>(BottomBar, 0, 0);
    ueberbtn->OnClick = [this] { ueberbtnClick(); };
    endebtn->OnClick = [this] { EndeBtnClick(); };
    Hints.Add(ueberbtn->Handle(), "Information about the program");
    Hints.Add(endebtn->Handle(), "Quit the program");

    MakeArtwork();

    StatusBar1.Create(Wnd, IdStatusBar1, StatusWidths(), 1);
    StatusBar1.OnDrawPanel = [this](HDC dc, const RECT& panel) { StatusBar1DrawPanel(dc, panel); };
}

void TMainForm::Layout() {
    if (StatusBar1.Handle() == nullptr) {
        return;
    }
    RECT client;
    GetClientRect(Wnd, &client);
    StatusBar1.FollowParent();
    RECT bar;
    GetWindowRect(StatusBar1.Handle(), &bar);
    const int statusHeight = bar.bottom - bar.top;
    const winui::TScale px(Dpi);
    const int topHeight = px(33);
    const int bottomHeight = px(38);
    const int width = client.right;
    winui::SetBounds(TopBar, 0, 0, width, topHeight);
    winui::SetBounds(NewBtn.Handle(), px(4), px(4), px(121), px(25));
    winui::SetBounds(OpenBtn.Handle(), px(127), px(4), px(121), px(25));
    winui::SetBounds(SaveAsBtn.Handle(), px(250), px(4), px(121), px(25));
    const int bottomTop = client.bottom - statusHeight - bottomHeight;
    winui::SetBounds(BottomBar, 0, bottomTop, width, bottomHeight);
    winui::SetBounds(wwwBtn.Handle(), px(4), px(6), px(160), px(25));
    SetWindowPos(endebtn->Handle(), nullptr, width - px(105), px(4), 0, 0,
                 SWP_NOSIZE | SWP_NOZORDER);
    SetWindowPos(ueberbtn->Handle(), nullptr, width - px(210), px(4), 0, 0,
                 SWP_NOSIZE | SWP_NOZORDER);
    PageControl1.SetBounds(px(2), topHeight, width - px(4), bottomTop - topHeight);
    LayoutPictures(PageControl1.Page(kPicturesPage));
    LayoutFind(PageControl1.Page(kFindPage));
    LayoutSettings(PageControl1.Page(kSettingsPage));
    LayoutPdf(PageControl1.Page(kPdfPage));
}

// ---- file commands ---------------------------------------------------------------------

void TMainForm::NewBtnClick() {
    if (!AskToSaveChanges(kSavedQuestion, "File|New", MB_ICONQUESTION)) {
        return;
    }
    ClearCaptionBox();
    ReadSettingsFromControls();  // keeps "Use filename as default text" as it is
    Doc.FreeAllPics();
    Grid.ForgetUnreadable();
    Doc.ResetSettings();
    WriteSettingsToControls();
    Doc.SelectedPic = 1;
    Grid.ChooseSelectedOnly();
    ProjectPath.clear();
    History.Clear();
    BigFileQuestion.Forget();
    RepaintGrid();
    UpdateTitle();
}

void TMainForm::OpenBtnClick() {
    if (!AskToSaveChanges(kSavedQuestion, "File|Open", MB_ICONQUESTION)) {
        return;
    }
    RepaintGrid();
    ClearCaptionBox();
    std::vector<wchar_t> file = winui::FileNameBuffer("");
    OPENFILENAMEW ofn = ProjectDialog(Wnd, file, 0);
    if (winui::RunOpenDialog(ofn)) {
        BoxMessageSink sink(Wnd);
        ReadSettingsFromControls();  // an invalid file keeps the settings as shown
        const std::string path = winui::FileNameIn(file);
        const bool opened = OpenFileNow(Doc, path, sink);
        // A file that fails half-way leaves the pictures emptied: then there is
        // neither a project file to save to nor a change to undo.
        if (opened || Doc.Count() == 0) {
            ProjectPath = opened ? path : "";
            History.Clear();
            BigFileQuestion.Forget();
        }
        WriteSettingsToControls();
        Grid.ForgetUnreadable();
        Grid.ChooseSelectedOnly();
    }
    RepaintGrid();
    ShowSelectedCaption();
    UpdateTitle();
}

void TMainForm::SaveAsBtnClick() {
    SaveProjectAs();
}

void TMainForm::SaveBtnClick() {
    if (ProjectPath.empty()) {
        SaveProjectAs();
    } else {
        SaveProjectTo(ProjectPath);
    }
}

bool TMainForm::SaveProjectAs() {
    std::vector<wchar_t> file = winui::FileNameBuffer("");
    OPENFILENAMEW ofn = ProjectDialog(Wnd, file, OFN_OVERWRITEPROMPT);
    return winui::RunSaveDialog(ofn) && SaveProjectTo(winui::FileNameIn(file));
}

bool TMainForm::SaveProjectTo(const std::string& file) {
    BoxMessageSink sink(Wnd);
    ReadSettingsFromControls();
    if (!WriteProjectFile(Doc, file, sink)) {
        return false;
    }
    ProjectPath = file;
    History.MarkSaved();
    UpdateTitle();
    return true;
}

// With unsaved changes: "Save changes to <name>?" (Yes saves first, Cancel
// stops); with none the command's own question, as it always was.
bool TMainForm::AskToSaveChanges(const char* question, const char* caption, UINT icon) {
    if (!History.Modified()) {
        return winui::ShowMessageBox(Wnd, question, caption, MB_OKCANCEL | icon) == IDOK;
    }
    const std::string name = ProjectPath.empty() ? kUntitledName : FileNameOf(ProjectPath);
    const std::string text = "Save changes to " + name + "?";
    switch (winui::ShowMessageBox(Wnd, text.c_str(), caption, MB_YESNOCANCEL | MB_ICONQUESTION)) {
        case IDYES:
            SaveBtnClick();
            return !History.Modified();
        case IDNO:
            return true;
        default:
            return false;
    }
}

// "<name>* – <caption>": the project's name, and a mark while it has unsaved
// changes; a new project without changes shows the caption alone.
void TMainForm::UpdateTitle() {
    const bool modified = History.Modified();
    if (ProjectPath.empty() && !modified) {
        winui::SetText(Wnd, kMainCaption);
        return;
    }
    const std::string name = ProjectPath.empty() ? kUntitledName : FileNameOf(ProjectPath);
    const std::wstring title = winui::WideText(name) + (modified ? L"*" : L"") + L" \u2013 " +
                               winui::WideText(kMainCaption);
    // The main window is an ANSI window: SetWindowTextW would hand it the title
    // in the ANSI code page, "?" for a Japanese name. The default procedure's
    // Unicode side stores it as it is.
    DefWindowProcW(Wnd, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(title.c_str()));
}

void TMainForm::UndoClick() {
    ShowChanged(History.Undo());
}

void TMainForm::RedoClick() {
    ShowChanged(History.Redo());
}

// After an undo or redo the user sees what changed: the picture selected, or
// the settings page with the settings as they are now.
void TMainForm::ShowChanged(const TChanged& changed) {
    if (changed.Settings) {
        WriteSettingsToControls();
        PageControl1.SetActivePageIndex(kSettingsPage);
    }
    if (!changed.Pictures.empty()) {
        PageControl1.SetActivePageIndex(kPicturesPage);
        SelectPictures(changed.Pictures);
    } else {
        RepaintGrid();
    }
    UpdateTitle();
}

void TMainForm::SelectPictures(const std::vector<int32_t>& pictures) {
    Grid.Choose(pictures);
    ShowSelectedCaption();
    ScrollImageInView();
    RepaintGrid();
}

// As dialog boxes do: the control that had the keyboard when the window was
// left gets it back when the window is active again (after any modal window).
void TMainForm::RememberFocus() {
    HWND focus = GetFocus();
    if (focus != nullptr && IsChild(Wnd, focus)) {
        LastFocus = focus;
    }
}

void TMainForm::RestoreFocus() {
    HWND target = LastFocus;
    const bool usable = target != nullptr && IsWindow(target) && IsChild(Wnd, target) &&
                        IsWindowVisible(target) && IsWindowEnabled(target);
    if (!usable) {
        target = PageControl1.ActivePageIndex() == kPicturesPage ? Grid.KeyField() : nullptr;
    }
    if (target != nullptr) {
        SetFocus(target);
    }
}

// ---- bottom bar -------------------------------------------------------------------------

void TMainForm::EndeBtnClick() {
    // Posted, so that the image button's own handler has ended before the window goes.
    PostMessageA(Wnd, WM_CLOSE, 0, 0);
}

void TMainForm::ueberbtnClick() {
    DialogBoxParamA(GetModuleHandleA(nullptr), MAKEINTRESOURCEA(IDD_ABOUTBOX), Wnd, AboutBoxProc,
                    0);
}

void TMainForm::wwwBtnClick() {
    winui::ShellOpen(Wnd, kWebAddress, SW_SHOWNORMAL);
}

// ---- status bar ---------------------------------------------------------------------------

void TMainForm::StatusBar1DrawPanel(HDC dc, const RECT& panel) {
    ProgressRect = panel;
    DrawProgressBar(dc, ProgressRect, ProgressPercent);
}

void TMainForm::SBarPaintMore() {
    const winui::WindowDc dc(StatusBar1.Handle());
    DrawProgressBar(dc.Get(), ProgressRect, ProgressPercent);
}

void TMainForm::SetProStatus(int percent) {
    if (percent < ProgressPercent) {
        ProgressPercent = percent;
        InvalidateRect(StatusBar1.Handle(), nullptr, TRUE);
        UpdateWindow(StatusBar1.Handle());
    } else {
        ProgressPercent = percent;
        SBarPaintMore();
    }
}

void TMainForm::WMUser(WPARAM wp) {
    SetProStatus(int(wp));
}

}  // namespace pictavia
