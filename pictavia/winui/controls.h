#pragma once
// Small controls over the standard Win32 ones: flat buttons, tool-tip hints,
// labels, check boxes and radio buttons, the memo, list views and the status
// bar with an owner-drawn panel.

#include <windows.h>

#include <functional>
#include <string>
#include <vector>

#include "winui/window.h"

namespace winui {

// A push button drawn flat: a border only while the pointer is over it or it
// is pressed. Clicks arrive as WM_COMMAND/BN_CLICKED like any button's.
class TFlatButton : public TReflected {
  public:
    TFlatButton() = default;
    ~TFlatButton() override;
    void Create(HWND parent, int id, const char* caption, HFONT font);
    // A side x side picture left of the caption.
    void SetGlyph(IconHandle glyph, int side);
    bool Reflect(UINT msg, WPARAM wp, LPARAM lp, LRESULT& result) override;

  private:
    bool HoverMessage(HWND wnd, UINT msg, WPARAM wp, LPARAM lp, LRESULT& result);
    void Draw(const DRAWITEMSTRUCT& item) const;
    IconHandle Glyph;
    int GlyphSide = 16;
    bool Hot = false;
};

// Tool-tip hints for the controls of one top-level window. The tip window
// goes with its owner; the object forgets it then.
class THints {
  public:
    THints() = default;
    ~THints();
    THints(const THints&) = delete;
    THints& operator=(const THints&) = delete;
    void Create(HWND owner);
    void Add(HWND control, const char* text);
    std::string HintOf(HWND control) const;
    HWND Handle() const { return Tip; }

  private:
    bool TipMessage(HWND wnd, UINT msg, WPARAM wp, LPARAM lp, LRESULT& result);
    HWND Tip = nullptr;
    std::vector<std::pair<HWND, std::string>> Texts;
};

HWND CreateLabel(HWND parent, const char* text, HFONT font, DWORD extraStyle = 0);
HWND CreateButton(HWND parent, int id, const char* caption, HFONT font);
HWND CreateCheckBox(HWND parent, int id, const char* caption, HFONT font);
// group: the first radio button of a group.
HWND CreateRadioButton(HWND parent, int id, const char* caption, HFONT font, bool group);
bool IsChecked(HWND button);
void SetChecked(HWND button, bool checked);
// A multi-line text box with both scroll bars.
HWND CreateMemo(HWND parent, int id, HFONT font);

// A list view in report mode with one selectable row at a time.
HWND CreateReportList(HWND parent, int id, HFONT font);
void AddListColumn(HWND list, int index, const char* title, int width);
void AddListRow(HWND list, const std::vector<std::string>& cells);
// -1 when no row is selected.
int SelectedListRow(HWND list);
std::string ListCell(HWND list, int row, int column);

// A status bar whose panels have fixed widths; one panel may be owner-drawn.
class TStatusBar : public TReflected {
  public:
    void Create(HWND parent, int id, const std::vector<int>& widths, int ownerDrawPanel);
    void SetPanelWidths(const std::vector<int>& widths);
    void SetPanelText(int panel, const std::string& text);
    std::string PanelText(int panel) const;
    RECT PanelRect(int panel) const;
    // Keeps the bar at the bottom of its parent after the parent was resized.
    void FollowParent();
    bool Reflect(UINT msg, WPARAM wp, LPARAM lp, LRESULT& result) override;

    std::function<void(HDC dc, const RECT& panel)> OnDrawPanel;

  private:
    int OwnerDrawPanel = -1;
};

}  // namespace winui
