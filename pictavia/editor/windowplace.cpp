/*
 * Finds where the main window may stand, and hands wheel and keyboard to the controls inside it. A
 * place is saved in the workspace coordinates of a window placement; ShowWhereLeft turns it into
 * screen coordinates to fit it to a monitor, then back again to set it. The focus memory keeps a
 * bare window handle, so it is tested anew at each use.
 */
#include "editor/windowplace.h"

#include <windowsx.h>

#include <algorithm>
#include <optional>

#include "display/printstore.h"
#include "editor/MainUnit.h"
#include "winui/dpi.h"

namespace pictavia {
namespace {

RECT WorkAreaOf(HMONITOR monitor) {
    MONITORINFO info{sizeof info};
    GetMonitorInfoA(monitor, &info);
    return info.rcWork;
}

// Workspace coordinates (a window placement's) start at the primary monitor's work area.
POINT WorkspaceOrigin() {
    MONITORINFO primary{sizeof primary};
    GetMonitorInfoA(MonitorFromPoint(POINT{0, 0}, MONITOR_DEFAULTTOPRIMARY), &primary);
    return POINT{primary.rcWork.left - primary.rcMonitor.left,
                 primary.rcWork.top - primary.rcMonitor.top};
}

// A rectangle (screen coordinates) kept on the monitor nearest to it: shrunk to that
// monitor's work area where it is larger, then moved into it.
RECT KeptOnMonitor(const RECT& wanted) {
    // The size is cut before the place is clamped, so the upper bound never falls below the lower
    // one, which std::clamp requires. In a work area from 0 to 1920 a window 800 wide at 1800
    // moves to 1120.
    const RECT work = WorkAreaOf(MonitorFromRect(&wanted, MONITOR_DEFAULTTONEAREST));
    const int width = std::min<int>(wanted.right - wanted.left, work.right - work.left);
    const int height = std::min<int>(wanted.bottom - wanted.top, work.bottom - work.top);
    const int left = std::clamp<int>(wanted.left, work.left, work.right - width);
    const int top = std::clamp<int>(wanted.top, work.top, work.bottom - height);
    return RECT{left, top, left + width, top + height};
}

}  // namespace

POINT MinimumWindowSize(HWND window, int dpi) {
    const winui::TScale px(dpi);
    const RECT work = WorkAreaOf(MonitorFromWindow(window, MONITOR_DEFAULTTONEAREST));
    return POINT{std::min<int>(px(kMainWidth), work.right - work.left),
                 std::min<int>(px(kMainHeight), work.bottom - work.top)};
}

void PlaceAtFirstStart(HWND window, int dpi) {
    const POINT size = MinimumWindowSize(window, dpi);
    const RECT work = WorkAreaOf(MonitorFromWindow(window, MONITOR_DEFAULTTOPRIMARY));
    // The mean of both edges less half the size: with a work area from 0 to 1920 and a width of
    // 1000, left is 460.
    SetWindowPos(window, nullptr, (work.left + work.right - size.x) / 2,
                 (work.top + work.bottom - size.y) / 2, size.x, size.y,
                 SWP_NOZORDER | SWP_NOACTIVATE);
}

void ShowWhereLeft(HWND window, int show) {
    const std::optional<StoredPlacement> stored = LoadWindowPlacement();
    if (!stored) {
        ShowWindow(window, show);
        return;
    }
    const POINT origin = WorkspaceOrigin();
    const RECT onScreen = KeptOnMonitor(RECT{stored->Left + origin.x, stored->Top + origin.y,
                                             stored->Left + origin.x + stored->Width,
                                             stored->Top + origin.y + stored->Height});
    WINDOWPLACEMENT placement{sizeof placement};
    // Read first so that the fields not set below keep the window's own values.
    GetWindowPlacement(window, &placement);
    // Set even for a maximised start, so that restoring the window leads to this rectangle.
    placement.rcNormalPosition = onScreen;
    OffsetRect(&placement.rcNormalPosition, -origin.x, -origin.y);
    // Started minimised (a shortcut's choice) stays so; otherwise as the user left it.
    const bool minimized = show == SW_SHOWMINIMIZED || show == SW_MINIMIZE ||
                           show == SW_SHOWMINNOACTIVE || show == SW_FORCEMINIMIZE;
    placement.showCmd = minimized ? UINT(show) : stored->Maximized ? SW_SHOWMAXIMIZED : UINT(show);
    placement.flags = 0;
    SetWindowPlacement(window, &placement);
}

void SaveWindowPlace(HWND window) {
    WINDOWPLACEMENT placement{sizeof placement};
    if (!GetWindowPlacement(window, &placement)) {
        return;
    }
    // The restored window's rectangle, even while it is maximised or minimised, so a maximised
    // size is never saved as the normal one.
    const RECT& r = placement.rcNormalPosition;
    // A minimised window counts as maximised when restoring it would maximise it.
    const bool maximized =
        placement.showCmd == SW_SHOWMAXIMIZED ||
        (placement.showCmd == SW_SHOWMINIMIZED && (placement.flags & WPF_RESTORETOMAXIMIZED) != 0);
    SaveWindowPlacement({r.left, r.top, r.right - r.left, r.bottom - r.top, maximized});
}

void RouteWheel(HWND window, const MSG& msg) {
    // The wheel message carries screen coordinates, which are negative on a monitor left of or
    // above the primary one; these macros keep the sign.
    const POINT at{GET_X_LPARAM(msg.lParam), GET_Y_LPARAM(msg.lParam)};
    HWND target = WindowFromPoint(at);
    // With the pointer outside this window, the message goes where it was addressed.
    if (target == nullptr || (target != window && !IsChild(window, target))) {
        target = msg.hwnd;
    }
    SendMessageA(target, WM_MOUSEWHEEL, msg.wParam, msg.lParam);
}

void TFocusMemory::Remember(HWND window) {
    HWND focus = GetFocus();
    // Focus elsewhere, or none, leaves the last remembered control in place.
    if (focus != nullptr && IsChild(window, focus)) {
        Last = focus;
    }
}

void TFocusMemory::Restore(HWND window, HWND fallback) const {
    HWND target = Last;
    // Since it was remembered the control may have been destroyed, hidden or disabled; IsChild
    // also rejects a handle that now belongs to a window elsewhere.
    const bool usable = target != nullptr && IsWindow(target) && IsChild(window, target) &&
                        IsWindowVisible(target) && IsWindowEnabled(target);
    if (!usable) {
        target = fallback;
    }
    if (target != nullptr) {
        SetFocus(target);
    }
}

}  // namespace pictavia
