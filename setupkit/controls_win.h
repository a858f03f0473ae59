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
    int X, Y, Width, Height;
};

// Creates a child control, gives it its font (none for a null font), shows and updates it.
HWND CreateControl(HWND parent, const ControlPlan& plan, HFONT font);

// Registers a window class of the setup program; false when the system refuses.
bool RegisterSetupClass(const char* name, WNDPROC procedure);

// Shows "Can not Register Class" and asks the message loop to stop.
void ReportClassRegistrationFailure();

// "MS Sans Serif", variable pitch, Swiss family, ANSI character set.
GdiObject<HFONT> MakeSansSerifFont(int height, int weight);

int ClientWidth(HWND window);

// A field's text, at most 255 characters.
std::string ReadFieldText(HWND field);

// The colours of a static control: transparent text background on the given brush.
LRESULT PaintStaticOn(HDC dc, HBRUSH brush);

}  // namespace setupkit
