#include "editor/MainUnit.h"

#include <windowsx.h>

#include <utility>

#include "display/play.h"
#include "editor/resource.h"
#include "winui/dpi.h"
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
        PlaceAtFirstStart(Wnd, Dpi);
    }
}

TMainForm::~TMainForm() {
    if (Wnd != nullptr) {
        DestroyWindow(Wnd);  // no question: the program or the test is ending
    }
}

void TMainForm::ShowWhereLeft(int show) {
    KeepPlacement = true;
    pictavia::ShowWhereLeft(Wnd, show);
}

TMainParts TMainForm::Parts() {
    return TMainParts{Shared, Pictures, Find, Settings, Pdf, Player.get(), ShownOnce};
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
            reinterpret_cast<MINMAXINFO*>(lp)->ptMinTrackSize = MinimumWindowSize(Wnd, Dpi);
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
        default:
            if (ControlMessage(msg, wp, lp, result)) {
                return result;
            }
            break;
    }
    return DefWindowProcA(Wnd, msg, wp, lp);
}

// The messages of the controls, the workers, the keyboard's place and the shell.
bool TMainForm::ControlMessage(UINT msg, WPARAM wp, LPARAM lp, LRESULT& result) {
    switch (msg) {
        case winui::TMailbox::kMessage:
            Mailbox.RunPending();
            return true;
        case WM_ACTIVATE:
            if (LOWORD(wp) == WA_INACTIVE) {
                Focus.Remember(Wnd);
            }
            return LOWORD(wp) == WA_INACTIVE;
        case WM_SETFOCUS:
            Focus.Restore(Wnd, PageControl1.ActivePageIndex() == kPicturesPage
                                   ? Pictures.Grid().KeyField()
                                   : nullptr);
            return true;
        case WM_DROPFILES:
            Pictures.FilesDropped(reinterpret_cast<HDROP>(wp));
            return true;
        case WM_MOUSEWHEEL:
            if (PageControl1.ActivePageIndex() == kPicturesPage) {
                GET_WHEEL_DELTA_WPARAM(wp) < 0 ? Pictures.FormMouseWheelDown()
                                               : Pictures.FormMouseWheelUp();
            }
            return true;
        case WM_COMMAND:
        case WM_NOTIFY:
        case WM_DRAWITEM:
            if (!winui::ReflectToControl(msg, wp, lp, result)) {
                result = 0;
                if (msg == WM_COMMAND) {
                    Command(LOWORD(wp), HIWORD(wp));
                } else if (msg == WM_NOTIFY) {
                    Find.Notify(*reinterpret_cast<const NMHDR*>(lp));
                }
            }
            return true;
        default:
            return false;
    }
}

// A settings control's change is recorded; a page's own control goes to its
// page; every other id is a command.
void TMainForm::Command(int id, int code) {
    if (SettingControlChanged(id, code)) {
        return;
    }
    if (id == IDCANCEL) {
        // Esc stops a running export; otherwise "Delete picture" is the window's
        // cancel button on the "Pictures" page, while the grid has the keyboard.
        if (Exporting()) {
            Pdf.CancelExportBtnClick();
        } else if (PageControl1.ActivePageIndex() == kPicturesPage &&
                   Pictures.Grid().HasKeyboard()) {
            RunCommand(IdDelFotoBtn);
        }
        return;
    }
    for (TPage* page : AllPages) {
        if (page->Command(id, code)) {
            return;
        }
    }
    RunCommand(id);
}

bool TMainForm::PreTranslateMessage(MSG& msg) {
    if (Wnd == nullptr || (msg.hwnd != Wnd && !IsChild(Wnd, msg.hwnd))) {
        return false;
    }
    if (msg.message == WM_MOUSEWHEEL) {
        RouteWheel(Wnd, msg);
        return true;
    }
    if (CommandKey(msg)) {
        return true;
    }
    return IsDialogMessageA(Wnd, &msg) != FALSE;
}

// ---- lifecycle ---------------------------------------------------------------------

// Moved to a monitor of another DPI (or the DPI was changed): the fonts, the
// artwork and the layout are made again for it, in the rectangle the system suggests.
void TMainForm::DpiChanged(int dpi, LPARAM suggested) {
    Dpi = dpi;
    // The old fonts stay alive until every control has the new ones.
    const TFrameFonts oldFonts = std::exchange(Fonts, MakeFrameFonts(Dpi));
    winui::ReplaceFont(Wnd, oldFonts.Font.Get(), Fonts.Font.Get());
    Bars.UseDpi(Fonts.Font.Get(), Dpi);
    ReplacePageIcons(PageControl1, Dpi);
    Pictures.Grid().UseDpi(Dpi, Fonts.Font.Get());
    winui::TakeSuggestedRect(Wnd, suggested);
    Layout();
    Pictures.Grid().KeepViewPlace();
    RedrawWindow(Wnd, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN);
}

void TMainForm::FormCreate() {
    Dpi = winui::WindowDpi(Wnd);
    Fonts = MakeFrameFonts(Dpi);
    Doc.SelectedPic = 1;
    Find.Clear();
    Hints.Create(Wnd);
    DragAcceptFiles(Wnd, TRUE);
    Mailbox.SetWindow(Wnd);
    Project.SetWindow(Wnd);
    Bars.Create(Wnd, Fonts.Font.Get(), Dpi, Hints);
    ShowingSettings = true;  // the controls' first values are no change of the user's
    AddPageTabs(PageControl1, Wnd, Fonts, Dpi);
    ConnectPages();
    for (int page = 0; page < int(AllPages.size()); ++page) {
        AllPages[size_t(page)]->Create(PageControl1.Page(page), Fonts.Font.Get());
    }
    PageControl1.OnChange = [this](int index) {
        if (index == kPicturesPage) {
            Pictures.RepaintGrid();
        }
        if (index == kPdfPage) {
            Pdf.ShowSizeChoices(true);  // the picture files may have changed meanwhile
        }
    };
    PageControl1.SetActivePageIndex(kPicturesPage);
    WriteSettingsToControls();
    History.Clear();
    Layout();
}

// What the pages ask of the frame and of each other.
void TMainForm::ConnectPages() {
    Shared.ReadSettings = [this] { ReadSettings(AllPages, Doc.Settings); };
    Shared.Edited = [this] { Project.ShowTitle(); };
    Shared.ShowChanged = [this](const TChanged& changed) { ShowChanged(changed); };
    Shared.RunCommand = [this](int id) { return RunCommand(id); };
    Shared.ContextMenu = [this](POINT screen) { ShowContextMenu(screen); };
    Shared.Available = [this](TCommand command) { return Available(command); };
    Shared.PicturesShown = [this] { Pdf.ShowSizeChoices(false); };
    Shared.ShowFoundPicture = [this](int32_t picture) { Pictures.ShowFoundPicture(picture); };
    Settings.OnColorChange = [this](int id) { SettingControlChanged(id, CBN_SELCHANGE); };
    // The commands follow their rules; the pages' controls that change the document wait with them.
    Pdf.OnRunningChanged = [this] { UpdateCommands(); };
}

void TMainForm::FormShow() {
    ShownOnce = true;
    if (!Args.empty()) {
        BoxMessageSink sink(Wnd);
        ReadSettings(AllPages, Doc.Settings);
        if (OpenFileNow(Doc, Args.front(), sink)) {
            Project.SetPath(Args.front());
        }
        WriteSettingsToControls();
        Pictures.RepaintGrid();
        Pictures.ShowSelectedCaption();
        Project.ShowTitle();
    }
}

bool TMainForm::FormCloseQuery() {
    if (!Exporting()) {
        return Project.AskToSaveChanges(kQuitQuestion, "Quit program", MB_ICONINFORMATION);
    }
    // The window goes when the export has stopped and removed its file.
    if (winui::ShowMessageBox(Wnd, kQuitDuringExportQuestion, "Quit program",
                              MB_OKCANCEL | MB_ICONWARNING) == IDOK) {
        Pdf.CloseAfterExport();
        Pdf.CancelExportBtnClick();
    }
    return false;
}

void TMainForm::FormDestroy() {
    if (KeepPlacement) {
        SaveWindowPlace(Wnd);
    }
    Pdf.Stop();  // stops the export and waits for its thread
    Pictures.Grid().StopThumbnails();
    Mailbox.SetWindow(nullptr);  // the workers have stopped: nothing more comes
    Mailbox.Clear();
    History.Clear();
    Doc.FreeAllPics();
    Find.Clear();
}

void TMainForm::Layout() {
    if (Bars.Status().Handle() == nullptr) {
        return;
    }
    RECT client;
    GetClientRect(Wnd, &client);
    const RECT room = Bars.Layout(client, Dpi);
    const winui::TScale px(Dpi);
    PageControl1.SetBounds(px(2), room.top, room.right - px(4), room.bottom - room.top);
    for (int page = 0; page < int(AllPages.size()); ++page) {
        AllPages[size_t(page)]->Layout(PageControl1.Page(page));
    }
}

// ---- file commands ---------------------------------------------------------------------

void TMainForm::NewBtnClick() {
    if (!Project.AskToSaveChanges(kSavedQuestion, "File|New", MB_ICONQUESTION)) {
        return;
    }
    Pictures.ClearCaptionBox();
    ReadSettings(AllPages, Doc.Settings);  // keeps "Use filename as default text" as it is
    Doc.FreeAllPics();
    Pictures.Grid().ForgetUnreadable();
    Doc.ResetSettings();
    WriteSettingsToControls();
    Doc.SelectedPic = 1;
    Pictures.Grid().ChooseSelectedOnly();
    Project.SetPath("");
    History.Clear();
    Pdf.ForgetAnswers();
    Pictures.RepaintGrid();
    Project.ShowTitle();
}

void TMainForm::OpenBtnClick() {
    if (!Project.AskToSaveChanges(kSavedQuestion, "File|Open", MB_ICONQUESTION)) {
        return;
    }
    Pictures.RepaintGrid();
    Pictures.ClearCaptionBox();
    if (const std::optional<std::string> path = Project.AskFileToOpen()) {
        BoxMessageSink sink(Wnd);
        ReadSettings(AllPages, Doc.Settings);  // an invalid file keeps the settings as shown
        const bool opened = OpenFileNow(Doc, *path, sink);
        // A file that fails half-way leaves the pictures emptied: then there is
        // neither a project file to save to nor a change to undo.
        if (opened || Doc.Count() == 0) {
            Project.SetPath(opened ? *path : "");
            History.Clear();
            Pdf.ForgetAnswers();
        }
        WriteSettingsToControls();
        Pictures.Grid().ForgetUnreadable();
        Pictures.Grid().ChooseSelectedOnly();
    }
    Pictures.RepaintGrid();
    Pictures.ShowSelectedCaption();
    Project.ShowTitle();
}

void TMainForm::SaveAsBtnClick() {
    Project.SaveAs();
}

void TMainForm::SaveBtnClick() {
    Project.Save();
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
        Pictures.SelectPictures(changed.Pictures);
    } else {
        Pictures.RepaintGrid();
    }
    Project.ShowTitle();
}

// ---- the show settings ---------------------------------------------------------------

void TMainForm::WriteSettingsToControls() {
    ShowingSettings = true;
    ShowSettings(AllPages, Doc.Settings);
    ShowingSettings = false;
}

// A settings control changed by the user: the document takes the new settings
// as one step of its history (typing in one field is one step).
bool TMainForm::SettingControlChanged(int id, int code) {
    if (!ShowsSetting(AllPages, id)) {
        return false;
    }
    const bool change = code == EN_CHANGE || code == BN_CLICKED || code == CBN_SELCHANGE;
    if (change && !ShowingSettings && Wnd != nullptr) {
        TShowSettings settings = Doc.Settings;
        ReadSettings(AllPages, settings);
        History.Settings(settings, id);
        Project.ShowTitle();
        Pdf.SettingChanged(id);
    }
    Pdf.ShowPlayHint();
    return true;
}

}  // namespace pictavia
