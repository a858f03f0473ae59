#pragma once
// The "Settings" page: the show's timing, colours and caption, one row each,
// and the kind of transition.

#include <windows.h>

#include <vector>

#include "editor/page.h"
#include "winui/colorcombo.h"
#include "winui/spinedit.h"

namespace pictavia {

class TSettingsPage : public TPage {
  public:
    explicit TSettingsPage(TPageContext& context) : Ctx(context) {}

    void Create(HWND page, HFONT font) override;
    void Layout(HWND page) override;
    bool Command(int, int) override { return false; }
    void ShowSettings(const TShowSettings& settings) override;
    void ReadSettings(TShowSettings& settings) const override;
    bool ShowsSetting(int id) const override;
    void FollowRules(const TEditorState& state, HWND focused) override;
    HWND Control(int id) const override;
    std::vector<HWND> Labels() const override;

    // A colour list changed by the user; the frame records the new settings.
    std::function<void(int id)> OnColorChange;

    // The number field or colour list of that id; throws for another id.
    winui::TSpinEdit& Spin(int id);
    winui::TColorComboBox& ColorCombo(int id);

  private:
    struct Row;
    static const std::vector<Row>& Rows();
    HWND RowControl(const Row& row) const;

    TPageContext& Ctx;
    HWND Page = nullptr;
    winui::TSpinEdit TimeEd;                    // fade duration, ms ("Bleeding duration")
    winui::TSpinEdit TimeEd2;                   // stop time, ms: how long a picture stays
    winui::TColorComboBox TintoColorComboBox1;  // background colour
    winui::TColorComboBox TintoColorComboBox3;  // text colour (the second row)
    winui::TColorComboBox TintoColorComboBox2;  // text border colour (the third row)
    winui::TSpinEdit TextXEd, TextYEd;          // caption place, per cent of the page
    winui::TSpinEdit FontSizeEd;                // caption font size
    HWND Blende1Check = nullptr;                // "Bleeding": through the background (Blende: fade)
    HWND Blende2Check = nullptr;                // "Cross fadeing"
    std::vector<HWND> RowLabels;                // one per row, in the rows' order
    std::vector<HWND> UnitLabels;               // "%" right of the rows that have it
};

}  // namespace pictavia
