/*
 * Draws a picture button in its own child window and turns mouse messages into presses and clicks.
 * HandleMessage passes them to MouseDown, MouseMove and MouseUp, which swap the displayed picture
 * through ShowPicture2 and RestorePicture, and Paint draws whichever is displayed. ShowingPicture2
 * tells where the normal picture is: in SavedPicture while it is set, otherwise in Picture.
 */
#include "display/ImageBtnUnit.h"

#include <windowsx.h>

namespace pictavia {

namespace {

constexpr const char* kClassName = "PictaviaImageBtn";

// Zero sizes keep the original's dimensions and the zero flags leave the original in place, so the
// caller still owns its bitmap.
winui::BitmapHandle CopyPicture(HBITMAP picture) {
    return winui::BitmapHandle(
        picture == nullptr ? nullptr
                           : static_cast<HBITMAP>(CopyImage(picture, IMAGE_BITMAP, 0, 0, 0)));
}

}  // namespace

// The window starts at 0 x 0 and gets its size from SetPicture.
TImageBtn::TImageBtn(HWND parent, int x, int y) {
    WNDCLASSA wc = winui::WindowClassFor<TImageBtn>(kClassName);
    wc.hCursor = LoadCursor(nullptr, IDC_HAND);
    winui::RegisterClassOnce(wc);
    CreateWindowExA(0, kClassName, "", WS_CHILD | WS_VISIBLE, x, y, 0, 0, parent, nullptr,
                    GetModuleHandleA(nullptr), this);
}

void TImageBtn::SetPicture(HBITMAP picture) {
    // During a press the new picture goes to the saved slot, so the pressed picture stays on
    // screen and RestorePicture brings up the new one.
    winui::BitmapHandle& normal = ShowingPicture2 ? SavedPicture : Picture;
    normal = CopyPicture(picture);
    AutoSize();
    InvalidateRect(Wnd, nullptr, TRUE);
}

void TImageBtn::SetPicture2(HBITMAP picture) {
    // A press in progress shows its own copy, so the change appears at the next ShowPicture2.
    Picture2 = CopyPicture(picture);
}

void TImageBtn::AutoSize() {
    const winui::BitmapHandle& normal = ShowingPicture2 ? SavedPicture : Picture;
    BITMAP info{};
    if (normal && GetObjectA(normal.Get(), sizeof info, &info) != 0) {
        SetWindowPos(Wnd, nullptr, 0, 0, info.bmWidth, info.bmHeight,
                     SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    }
}

// The displayed picture is kept aside whole rather than copied: the state
// change is what matters, and moving it costs nothing.
void TImageBtn::ShowPicture2() {
    // A second run would move the pressed picture into SavedPicture and lose the normal one.
    if (ShowingPicture2) {
        return;
    }
    ShowingPicture2 = true;
    SavedPicture = std::move(Picture);
    Picture = CopyPicture(Picture2.Get());
    InvalidateRect(Wnd, nullptr, TRUE);
}

void TImageBtn::RestorePicture() {
    if (!ShowingPicture2) {
        return;
    }
    Picture = std::move(SavedPicture);
    ShowingPicture2 = false;
    InvalidateRect(Wnd, nullptr, TRUE);
}

void TImageBtn::MouseDown(UINT button, int x, int y) {
    ShowPicture2();
    MouseHeld = true;
    SetCapture(Wnd);  // keeps the moves coming while the pointer is outside
    // The handler receives the window message, such as WM_RBUTTONDOWN, as button.
    if (OnMouseDown) {
        OnMouseDown(button, x, y);
    }
}

void TImageBtn::MouseMove(int x, int y) {
    if (!MouseHeld) {
        return;
    }
    RECT client{};
    GetClientRect(Wnd, &client);
    // Capture also delivers positions outside the window, negative ones included. In a window 40
    // wide, x = 39 is inside and 40 is outside.
    if (x < 0 || x >= client.right || y < 0 || y >= client.bottom) {
        RestorePicture();
    } else {
        ShowPicture2();
    }
}

// The button is let go before the click runs, so a click handler that fails
// leaves no captured mouse and no button held down.
void TImageBtn::MouseUp(bool leftOverControl) {
    // Worked out before MouseHeld is cleared. A left release whose press began elsewhere makes no
    // click.
    const bool click = leftOverControl && MouseHeld;
    RestorePicture();
    MouseHeld = false;
    if (GetCapture() == Wnd) {
        ReleaseCapture();
    }
    if (click) {
        Click();
    }
}

void TImageBtn::Click() {
    RestorePicture();
    if (OnClick) {
        OnClick();
    }
}

void TImageBtn::Paint() {
    const winui::PaintScope paint(Wnd);
    RECT client{};
    GetClientRect(Wnd, &client);
    if (!Picture) {
        FillRect(paint.Get(), &client, GetSysColorBrush(COLOR_BTNFACE));
        return;
    }
    const winui::DcHandle memory = winui::CreateMemoryDc(paint.Get());
    winui::SelectIn select(memory.Get(), Picture.Get());
    BitBlt(paint.Get(), 0, 0, client.right, client.bottom, memory.Get(), 0, 0, SRCCOPY);
}

LRESULT TImageBtn::HandleMessage(UINT msg, WPARAM wp, LPARAM lp) {
    // These macros keep the sign; an unsigned read would turn -1 into 65535.
    const int x = GET_X_LPARAM(lp);
    const int y = GET_Y_LPARAM(lp);
    switch (msg) {
        case WM_LBUTTONDOWN:
        case WM_RBUTTONDOWN:
        case WM_MBUTTONDOWN:
            MouseDown(msg, x, y);
            return 0;
        case WM_MOUSEMOVE:
            MouseMove(x, y);
            return 0;
        case WM_LBUTTONUP:
        case WM_RBUTTONUP:
        case WM_MBUTTONUP: {
            RECT client{};
            GetClientRect(Wnd, &client);
            const bool inside = x >= 0 && x < client.right && y >= 0 && y < client.bottom;
            MouseUp(msg == WM_LBUTTONUP && inside);
            return 0;
        }
        case WM_ERASEBKGND:
            // Reports the background as erased, since Paint does the drawing; this avoids a flash
            // between the two.
            return 1;
        case WM_PAINT:
            Paint();
            return 0;
        default:
            return DefWindowProcA(Wnd, msg, wp, lp);
    }
}

}  // namespace pictavia
