/*
 * Finds the DPI for a layout, falling back from the window to the screen and then to 96, and
 * scales lengths with it. When the DPI changes, it also moves the window and swaps the fonts of
 * its children.
 */
#include "winui/dpi.h"

#include "winui/handles.h"

namespace winui {
namespace {

// GetDpiForWindow came with Windows 10 (1607): looked up, so that the program
// still starts where it is missing.
using DpiForWindow = UINT(WINAPI*)(HWND);

// The lookup runs once; a null result is kept too and sends WindowDpi to SystemDpi.
DpiForWindow DpiForWindowFunction() {
    static const auto function = reinterpret_cast<DpiForWindow>(
        reinterpret_cast<void*>(GetProcAddress(GetModuleHandleA("user32.dll"), "GetDpiForWindow")));
    return function;
}

struct FontSwap {
    HFONT From;
    HFONT To;
};

BOOL CALLBACK SwapFontOf(HWND child, LPARAM lp) {
    const auto* swap = reinterpret_cast<const FontSwap*>(lp);
    if (reinterpret_cast<HFONT>(SendMessageA(child, WM_GETFONT, 0, 0)) == swap->From) {
        SendMessageA(child, WM_SETFONT, reinterpret_cast<WPARAM>(swap->To), TRUE);
    }
    // TRUE keeps the enumeration going through the remaining descendants.
    return TRUE;
}

}  // namespace

int SystemDpi() {
    WindowDc screen(nullptr);
    const int dpi = screen.Get() != nullptr ? GetDeviceCaps(screen.Get(), LOGPIXELSY) : 0;
    return dpi > 0 ? dpi : kBaseDpi;
}

int WindowDpi(HWND window) {
    const DpiForWindow forWindow = DpiForWindowFunction();
    const UINT dpi = forWindow != nullptr && window != nullptr ? forWindow(window) : 0;
    return dpi > 0 ? int(dpi) : SystemDpi();
}

int Scale(int px96, int dpi) {
    // 7 pixels at 144 DPI are 10.5, which MulDiv rounds to 11.
    return MulDiv(px96, dpi, kBaseDpi);
}

void TakeSuggestedRect(HWND window, LPARAM lp) {
    const RECT& r = *reinterpret_cast<const RECT*>(lp);
    SetWindowPos(window, nullptr, r.left, r.top, r.right - r.left, r.bottom - r.top,
                 SWP_NOZORDER | SWP_NOACTIVATE);
}

void ReplaceFont(HWND root, HFONT from, HFONT to) {
    FontSwap swap{from, to};
    // WM_SETFONT does not hand over ownership: the old font must live until this returns, the new
    // one as long as controls use it.
    EnumChildWindows(root, SwapFontOf, reinterpret_cast<LPARAM>(&swap));
}

}  // namespace winui
