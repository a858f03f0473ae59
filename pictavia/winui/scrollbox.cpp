/*
 * Shows a window onto a larger drawing area. HorzPos and VertPos say which paint-box point sits at
 * the client area's top left corner; painting and mouse events add them to client coordinates.
 * Changes of size go through UpdateScrollBars, which sets both ranges and pulls the positions back
 * inside them. Scroll requests go through the position setters, which clamp, move the bar and
 * invalidate, so the drawing itself happens in Paint.
 */
#include "winui/scrollbox.h"

#include <windowsx.h>

#include <algorithm>

#include "winui/window.h"

namespace winui {
namespace {

constexpr const char* kScrollBoxClass = "WinuiScrollBox";
constexpr int kLineStep = 16;

}  // namespace

void TScrollBox::Create(HWND parent, int id, int background, bool alwaysVertBar) {
    WNDCLASSA wc = WindowClassFor<TScrollBox>(kScrollBoxClass);
    // Without this style Windows sends no double-click messages, and OnMouse would see a second
    // button press instead.
    wc.style = CS_DBLCLKS;
    wc.hCursor = nullptr;  // WM_SETCURSOR sets the box's own
    RegisterClassOnce(wc);
    // These are set before CreateWindowExA, which sends messages to the new window before it
    // returns.
    Background = background;
    AlwaysVertBar = alwaysVertBar;
    Cursor = LoadCursorA(nullptr, reinterpret_cast<LPCSTR>(IDC_ARROW));
    CreateWindowExA(WS_EX_CLIENTEDGE, kScrollBoxClass, "",
                    WS_CHILD | WS_VISIBLE | WS_VSCROLL | WS_HSCROLL | WS_CLIPSIBLINGS, 0, 0, 10, 10,
                    parent, reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)),
                    GetModuleHandleA(nullptr), this);
    UpdateScrollBars();
}

void TScrollBox::SetBounds(int x, int y, int width, int height) {
    winui::SetBounds(Wnd, x, y, width, height);
    UpdateScrollBars();
}

int TScrollBox::ClientWidth() const {
    RECT r;
    GetClientRect(Wnd, &r);
    return r.right;
}

int TScrollBox::ClientHeight() const {
    RECT r;
    GetClientRect(Wnd, &r);
    return r.bottom;
}

void TScrollBox::SetPaintBoxSize(int width, int height) {
    if (width == BoxWidth && height == BoxHeight) {
        return;
    }
    BoxWidth = std::max(width, 0);
    BoxHeight = std::max(height, 0);
    UpdateScrollBars();
    // No erase is asked for, since Paint covers the whole invalid area itself.
    InvalidateRect(Wnd, nullptr, FALSE);
}

int TScrollBox::MaxPosition(int bar) const {
    // A box 500 wide in a client area 200 wide can scroll to 300; a box that fits stays at 0.
    return bar == SB_HORZ ? std::max(0, BoxWidth - ClientWidth())
                          : std::max(0, BoxHeight - ClientHeight());
}

void TScrollBox::UpdateScrollBars() {
    // Twice: showing one bar narrows the client area and may call for the other.
    for (int pass = 0; pass < 2; ++pass) {
        for (int bar : {SB_HORZ, SB_VERT}) {
            SCROLLINFO info{sizeof info, SIF_RANGE | SIF_PAGE | SIF_POS};
            const bool vertical = bar == SB_VERT;
            // The bar's maximum is inclusive: a size of 500 gives 0 to 499, and with a page of 200
            // the bar stops at 499 - 200 + 1 = 300, the same limit as MaxPosition. An empty box
            // gives the range 0 to 0.
            info.nMax = std::max(vertical ? BoxHeight : BoxWidth, 1) - 1;
            info.nPage = UINT(vertical ? ClientHeight() : ClientWidth());
            int& position = vertical ? VertPos : HorzPos;
            // A smaller box or a larger client area can leave the old position past the end.
            position = std::clamp(position, 0, MaxPosition(bar));
            info.nPos = position;
            if (vertical && AlwaysVertBar) {
                // The bar is greyed instead of hidden when everything fits, so the client width
                // does not change with the content's height.
                info.fMask |= SIF_DISABLENOSCROLL;
            }
            SetScrollInfo(Wnd, bar, &info, TRUE);
        }
    }
}

void TScrollBox::SetHorzPosition(int position) {
    position = std::clamp(position, 0, MaxPosition(SB_HORZ));
    // Compared after clamping, so scrolling on at either end causes no repaint.
    if (position != HorzPos) {
        HorzPos = position;
        SetScrollPos(Wnd, SB_HORZ, position, TRUE);
        InvalidateRect(Wnd, nullptr, FALSE);
    }
}

void TScrollBox::SetVertPosition(int position) {
    position = std::clamp(position, 0, MaxPosition(SB_VERT));
    if (position != VertPos) {
        VertPos = position;
        SetScrollPos(Wnd, SB_VERT, position, TRUE);
        InvalidateRect(Wnd, nullptr, FALSE);
    }
}

void TScrollBox::Repaint() {
    InvalidateRect(Wnd, nullptr, FALSE);
    // Sends WM_PAINT at once instead of leaving it until the message queue is empty.
    UpdateWindow(Wnd);
}

void TScrollBox::Scroll(int bar, WORD request) {
    SCROLLINFO info{sizeof info, SIF_ALL};
    GetScrollInfo(Wnd, bar, &info);
    const int page = int(info.nPage);
    int position = bar == SB_HORZ ? HorzPos : VertPos;
    switch (request) {
        case SB_LINEUP:
            // The steps here may run past either end; the setters called below clamp them.
            position -= kLineStep;
            break;
        case SB_LINEDOWN:
            position += kLineStep;
            break;
        case SB_PAGEUP:
            position -= page;
            break;
        case SB_PAGEDOWN:
            position += page;
            break;
        case SB_THUMBTRACK:
        case SB_THUMBPOSITION:
            // The scroll message carries only 16 bits of position, whereas nTrackPos from
            // GetScrollInfo has all 32, which a tall box needs.
            position = info.nTrackPos;
            break;
        case SB_TOP:
            position = 0;
            break;
        case SB_BOTTOM:
            position = MaxPosition(bar);
            break;
        // Other requests, such as SB_ENDSCROLL at the end of a drag, move nothing.
        default:
            return;
    }
    if (bar == SB_HORZ) {
        SetHorzPosition(position);
    } else {
        SetVertPosition(position);
    }
}

void TScrollBox::Paint() {
    PaintScope paint(Wnd);
    const RECT area = paint.Area();
    const int width = area.right - area.left;
    const int height = area.bottom - area.top;
    if (width <= 0 || height <= 0) {
        return;
    }
    const DcHandle memory = CreateMemoryDc(paint.Get());
    const BitmapHandle bitmap(CreateCompatibleBitmap(paint.Get(), width, height));
    SelectIn select(memory.Get(), bitmap.Get());
    RECT fill{0, 0, width, height};
    FillRect(memory.Get(), &fill, GetSysColorBrush(Background));
    // The bitmap is only as large as the invalid area, so the origin shifts by both the scroll
    // position and that area's corner. With VertPos 300 and area.top 20, paint-box row 320 lands
    // on bitmap row 0.
    SetWindowOrgEx(memory.Get(), HorzPos + area.left, VertPos + area.top, nullptr);
    const RECT visible{HorzPos + area.left, VertPos + area.top, HorzPos + area.right,
                       VertPos + area.bottom};
    if (OnPaint) {
        OnPaint(memory.Get(), visible);
    }
    // BitBlt reads its source in logical coordinates, so the origin must be back at zero for 0, 0
    // to mean the bitmap's corner.
    SetWindowOrgEx(memory.Get(), 0, 0, nullptr);
    BitBlt(paint.Get(), area.left, area.top, width, height, memory.Get(), 0, 0, SRCCOPY);
}

LRESULT TScrollBox::HandleMessage(UINT msg, WPARAM wp, LPARAM lp) {
    switch (msg) {
        case WM_ERASEBKGND:
            // Claims the background as erased; Paint fills it off screen, which avoids flicker.
            return 1;
        case WM_PAINT:
            Paint();
            return 0;
        case WM_SIZE:
            UpdateScrollBars();
            InvalidateRect(Wnd, nullptr, FALSE);
            return 0;
        case WM_VSCROLL:
            Scroll(SB_VERT, LOWORD(wp));
            return 0;
        case WM_HSCROLL:
            Scroll(SB_HORZ, LOWORD(wp));
            return 0;
        case WM_SETCURSOR:
            // Over the scroll bars and the border the default handling picks the cursor.
            if (LOWORD(lp) == HTCLIENT) {
                ::SetCursor(Cursor);
                return TRUE;
            }
            break;
        case WM_LBUTTONDOWN:
        case WM_RBUTTONDOWN:
        case WM_MBUTTONDOWN:
        case WM_LBUTTONUP:
        case WM_RBUTTONUP:
        case WM_MBUTTONUP:
        case WM_LBUTTONDBLCLK:
        case WM_MOUSEMOVE:
            if (OnMouse) {
                // The signed macros matter while the mouse is captured, when it can be left of or
                // above the client area. Client x 10 with HorzPos 300 is reported as 310.
                OnMouse(msg, GET_X_LPARAM(lp) + HorzPos, GET_Y_LPARAM(lp) + VertPos);
            }
            return 0;
        default:
            break;
    }
    return DefWindowProcA(Wnd, msg, wp, lp);
}

}  // namespace winui
