#pragma once
// The main window's parts as the programs that drive it under Wine (the
// editor's tests and benchmarks) see them, each through its own page's or the
// bars' interface. The program itself never uses it.

#include <windows.h>

#include <functional>
#include <string>
#include <vector>

#include "editor/MainUnit.h"

namespace pictavia {

class TMainFormTestAccess {
  public:
    explicit TMainFormTestAccess(TMainForm& form) : Parts(form.Parts()) {}

    // A control by its id (ControlId), as its owner holds it; throws for an unknown id.
    HWND Control(int id) const;
    HWND InfoButton() const { return Parts.Shared.Bars.InfoButton(); }
    HWND QuitButton() const { return Parts.Shared.Bars.QuitButton(); }
    HWND CaptionLabel() const { return Parts.Pictures.CaptionLabel(); }
    HWND PlayHint() const { return Parts.Pdf.PlayHint(); }

    TSlideshow& Doc() const { return Parts.Shared.Doc; }
    TEditHistory& History() const { return Parts.Shared.History; }
    TThumbGrid& Grid() const { return Parts.Pictures.Grid(); }
    TPicturesPage& Pictures() const { return Parts.Pictures; }
    TFindPage& Find() const { return Parts.Find; }
    winui::TPageControl& Pages() const { return Parts.Shared.Tabs; }
    winui::TStatusBar& StatusBar() const { return Parts.Shared.Bars.Status(); }
    const winui::THints& Hints() const { return Parts.Shared.Hints; }
    winui::TSpinEdit& Spin(int id) const { return Parts.Settings.Spin(id); }
    winui::TColorComboBox& ColorCombo(int id) const { return Parts.Settings.ColorCombo(id); }

    int ProgressPercent() const { return Parts.Shared.Bars.ProgressPercent(); }
    RECT ProgressRect() const { return Parts.Shared.Bars.ProgressRect(); }
    // The export's progress report, as its thread sends it through the mailbox.
    std::function<void(int percent)> ExportProgress() const { return Parts.Pdf.ProgressReport(); }
    const std::vector<std::string>& FoundIndexes() const { return Parts.Find.Found(); }
    bool ShownOnce() const { return Parts.ShownOnce; }
    TPlayWindow* Player() const { return Parts.Player; }  // null while no show plays
    int Dpi() const { return Parts.Shared.Dpi; }  // the window's, which its layout is scaled to
    // The pictures' headers for the picture-size choices are being read.
    bool ReadingSizes() const { return Parts.Pdf.ReadingSizes(); }
    // The labels of the pages, which have no id.
    std::vector<HWND> Labels() const;

  private:
    TMainParts Parts;
};

}  // namespace pictavia
