#pragma once
// The one way in to the main window's private parts, for the programs that
// drive it under Wine (the editor's tests and benchmarks). The program itself
// never uses it.

#include <windows.h>

#include <string>
#include <vector>

#include "editor/MainUnit.h"

namespace pictavia {

class TMainFormTestAccess {
  public:
    explicit TMainFormTestAccess(TMainForm& form) : Form(form) {}

    // A control by its id (ControlId), as its owner holds it; throws for an unknown id.
    HWND Control(int id) const;
    HWND InfoButton() const;
    HWND QuitButton() const;
    HWND CaptionLabel() const { return Form.Label1; }     // the selected picture's path
    HWND PlayHint() const { return Form.PlayHintLabel; }  // beside the pages' check box

    TSlideshow& Doc() const { return Form.Doc; }
    TEditHistory& History() const { return Form.History; }
    TThumbGrid& Grid() const { return Form.Grid; }
    winui::TPageControl& Pages() const { return Form.PageControl1; }
    winui::TStatusBar& StatusBar() const { return Form.StatusBar1; }
    const winui::THints& Hints() const { return Form.Hints; }
    winui::TSpinEdit& Spin(int id) const;
    winui::TColorComboBox& ColorCombo(int id) const;

    int ProgressPercent() const { return Form.ProgressPercent; }
    RECT ProgressRect() const { return Form.ProgressRect; }
    const std::vector<std::string>& FoundIndexes() const { return Form.FoundIndexes; }
    bool ShownOnce() const { return Form.ShownOnce; }
    TPlayWindow* Player() const { return Form.Player.get(); }  // null while no show plays
    int Dpi() const { return Form.Dpi; }  // the window's, which its layout is scaled to
    // The pictures' headers for the picture-size choices are being read.
    bool ReadingSizes() const { return Form.ExportSizes.Reading(); }
    // The labels of the pages, which have no id.
    std::vector<HWND> Labels() const;

  private:
    TMainForm& Form;
};

}  // namespace pictavia
