#pragma once
// MainUnit: the editor's main window. It owns the slideshow document for the
// whole run; every user action is one handler method, named after its control
// and event, on the frame or on the page that holds the control.

#include <windows.h>
#include <shellapi.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "document/slideshow.h"
#include "editor/exportpage.h"
#include "editor/findpage.h"
#include "editor/framebars.h"
#include "editor/page.h"
#include "editor/picturespage.h"
#include "editor/project.h"
#include "editor/settingspage.h"
#include "editor/windowplace.h"
#include "editorcore/commands.h"
#include "editorcore/history.h"
#include "winui/controls.h"
#include "winui/mailbox.h"
#include "winui/pagecontrol.h"
#include "winui/window.h"
#include "winui/windowproc.h"

namespace pictavia {

class TPlayWindow;
class TViewPicForm;

enum ControlId : int {
    IdNewBtn = 100,
    IdOpenBtn,
    IdSaveAsBtn,
    IdPageControl1,
    IdWwwBtn,
    IdStatusBar1,
    IdNewFotoBtn,
    IdDelFotoBtn,
    IdNachVornBtn,
    IdNachHintenBtn,
    IdFilenamesCheck,
    IdMemo1,
    IdScrollBox1,
    IdKeyEdit,
    IdSearchEdit,
    IdSearchBtn,
    IdListView2,
    IdTimeEd,
    IdTimeEd2,
    IdTintoColorComboBox1,
    IdTintoColorComboBox2,
    IdTintoColorComboBox3,
    IdTextXEd,
    IdTextYEd,
    IdFontSizeEd,
    IdBlende1Check,
    IdBlende2Check,
    IdSavePDFBtn,
    IdShowPDFCheck,
    IdVollScreenCheck,
    IdPagesCheck,
    IdMaxSizeCombo,
    IdCancelExportBtn,
    IdKeepPhotosCheck,
    // Commands without a button of their own: keys and the grid's context menu.
    IdSaveCmd,
    IdUndoCmd,
    IdRedoCmd,
    IdMoveFirstCmd,
    IdMoveLastCmd,
    IdViewCmd,
    IdEditCaptionCmd,
    IdSelectAllCmd,
    IdPlayCmd,
    IdPlayFromHereCmd,
    IdRotateLeftCmd,
    IdRotateRightCmd,
};

enum PageIndex : int { kPicturesPage = 0, kFindPage = 1, kSettingsPage = 2, kPdfPage = 3 };

inline constexpr const char* kMainCaption = "Lumaro Pictavia 1.0";
inline constexpr const char* kApplicationTitle = "Pictavia";
inline constexpr const char* kUntitledName = "Untitled";
inline constexpr int kMainWidth = 638;
inline constexpr int kMainHeight = 512;
inline constexpr COLORREF kBandColor = 10930928;    // 0xA6CAF0
inline constexpr COLORREF kColumnColor = 12639424;  // 0xC0DCC0
inline constexpr int kLeftColumnWidth = 209;
inline constexpr const char* kWebAddress = "https://www.lumaro.example/";

// Program start before the main window: the common controls and the application's title.
void StartApplication();

class TMainForm;

// The main window's parts as the programs that drive it under Wine (the
// editor's tests and benchmarks) reach them; the program itself never uses it.
struct TMainParts {
    TPageContext& Shared;  // the document, its history, the tabs, the bars, the DPI
    TPicturesPage& Pictures;
    TFindPage& Find;
    TSettingsPage& Settings;
    TExportPage& Pdf;
    TPlayWindow* Player;  // null while no show plays
    bool ShownOnce;       // the window has been shown
};

// The frame: it holds one object per page, the bars around them and what the
// pages share (the document and its history), routes the window's messages and
// commands to them, and runs the file, undo and play commands. The pages'
// windows, destroyed with the frame's in the destructor, take their controls along.
class TMainForm : public winui::TWindowObject {
  public:
    // args: the command-line arguments after the program name.
    explicit TMainForm(std::vector<std::string> args);
    ~TMainForm();

    // The message loop's filter: dialog keys (Tab, Esc as the cancel button) and the wheel.
    bool PreTranslateMessage(MSG& msg);

    void FormShow();
    bool FormCloseQuery();
    void FormDestroy();
    void NewBtnClick();
    void OpenBtnClick();
    void SaveAsBtnClick();
    // Ctrl+S: to the project's own file, or "Save as..." when it has none yet.
    void SaveBtnClick();
    // Ctrl+Z and Ctrl+Y: the document's last change undone or done again.
    void UndoClick();
    void RedoClick();
    bool Exporting() const { return Pdf.Exporting(); }
    // The editor's state as the commands' rules read it, and what they make of it.
    TEditorState EditorState() const;
    bool Available(TCommand command) const;
    // F5 and "Play from here": the show full screen from picture 1 or the selected one.
    void PlayClick();
    void PlayFromHereClick();

    // A row of the command table (commands.cpp).
    struct CommandInfo;

    // The viewer that opens pictures (made at program start; tests may go without).
    void UseViewer(TViewPicForm* viewer) { Pictures.UseViewer(viewer); }
    // The program's main window: when it is destroyed the message loop ends.
    void EndLoopOnDestroy() { QuitOnDestroy = true; }
    // The program's main window is shown as the user left it at the last exit (size,
    // place, maximised; kept on a visible monitor) or, the first time, as it was made:
    // centred at its first size. Its place is saved when it is destroyed.
    void ShowWhereLeft(int show);
    TMainParts Parts();

  private:
    friend struct winui::WindowLink;

    static const std::vector<CommandInfo>& Commands();
    bool RunCommand(int id);
    bool CommandKey(const MSG& msg);
    void UpdateCommands();
    void ShowContextMenu(POINT screen);
    LRESULT HandleMessage(UINT msg, WPARAM wp, LPARAM lp);
    bool ControlMessage(UINT msg, WPARAM wp, LPARAM lp, LRESULT& result);
    void FormCreate();
    void ConnectPages();
    void Command(int id, int code);
    bool SettingControlChanged(int id, int code);
    void WriteSettingsToControls();
    void ShowChanged(const TChanged& changed);
    void Layout();
    void DpiChanged(int dpi, LPARAM suggested);

    std::vector<std::string> Args;
    int Dpi = 96;  // the window's; every layout length is its 96-DPI value scaled to it
    TFrameFonts Fonts;
    bool ShownOnce = false;
    bool QuitOnDestroy = false;    // the program's main window ends the message loop
    bool KeepPlacement = false;    // the program's main window: its place is saved
    bool ShowingSettings = false;  // the program fills the settings controls: no change events
    TSlideshow Doc;                // PicList, CurPic, SelectedPic and the settings
    TEditHistory History{Doc};     // every change to Doc, for undo and the title
    winui::TMailbox Mailbox;       // the workers' way back to the window
    TProject Project{Doc, History, [this] { ReadSettings(AllPages, Doc.Settings); }};
    TFocusMemory Focus;
    std::unique_ptr<TPlayWindow> Player;  // while the show is played
    winui::THints Hints;
    winui::TPageControl PageControl1;  // the four pages' tabs
    TFrameBars Bars;
    TPageContext Shared{Wnd, Dpi, Doc, History, Mailbox, Hints, PageControl1, Bars, Project.Path()};
    TPicturesPage Pictures{Shared};  // "Pictures"
    TFindPage Find{Shared};          // "Find"
    TSettingsPage Settings{Shared};  // "Settings"
    TExportPage Pdf{Shared};         // "Create PDF file"
    const TPageList AllPages{&Pictures, &Find, &Settings, &Pdf};
};

}  // namespace pictavia
