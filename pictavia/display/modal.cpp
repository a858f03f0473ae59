/*
 * Runs a window modally in a nested message loop and works out the place and size of windows. The
 * loop tests the caller's modal result again after each message, so a handler dispatched from it
 * ends the run by setting that value.
 */
#include "display/modal.h"

namespace pictavia {

int RunModal(HWND window, HWND owner, const int& modalResult) {
    const bool ownerWasEnabled = owner != nullptr && IsWindowEnabled(owner) != FALSE;
    if (ownerWasEnabled) {
        EnableWindow(owner, FALSE);
    }
    ShowWindow(window, SW_SHOW);
    SetForegroundWindow(window);
    int result = 0;
    MSG msg;
    while (modalResult == 0) {
        const BOOL got = GetMessageA(&msg, nullptr, 0, 0);
        if (got == 0 || got == -1) {
            PostQuitMessage(int(msg.wParam));
            result = IDCANCEL;
            break;
        }
        if (IsDialogMessageA(window, &msg) == FALSE) {
            TranslateMessage(&msg);
            DispatchMessageA(&msg);
        }
    }
    if (result == 0) {
        result = modalResult;
    }
    // The owner is enabled before the window is hidden; while it is still disabled, Windows could
    // activate another program's window instead. An owner already disabled on entry stays so.
    if (ownerWasEnabled) {
        EnableWindow(owner, TRUE);
    }
    ShowWindow(window, SW_HIDE);
    if (owner != nullptr) {
        SetActiveWindow(owner);
    }
    return result;
}

void CenterOnScreen(HWND window, int width, int height) {
    const int x = (GetSystemMetrics(SM_CXSCREEN) - width) / 2;
    const int y = (GetSystemMetrics(SM_CYSCREEN) - height) / 2;
    SetWindowPos(window, nullptr, x, y, width, height, SWP_NOZORDER | SWP_NOACTIVATE);
}

SIZE OuterSize(int width, int height, DWORD style, DWORD exStyle) {
    RECT outer{0, 0, width, height};
    AdjustWindowRectEx(&outer, style, FALSE, exStyle);
    // The frame reaches out past 0,0, so left and top can be negative and the size is the
    // difference.
    return SIZE{outer.right - outer.left, outer.bottom - outer.top};
}

SIZE FrameSizeAt(const FormFrame& frame, int dpi) {
    const int width = winui::Scale(frame.Width, dpi);
    const int height = winui::Scale(frame.Height, dpi);
    return frame.ClientSize ? OuterSize(width, height, frame.Style, frame.ExStyle)
                            : SIZE{width, height};
}

}  // namespace pictavia
