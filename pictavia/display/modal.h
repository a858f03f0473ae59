#pragma once
// A window shown modally over its owner: the owner is disabled and a message
// loop runs until the window sets its modal result.

#include <windows.h>

#include <functional>
#include <vector>

#include "winui/dpi.h"
#include "winui/handles.h"
#include "winui/window.h"
#include "winui/windowproc.h"

namespace pictavia {

// Runs until modalResult is non-zero; returns it. A WM_QUIT met on the way is
// put back for the outer loop and ends the modal run with IDCANCEL.
int RunModal(HWND window, HWND owner, const int& modalResult);

// Places a top-level window of the given outer size in the middle of the screen.
void CenterOnScreen(HWND window, int width, int height);

// Registers the window class of T once, painted in the button-face colour.
template <class T>
void RegisterFaceClass(const char* name) {
    WNDCLASSA wc = winui::WindowClassFor<T>(name);
    wc.hbrBackground = GetSysColorBrush(COLOR_BTNFACE);
    winui::RegisterClassOnce(wc);
}

// How a modal form's window looks: its class, caption, styles and size at 96 DPI.
struct FormFrame {
    const char* ClassName;
    const char* Caption;
    DWORD Style;
    DWORD ExStyle;
    int Width;
    int Height;
    bool ClientSize = false;  // Width and Height are the client area's, not the window's
};

// The outer size of a window whose client area is width x height.
SIZE OuterSize(int width, int height, DWORD style, DWORD exStyle);
// The frame's outer size at dpi.
SIZE FrameSizeAt(const FormFrame& frame, int dpi);

// The skeleton every modal form shares: its window, centred on the screen, in
// the form's font, sized and laid out at its DPI; buttons and controls reach
// Form::Command(id, code), closing the window is Cancel, and the form ends its
// run by setting ModalResult.
template <class Form>
struct TModalForm : winui::TWindowObject {
    using Placement = std::function<void(const winui::TScale& px)>;

    // The window is made hidden; its class is registered the first time.
    void CreateForm(const FormFrame& frame, HWND owner) {
        RegisterFaceClass<Form>(frame.ClassName);
        CreateWindowExA(frame.ExStyle, frame.ClassName, frame.Caption, frame.Style, 0, 0,
                        frame.Width, frame.Height, owner, nullptr, GetModuleHandleA(nullptr),
                        static_cast<Form*>(this));
        Dpi = winui::WindowDpi(Wnd);
        Font.Reset(winui::CreatePointFont("MS Sans Serif", 8, Dpi));
        const SIZE size = FrameSizeAt(frame, Dpi);
        CenterOnScreen(Wnd, size.cx, size.cy);
    }
    // A control placed by its 96-DPI rectangle, and placed again when the DPI changes.
    void Place(HWND control, int x, int y, int width, int height) {
        Place([=](const winui::TScale& px) {
            winui::SetBounds(control, px(x), px(y), px(width), px(height));
        });
    }
    void Place(Placement placement) {
        placement(winui::TScale(Dpi));
        Placements.push_back(std::move(placement));
    }
    // WM_DPICHANGED: the new font for every control, the suggested rectangle, the
    // placed controls placed again.
    void DpiChanged(int dpi, LPARAM suggested) {
        Dpi = dpi;
        const winui::FontHandle old = std::move(Font);
        Font.Reset(winui::CreatePointFont("MS Sans Serif", 8, Dpi));
        winui::ReplaceFont(Wnd, old.Get(), Font.Get());
        winui::TakeSuggestedRect(Wnd, suggested);
        for (const Placement& placement : Placements) {
            placement(winui::TScale(Dpi));
        }
        RedrawWindow(Wnd, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN);
    }
    // Called by the form's destructor, while its controls' objects are still there.
    void DestroyForm() {
        if (Wnd != nullptr) {
            DestroyWindow(Wnd);
        }
    }

    LRESULT HandleMessage(UINT msg, WPARAM wp, LPARAM lp) {
        switch (msg) {
            case WM_COMMAND:
                static_cast<Form*>(this)->Command(LOWORD(wp), HIWORD(wp));
                return 0;
            case WM_CLOSE:
                ModalResult = IDCANCEL;
                return 0;
            case WM_DPICHANGED:
                DpiChanged(HIWORD(wp), lp);
                return 0;
            default:
                return DefWindowProcA(Wnd, msg, wp, lp);
        }
    }

    // Shows the form over owner until it sets ModalResult; returns it.
    int ShowModalOver(HWND owner) {
        ModalResult = 0;
        return RunModal(Wnd, owner, ModalResult);
    }

    winui::FontHandle Font;
    int Dpi = winui::kBaseDpi;  // the window's
    int ModalResult = 0;
    std::vector<Placement> Placements;
};

}  // namespace pictavia
