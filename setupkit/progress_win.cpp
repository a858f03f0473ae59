/*
 * Builds a window with a fixed layout that reports how far the run has got, and keeps its handles
 * in the shared run state. CreateProgressWindow registers the class, centres the window and fills
 * it with controls; only then has SetProgressText a control to write to. The window procedure
 * looks up the same handles to choose colours, and DestroyProgressWindow resets them at the end.
 */
#include "progress_win.h"

#include <cstdint>

#include "controls_win.h"
#include "run_state_win.h"

namespace setupkit {
namespace {

void CreateProgressControls(ProgressWindow& p) {
    const int cw = ClientWidth(p.Window);
    // The heading starts at -1 and is 49 high, so its lower edge is at 48, just above the rule at
    // 49.
    p.Heading =
        CreateControl(p.Window,
                      {"STATIC", "Installation of the program in progress... Please wait...",
                       SS_CENTER, 0, -1, -1, cw + 1, 49},
                      FontRole::Title);
    p.ProgressText =
        CreateControl(p.Window, {"STATIC", "", SS_CENTER, WS_EX_CLIENTEDGE, 10, 70, cw - 20, 200},
                      FontRole::Normal);
    p.LowerRule = CreateControl(
        p.Window, {"STATIC", "", SS_SIMPLE, WS_EX_STATICEDGE, 0, 279, cw, 2}, FontRole::None);
    p.UpperRule = CreateControl(p.Window, {"STATIC", "", SS_SIMPLE, WS_EX_STATICEDGE, 0, 49, cw, 2},
                                FontRole::None);
    // The run cannot be cancelled or stepped: both buttons stay disabled.
    p.NextButton = CreateControl(
        p.Window, {"BUTTON", "Next >", WS_DISABLED, 0, cw - 194, 290, 89, 25}, FontRole::Normal);
    // With a client width of 514, Next spans 320 to 409 and Cancel 417 to 506, which leaves 8
    // between them and 8 at the right edge.
    p.CancelButton = CreateControl(
        p.Window, {"BUTTON", "Cancel", WS_DISABLED, 0, cw - 97, 290, 89, 25}, FontRole::Normal);
}

// The result answers WM_CTLCOLORSTATIC: Windows takes it as the brush for the control's
// background.
LRESULT ProgressStaticColour(HDC dc, HWND control) {
    const RunState& run = TheRun();
    if (control == run.Progress.Heading || control == run.Progress.ProgressText) {
        return PaintStaticOn(dc, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
    }
    return PaintStaticOn(dc, run.BackgroundBrush.Get());
}

}  // namespace

LRESULT CALLBACK ProgressWndProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_CTLCOLORSTATIC) {
        return ProgressStaticColour(reinterpret_cast<HDC>(wParam), reinterpret_cast<HWND>(lParam));
    }
    if (message == WM_DPICHANGED) {
        // The high word of wParam is the new DPI, and lParam points to the window rectangle
        // Windows suggests for it.
        ApplyDpi(window, HIWORD(wParam), *reinterpret_cast<const RECT*>(lParam));
        return 0;
    }
    return DefWindowProcA(window, message, wParam, lParam);
}

bool CreateProgressWindow() {
    RunState& run = TheRun();
    if (!RegisterSetupClass(kProgressClass, ProgressWndProc)) {
        ReportClassRegistrationFailure();
        return false;
    }
    // The desktop's right and bottom edges count as unsigned 16-bit numbers here.
    const int right = static_cast<uint16_t>(run.Desktop.right);
    const int bottom = static_cast<uint16_t>(run.Desktop.bottom);
    const SIZE size = ScaledWindowSize(520, 360);
    // On a 1920 by 1080 desktop a window of 520 by 360 lands at 700, 360. The wizard window
    // becomes its owner, so this window stays above it.
    run.Progress.Window =
        CreateWindowExA(0, kProgressClass, kWindowTitle, WS_CAPTION | WS_SYSMENU,
                        (right - size.cx) / 2, (bottom - size.cy) / 2, size.cx, size.cy,
                        run.Wizard.Window, nullptr, run.Instance, nullptr);
    CreateProgressControls(run.Progress);
    return true;
}

void DestroyProgressWindow() {
    RunState& run = TheRun();
    if (run.Progress.Window) {
        DestroyWindow(run.Progress.Window);
        ForgetControlsOf(run.Progress.Window);
    }
    // A class cannot be unregistered while one of its windows exists, so the window is destroyed
    // first.
    UnregisterClassA(kProgressClass, run.Instance);
    run.Progress = {};
}

void SetProgressText(const std::string& text) {
    HWND control = TheRun().Progress.ProgressText;
    SetWindowTextA(control, text.c_str());
    UpdateWindow(control);
}

}  // namespace setupkit
