#pragma once
// MainUnit: the editor's main window. It owns the slideshow document for the
// whole run; every user action is one handler method, named after its control
// and event.

#include <windows.h>
#include <shellapi.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "document/slideshow.h"
#include "editor/exportsize.h"
#include "editorcore/commands.h"
#include "editorcore/history.h"
#include "editor/thumbgrid.h"
#include "winui/colorcombo.h"
#include "winui/controls.h"
#include "winui/mailbox.h"
#include "winui/pagecontrol.h"
#include "winui/spinedit.h"
#include "winui/window.h"
#include "winui/windowproc.h"

namespace pdfexport {
enum class ExportKind;
struct ExportOptions;
}  // namespace pdfexport

namespace pictavia {

class TExportJob;
class TMainFormTestAccess;
class TImageBtn;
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

// The controls' objects are members: the window, destroyed first in the
// destructor, takes its child windows along and each object forgets its own.
class TMainForm : public winui::TWindowObject {
  public:
    // args: the command-line arguments after the program name.
    explicit TMainForm(std::vector<std::string> args);
    ~TMainForm();

    // The message loop's filter: dialog keys (Tab, Esc as the cancel button) and the wheel.
    bool PreTranslateMessage(MSG& msg);

    // ---- main window (frame, file commands, status bar)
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
    // The project's file ("" before it was saved or opened) and whether it has unsaved changes.
    const std::string& ProjectFile() const { return ProjectPath; }
    bool Modified() const { return History.Modified(); }
    void EndeBtnClick();
    void ueberbtnClick();
    void wwwBtnClick();
    void StatusBar1DrawPanel(HDC dc, const RECT& panel);
    void SBarPaintMore();
    void SetProStatus(int percent);
    void WMUser(WPARAM wp);
    void SavePDFBtnClick();
    std::optional<pdfexport::ExportKind> AskExportName();
    // The export choices of the "Create PDF file" page, remembered per user.
    void PagesCheckClick();
    void MaxSizeComboChange();
    // The picture-size choices with the file's size at each, while their page is shown;
    // reread: the pictures' headers read again even when the show has the same files.
    void ShowSizeChoices(bool reread);
    // The headers asked for have been read: the choices tell the sizes.
    void ExportSizesRead();
    void ShowPlayHint();
    int32_t SelectedMaxSize() const;
    void CancelExportBtnClick();
    // The export thread has ended: its result is reported and the commands come back.
    void ExportFinished();
    void ShowWrittenFile(const TExportJob& job);
    void ShowExportWarnings(const TExportJob& job);
    bool Exporting() const { return Export != nullptr; }
    // The editor's state as the commands' rules read it, and what they make of it.
    TEditorState EditorState() const;
    bool Available(TCommand command) const;
    // F5 and "Play from here": the show full screen from picture 1 or the selected one.
    void PlayClick();
    void PlayFromHereClick();

    // ---- picture management
    void NewFotoBtnClick();
    // Files dropped from the file manager; folders give their pictures in name order.
    void FilesDropped(HDROP drop);
    void AddPictureFiles(const std::vector<std::wstring>& files, int32_t before);
    void DelFotoBtnClick();
    void NachVornBtnClick();
    void NachHintenBtnClick();
    // Ctrl+Home and Ctrl+End: the selected picture becomes the first or the last.
    void MoveFirstClick();
    void MoveLastClick();
    // Ctrl+A in the grid: every picture chosen.
    void SelectAllClick();
    void EditCaptionClick();
    // Ctrl+L and Ctrl+R: the chosen pictures turned a quarter to the left or right.
    void RotateLeftClick();
    void RotateRightClick();
    void Memo1Change();
    void adibchanged();
    // The caption box shows the selected picture's caption, or is empty without a selection.
    void ShowSelectedCaption();

    // ---- thumbnail grid: the grid's events and the handlers that drive it
    void PaintBox1Paint();
    void PaintBox1MouseDown(int x, int y);
    void PaintBox1DblClick();
    void KeyEditKeyDown(WPARAM key);
    void FormMouseWheelDown();
    void FormMouseWheelUp();
    void ScrollImageInView();
    // Sizes the paint box and paints the grid now; the status bar and label follow the selection.
    void RepaintGrid();
    // Pictures dragged in the grid to stand before picture `before`, as one change.
    void GridReorder(std::vector<int32_t> pictures, int32_t before);

    // ---- find
    void SearchBtnClick();
    void ListView2DblClick();
    void ListView2KeyDown(WPARAM key);

    // ---- the show settings as their controls hold them
    void ReadSettingsFromControls();
    void WriteSettingsToControls();
    // The caption box emptied by program: no change event, no caption touched.
    void ClearCaptionBox();

    // A row of the command table and of the settings table (commands.cpp, mainpages.cpp).
    struct CommandInfo;
    struct SettingBinding;

    // The viewer that opens pictures (made at program start; tests may go without).
    void UseViewer(TViewPicForm* viewer) { ViewPicForm = viewer; }
    // The program's main window: when it is destroyed the message loop ends.
    void EndLoopOnDestroy() { QuitOnDestroy = true; }
    // The program's main window is shown as the user left it at the last exit (size,
    // place, maximised; kept on a visible monitor) or, the first time, as it was made:
    // centred at its first size. Its place is saved when it is destroyed.
    void ShowWhereLeft(int show);

  private:
    friend struct winui::WindowLink;
    friend class TMainFormTestAccess;  // the tests' one way in
    void StartPlay(int32_t first);
    void TurnChosen(int32_t quarterTurns);
    bool AgreeOnPictureSize(pdfexport::ExportKind kind, pdfexport::ExportOptions& options);
    void SelectMaxSize(int32_t maxSide);

    // ---- fields
    RECT ProgressRect{};
    int ProgressPercent = 0;
    std::vector<std::string> FoundIndexes;
    bool ShownOnce = false;
    TSlideshow Doc;                       // PicList, CurPic, SelectedPic and the settings
    TEditHistory History{Doc};            // every change to Doc, for undo and the title
    winui::TMailbox Mailbox;              // the workers' way back to the window
    TViewPicForm* ViewPicForm = nullptr;  // made at program start; may be null in tests
    std::unique_ptr<TExportJob> Export;   // while a PDF file is being written
    std::unique_ptr<TPlayWindow> Player;  // while the show is played
    bool CloseAfterExport = false;        // the user chose to quit during the export
    bool QuitOnDestroy = false;           // the program's main window ends the message loop
    bool KeepPlacement = false;           // the program's main window: its place is saved
    // The pictures' headers, for the picture-size choices.
    TExportSizes ExportSizes{Mailbox.Poster(), [this] { ExportSizesRead(); }};
    TBigFileQuestion BigFileQuestion;  // asked before an export too big for e-mail

    // ---- controls
    winui::THints Hints;
    HWND TopBar = nullptr;
    HWND BottomBar = nullptr;
    winui::TFlatButton NewBtn, OpenBtn, SaveAsBtn, wwwBtn;
    std::unique_ptr<TImageBtn> ueberbtn, endebtn;
    winui::TPageControl PageControl1;
    winui::TStatusBar StatusBar1;
    // "Pictures"
    HWND NewFotoBtn = nullptr, DelFotoBtn = nullptr, NachVornBtn = nullptr, NachHintenBtn = nullptr;
    HWND FilenamesCheck = nullptr, MemoLabel = nullptr, Memo1 = nullptr, Label1 = nullptr;
    TThumbGrid Grid{Doc, Mailbox};  // ScrollBox1, PaintBox1 and KeyEdit
    // "Find"
    HWND SearchLabel = nullptr, SearchEdit = nullptr, SearchBtn = nullptr, ListView2 = nullptr;
    // "Settings"
    winui::TSpinEdit TimeEd, TimeEd2, TextXEd, TextYEd, FontSizeEd;
    winui::TColorComboBox TintoColorComboBox1, TintoColorComboBox2, TintoColorComboBox3;
    HWND Blende1Check = nullptr, Blende2Check = nullptr;
    std::vector<std::pair<HWND, HWND>> SettingRows;  // label, control: laid out top to bottom
    HWND PercentXLabel = nullptr, PercentYLabel = nullptr;
    // "Create PDF file"
    HWND SavePDFBtn = nullptr, ShowPDFCheck = nullptr, VollScreenCheck = nullptr;
    HWND KeepPhotosCheck = nullptr;
    HWND PagesCheck = nullptr, MaxSizeLabel = nullptr, MaxSizeCombo = nullptr;
    HWND PlayHintLabel = nullptr;    // beside PagesCheck while full screen is off
    HWND CancelExportBtn = nullptr;  // shown while a PDF file is being written

    static const std::vector<CommandInfo>& Commands();
    static const std::vector<SettingBinding>& SettingBindings();
    const CommandInfo* FindCommand(int id) const;
    bool RunCommand(int id);
    bool CommandKey(const MSG& msg);
    void UpdateCommands();
    void ShowContextMenu(POINT screen);
    HWND FindControl(int id) const;
    bool SettingControlChanged(int id, int code);
    bool SaveProjectTo(const std::string& file);
    bool SaveProjectAs();
    bool AskToSaveChanges(const char* question, const char* caption, UINT icon);
    void UpdateTitle();
    void ShowChanged(const TChanged& changed);
    void SelectPictures(const std::vector<int32_t>& pictures);
    void RememberFocus();
    void RestoreFocus();
    LRESULT HandleMessage(UINT msg, WPARAM wp, LPARAM lp);
    void FormCreate();
    void Command(int id, int code);
    void Notify(const NMHDR& header);
    void CreateFrame();
    void CreatePages();
    void CreatePicturesPage(HWND page);
    void ConnectGrid();
    void CreateFindPage(HWND page);
    void CreateSettingsPage(HWND page);
    void CreatePdfPage(HWND page);
    void Layout();
    POINT MinimumSize() const;
    void PlaceAtFirstStart();
    void SavePlacement() const;
    void MakeFonts();
    void MakeArtwork();
    void MakePageIcons();
    void DpiChanged(int dpi, LPARAM suggested);
    std::vector<int> StatusWidths() const;
    void LayoutPictures(HWND page);
    void LayoutFind(HWND page);
    void LayoutSettings(HWND page);
    void LayoutPdf(HWND page);
    void LoadExportChoicesToControls();
    void UpdateSelectionTexts();
    void RouteWheel(const MSG& msg);
    bool ListViewMessage(HWND wnd, UINT msg, WPARAM wp, LPARAM lp, LRESULT& result);
    bool DialogKey(MSG& msg);

    std::vector<std::string> Args;
    int Dpi = 96;  // the window's; every layout length is its 96-DPI value scaled to it
    winui::FontHandle Font, BoldFont, TitleFont;
    std::string PdfFileName;  // SaveDialog2 offers the previous export's name
    bool SuppressMemoChange = false;
    bool ShowingSettings = false;  // the program fills the settings controls: no change events
    std::string ProjectPath;
    HWND LastFocus = nullptr;  // the control that had the keyboard when the window was left
};

}  // namespace pictavia
