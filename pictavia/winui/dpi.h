#pragma once
// Pixels at the DPI a window is shown at. Layouts are written at 96 DPI and scaled
// here; the program declares per-monitor awareness, so a window learns a new DPI
// from WM_DPICHANGED.

#include <windows.h>

namespace winui {

inline constexpr int kBaseDpi = 96;

// The DPI of the screen as the process sees it.
int SystemDpi();
// The DPI a window is shown at; the system's where the system cannot tell per
// window (no GetDpiForWindow) or for no window.
int WindowDpi(HWND window);
// A length at 96 DPI, at dpi (rounded to the nearest pixel).
int Scale(int px96, int dpi);

// The lengths of one layout pass: 96-DPI values in, pixels at one DPI out.
class TScale {
  public:
    explicit TScale(int dpi) : Value(dpi) {}
    explicit TScale(HWND window) : Value(WindowDpi(window)) {}
    int operator()(int px96) const { return Scale(px96, Value); }
    int Dpi() const { return Value; }

  private:
    int Value;
};

// WM_DPICHANGED: the window takes the rectangle the system suggests (lp).
void TakeSuggestedRect(HWND window, LPARAM lp);

// Gives every descendant of root that uses font `from` the font `to` instead,
// and redraws it.
void ReplaceFont(HWND root, HFONT from, HFONT to);

}  // namespace winui
