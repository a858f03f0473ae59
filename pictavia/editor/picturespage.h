#pragma once
// The "Pictures" page: the buttons that add, delete and move pictures, the
// caption box, and the thumbnail grid.

#include <windows.h>
#include <shellapi.h>

#include <string>
#include <vector>

#include "editor/page.h"
#include "editor/thumbgrid.h"

namespace pictavia {

class TViewPicForm;

class TPicturesPage : public TPage {
  public:
    explicit TPicturesPage(TPageContext& context);

    void Create(HWND page, HFONT font) override;
    void Layout(HWND page) override;
    bool Command(int id, int code) override;
    void ShowSettings(const TShowSettings& settings) override;
    void ReadSettings(TShowSettings& settings) const override;
    bool ShowsSetting(int id) const override;
    void FollowRules(const TEditorState& state, HWND focused) override;
    HWND Control(int id) const override;
    std::vector<HWND> Labels() const override;

    // The viewer that opens pictures (made at program start; tests may go without).
    void UseViewer(TViewPicForm* viewer) { ViewPicForm = viewer; }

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
    // The caption box emptied by program: no change event, no caption touched.
    void ClearCaptionBox();
    // A picture found on the "Find" page (0-based), shown here with the keyboard in the grid.
    void ShowFoundPicture(int32_t picture);
    // After a change: these pictures chosen and shown.
    void SelectPictures(const std::vector<int32_t>& pictures);

    // ---- the thumbnail grid: its events and the handlers that drive it
    void PaintBox1DblClick();
    void FormMouseWheelDown();
    void FormMouseWheelUp();
    void ScrollImageInView();
    // Sizes the paint box and paints the grid now; the status bar and label follow the selection.
    void RepaintGrid();
    // Pictures dragged in the grid to stand before picture `before`, as one change.
    void GridReorder(std::vector<int32_t> pictures, int32_t before);

    TThumbGrid& Grid() { return Thumbs; }
    HWND CaptionLabel() const { return Label1; }  // the selected picture's path

  private:
    void TurnChosen(int32_t quarterTurns);
    void UpdateSelectionTexts();

    TPageContext& Ctx;
    TSlideshow& Doc;
    TViewPicForm* ViewPicForm = nullptr;
    bool SuppressMemoChange = false;
    HWND NewFotoBtn = nullptr;      // "Add pictures.."
    HWND DelFotoBtn = nullptr;      // "Delete picture"
    HWND NachVornBtn = nullptr;     // "Bring to the front": one place earlier (nach vorn)
    HWND NachHintenBtn = nullptr;   // "Bring to the back": one place later (nach hinten)
    HWND FilenamesCheck = nullptr;  // "Use filename as default text"
    HWND MemoLabel = nullptr;
    HWND Memo1 = nullptr;   // the caption box, "Text for this picture"
    HWND Label1 = nullptr;  // the selected picture's path under the grid
    TThumbGrid Thumbs;      // ScrollBox1, PaintBox1 and KeyEdit
};

}  // namespace pictavia
