#pragma once
// Small helpers for creating the setup program's windows and controls directly.

#include <windows.h>

#include <string>

#include "run_state_win.h"

namespace setupkit {

struct ControlPlan {
    const char* ClassName;
    std::string Text;
    DWORD Style;  // besides WS_CHILD
    DWORD ExStyle;
    int X, Y, Width, Height;  // at 96 DPI
};

// Creates a child control at the plan's place scaled to the parent's DPI, gives it its font,
// shows and updates it; it is placed again when that DPI changes.
HWND CreateControl(HWND parent, const ControlPlan& plan, FontRole font);

// The DPI a window is shown at (the system's when the system cannot tell per window).
UINT WindowDpi(HWND window);

// A length at 96 DPI, at dpi.
int Scaled(int value, UINT dpi);

// The run's title and normal fonts for dpi: the system's message font, the title larger
// and bold.
void MakeRunFonts(UINT dpi);

// WM_DPICHANGED: the window takes the suggested place, its controls their scaled places,
// and every control the fonts made for the new DPI.
void ApplyDpi(HWND window, UINT dpi, const RECT& suggested);

// A top-level window's outer size at 96 DPI, scaled to the DPI of the screen it opens on.
SIZE ScaledWindowSize(int width, int height);

// Forgets the controls of a window that is destroyed.
void ForgetControlsOf(HWND parent);

// Registers a window class of the setup program; false when the system refuses.
bool RegisterSetupClass(const char* name, WNDPROC procedure);

// Shows "Can not Register Class" and asks the message loop to stop.
void ReportClassRegistrationFailure();

// The client area's width in 96-DPI units.
int ClientWidth(HWND window);

// A field's text, at most 255 characters.
std::string ReadFieldText(HWND field);

// The colours of a static control: the window text colour on a transparent background over
// the given brush.
LRESULT PaintStaticOn(HDC dc, HBRUSH brush);

}  // namespace setupkit
