#pragma once
// A tooltip for the parts of one window (the cells of a grid): one tool whose
// rectangle and text follow the part under the pointer, so that any number of
// parts costs one tool and nothing is done for the parts not pointed at.

#include <windows.h>
#include <commctrl.h>

#include <string>

namespace winui {

class TPartTip {
  public:
    TPartTip() = default;
    ~TPartTip();
    TPartTip(const TPartTip&) = delete;
    TPartTip& operator=(const TPartTip&) = delete;

    // window: the window whose parts get the tip; it must exist.
    void Create(HWND window);
    // The pointer is over a part: its rectangle in the window's client
    // coordinates and its text (lines apart by "\n"; empty: no tip).
    void Point(const RECT& part, const std::string& text);
    // The text the tooltip holds now, as the tooltip gives it back.
    std::string Text() const;
    HWND Handle() const { return Tip; }

  private:
    bool TipMessage(HWND wnd, UINT msg, WPARAM wp, LPARAM lp, LRESULT& result);
    TTTOOLINFOW Tool() const;

    HWND Tip = nullptr;
    HWND Window = nullptr;
    std::string Current;       // UTF-8
    std::wstring CurrentWide;  // the same for the tooltip
    RECT CurrentPart{};
};

}  // namespace winui
