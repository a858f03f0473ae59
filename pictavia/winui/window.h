#pragma once
// The base of our control layer: fonts, child creation,
// and panels, the containers that pass their children's notifications on.

#include <windows.h>

#include <functional>
#include <string>

#include "winui/handles.h"
#include "winui/windowproc.h"

namespace winui {

// A font of the given point size at dpi.
HFONT CreatePointFont(const char* face, int points, int dpi, int weight = FW_NORMAL);
// A font whose characters are the given number of pixels high.
HFONT CreatePixelFont(const char* face, int pixels, int weight = FW_NORMAL);

HWND CreateControl(const char* className, const char* text, DWORD style, HWND parent, int id,
                   HFONT font, DWORD exStyle = 0);
void SetBounds(HWND control, int x, int y, int width, int height);
// The window's text in UTF-8, and UTF-8 text as the window's text.
std::string WindowText(HWND control);
void SetText(HWND window, const std::string& utf8);

// A control object that wants the notifications its parent receives about it
// (owner draw, WM_COMMAND, WM_NOTIFY): containers offer them to it first. The
// object forgets its control when the control is destroyed, and a control that
// outlives the object no longer reaches it. Not copyable: Windows holds its address.
class TReflected {
  public:
    TReflected(const TReflected&) = delete;
    TReflected& operator=(const TReflected&) = delete;
    virtual ~TReflected();
    virtual bool Reflect(UINT msg, WPARAM wp, LPARAM lp, LRESULT& result) = 0;
    // Null before creation and once the control is destroyed.
    HWND Handle() const { return Wnd; }

  protected:
    TReflected() = default;
    void AttachReflected(HWND control);
    HWND Wnd = nullptr;

  private:
    bool ControlMessage(HWND control, UINT msg, WPARAM wp, LPARAM lp, LRESULT& result);
};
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
