#pragma once
// A window shown modally over its owner: the owner is disabled and a message
// loop runs until the window sets its modal result.

#include <windows.h>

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

// How a modal form's window looks: its class, caption, styles and outer size.
struct FormFrame {
    const char* ClassName;
    const char* Caption;
    DWORD Style;
    DWORD ExStyle;
    int Width;
    int Height;
};

// The outer size of a window whose client area is width x height.
SIZE OuterSize(int width, int height, DWORD style, DWORD exStyle);

// The skeleton every modal form shares: its window, centred on the screen, in
// the form's font; buttons and controls reach Form::Command(id, code), closing
// the window is Cancel, and the form ends its run by setting ModalResult.
template <class Form>
struct TModalForm : winui::TWindowObject {
    // The window is made hidden; its class is registered the first time.
    void CreateForm(const FormFrame& frame, HWND owner) {
        RegisterFaceClass<Form>(frame.ClassName);
        Font.Reset(winui::CreatePointFont("MS Sans Serif", 8));
        CreateWindowExA(frame.ExStyle, frame.ClassName, frame.Caption, frame.Style, 0, 0,
                        frame.Width, frame.Height, owner, nullptr, GetModuleHandleA(nullptr),
                        static_cast<Form*>(this));
        CenterOnScreen(Wnd, frame.Width, frame.Height);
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
    int ModalResult = 0;
};

}  // namespace pictavia
