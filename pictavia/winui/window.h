#pragma once
// The base of our control layer: fonts, child creation,
// and panels, the containers that pass their children's notifications on.

#include <windows.h>

#include <functional>
#include <string>

#include "winui/handles.h"

namespace winui {

// A font of the given point size at the screen's resolution.
HFONT CreatePointFont(const char* face, int points, int weight = FW_NORMAL);
// A font whose characters are the given number of pixels high.
HFONT CreatePixelFont(const char* face, int pixels, int weight = FW_NORMAL);

HWND CreateControl(const char* className, const char* text, DWORD style, HWND parent, int id,
                   HFONT font, DWORD exStyle = 0);
void SetBounds(HWND control, int x, int y, int width, int height);
std::string WindowText(HWND control);

// A control object that wants the notifications its parent receives about it
// (owner draw, WM_COMMAND, WM_NOTIFY): containers offer them to it first.
class TReflected {
  public:
    virtual ~TReflected() = default;
    virtual bool Reflect(UINT msg, WPARAM wp, LPARAM lp, LRESULT& result) = 0;
};
void AttachReflected(HWND control, TReflected* object);
// Offers a parent's message to the control it concerns; true when handled.
bool ReflectToControl(UINT msg, WPARAM wp, LPARAM lp, LRESULT& result);

// Colour of a static text, check box or radio button on a panel.
void SetTextColorOf(HWND control, COLORREF color);

// A plain container filled with one colour. Notifications from its children go
// to the top-level window after the control itself had its chance; paint (if
// given) draws on top of the fill.
using PaintHandler = std::function<void(HDC dc, const RECT& client)>;
HWND CreatePanel(HWND parent, COLORREF color, PaintHandler paint = {});
// The colour used for the system's button faces.
COLORREF FaceColor();

}  // namespace winui
