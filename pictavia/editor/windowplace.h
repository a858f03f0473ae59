#pragma once
// Where the main window stands: its first place, the place the user left it
// in (saved per user at exit), its smallest size, and the keyboard and wheel
// within it.

#include <windows.h>

namespace pictavia {

// The window's 96-DPI size at its DPI, as far as its monitor's work area holds it.
POINT MinimumWindowSize(HWND window, int dpi);
// The window's first size in the middle of its monitor's work area.
void PlaceAtFirstStart(HWND window, int dpi);
// Shown as the user left it at the last exit (size, place, maximised; kept on a
// visible monitor) or, the first time, where it stands.
void ShowWhereLeft(HWND window, int show);
void SaveWindowPlace(HWND window);

// The wheel goes to the control under the pointer, as the system does for
// windows that have not the focus. Controls that do not scroll hand it on to
// their parents, and so to the main window.
void RouteWheel(HWND window, const MSG& msg);

// As dialog boxes do: the control that had the keyboard when the window was
// left gets it back when the window is active again (after any modal window).
class TFocusMemory {
  public:
    void Remember(HWND window);
    // fallback: where the keyboard goes when the remembered control cannot take it.
    void Restore(HWND window, HWND fallback) const;

  private:
    HWND Last = nullptr;
};

}  // namespace pictavia
