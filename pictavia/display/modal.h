#pragma once
// A window shown modally over its owner: the owner is disabled and a message
// loop runs until the window sets its modal result.

#include <windows.h>

namespace pictavia {

// Runs until modalResult is non-zero; returns it. A WM_QUIT met on the way is
// put back for the outer loop and ends the modal run with IDCANCEL.
int RunModal(HWND window, HWND owner, const int& modalResult);

// The object a window was made for (CreateWindowEx's last argument), kept in
// GWLP_USERDATA from WM_NCCREATE on; null before that and once detached.
template <class T>
T* CreatedFor(HWND wnd, UINT msg, LPARAM lp) {
    if (msg == WM_NCCREATE) {
        const auto* create = reinterpret_cast<const CREATESTRUCTA*>(lp);
        SetWindowLongPtrA(wnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(create->lpCreateParams));
    }
    return reinterpret_cast<T*>(GetWindowLongPtrA(wnd, GWLP_USERDATA));
}

// Places a top-level window of the given outer size in the middle of the screen.
void CenterOnScreen(HWND window, int width, int height);

}  // namespace pictavia
