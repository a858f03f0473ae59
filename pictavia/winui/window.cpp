/*
 * Builds fonts, child controls and one-colour panels, and gives a control's C++ object the first
 * look at what the control reports to its parent. AttachReflected stores the object's address as a
 * property of the control; when a panel receives a notification, ReflectToControl finds the
 * sender, reads that property and calls Reflect. What stays unhandled goes on to the top-level
 * window. Text colours for static controls travel the same way, as a property that the panel reads
 * while answering WM_CTLCOLORSTATIC.
 */
#include "winui/window.h"

#include <memory>
#include <utility>
#include <vector>

#include "winui/ansitext.h"

namespace winui {
namespace {

constexpr const char* kReflectedProp = "winui.reflected";
constexpr const char* kTextColorProp = "winui.textcolor";
constexpr const char* kPanelClass = "WinuiPanel";

// A panel's own data, owned by its window and freed with it.
class TPanel : public TWindowObject {
  public:
    // The flag behind adopted must live until WM_NCCREATE has been handled; after that the pointer
    // is null and the flag may go.
    TPanel(COLORREF color, PaintHandler paint, bool& adopted)
        : Brush(CreateSolidBrush(color)), Paint(std::move(paint)), Adopted(&adopted) {}
    LRESULT HandleMessage(UINT msg, WPARAM wp, LPARAM lp);
    void WindowDestroyed() { delete this; }

  private:
    LRESULT ColorStatic(HDC dc, HWND control) const;
    void PaintPanel() const;

    BrushHandle Brush;
    PaintHandler Paint;
    bool* Adopted;  // set once the window took the panel, until then the creator owns it
};

// The message decides where the sender's handle is. WM_MEASUREITEM carries none in its structure
// and so ends in the default branch, as does any other message; a WM_COMMAND from a menu has lp 0
// and gives null as well.
HWND NotifyingControl(UINT msg, WPARAM wp, LPARAM lp) {
    switch (msg) {
        case WM_COMMAND:
            return reinterpret_cast<HWND>(lp);
        case WM_NOTIFY:
            return reinterpret_cast<const NMHDR*>(lp)->hwndFrom;
        case WM_DRAWITEM:
            return reinterpret_cast<const DRAWITEMSTRUCT*>(lp)->hwndItem;
        case WM_HSCROLL:
        case WM_VSCROLL:
            return reinterpret_cast<HWND>(lp);
        default:
            (void)wp;
            return nullptr;
    }
}

// Windows paints the control's background with the returned brush, which stays the panel's
// property. A stored 0x10000FF is masked to 0x0000FF, red; without a stored colour the system's
// window text colour is used.
LRESULT TPanel::ColorStatic(HDC dc, HWND control) const {
    HANDLE color = GetPropA(control, kTextColorProp);
    SetTextColor(dc, color != nullptr ? COLORREF(reinterpret_cast<UINT_PTR>(color) & 0xFFFFFF)
                                      : GetSysColor(COLOR_WINDOWTEXT));
    SetBkMode(dc, TRANSPARENT);
    return reinterpret_cast<LRESULT>(Brush.Get());
}

// The fill covers the whole client area because WM_ERASEBKGND erases nothing here, and it must
// come before the handler, whose drawing it would otherwise cover.
void TPanel::PaintPanel() const {
    PaintScope paint(Wnd);
    RECT client;
    GetClientRect(Wnd, &client);
    FillRect(paint.Get(), &client, Brush.Get());
    if (Paint) {
        Paint(paint.Get(), client);
    }
}

// WM_NEXTDLGCTL has two forms: with a non-zero low word in lp, wp is the window to focus;
// otherwise wp is a direction, 0 for the next control and non-zero for the previous one. The
// search starts from the top-level window, so the focus can leave the panel.
void MoveFocus(HWND panel, WPARAM wp, LPARAM lp) {
    HWND next = LOWORD(lp) != 0
                    ? reinterpret_cast<HWND>(wp)
                    : GetNextDlgTabItem(GetAncestor(panel, GA_ROOT), GetFocus(), wp != 0);
    if (next != nullptr) {
        SetFocus(next);
    }
}

LRESULT TPanel::HandleMessage(UINT msg, WPARAM wp, LPARAM lp) {
    switch (msg) {
        // From this message on the window owns the panel and deletes it through WindowDestroyed.
        // The pointer is cleared in the same step because it refers to a local variable of
        // CreatePanel. DefWindowProcA must still run, as its result lets the creation continue.
        case WM_NCCREATE:
            *std::exchange(Adopted, nullptr) = true;
            break;
        // Claims the background as erased, which leaves the filling to PaintPanel and avoids a
        // flicker between the two.
        case WM_ERASEBKGND:
            return 1;
        case WM_CLOSE:
            // A multi-line edit in dialog mode sends Esc to its parent as WM_CLOSE;
            // a panel is never closed, only destroyed with its window.
            return 0;
        case WM_NEXTDLGCTL:
            // ... and Tab as WM_NEXTDLGCTL: the focus moves on in the window's tab order.
            MoveFocus(Wnd, wp, lp);
            return 0;
        case WM_PAINT:
            PaintPanel();
            return 0;
        case WM_CTLCOLORSTATIC:
            return ColorStatic(reinterpret_cast<HDC>(wp), reinterpret_cast<HWND>(lp));
        case WM_COMMAND:
        case WM_NOTIFY:
        case WM_DRAWITEM:
        case WM_MEASUREITEM:
        case WM_HSCROLL:
        case WM_VSCROLL: {
            LRESULT result = 0;
            if (ReflectToControl(msg, wp, lp, result)) {
                return result;
            }
            // Sent straight to the top-level window, so panels nested in between don't offer the
            // message to the control again. Being sent and not posted, it keeps the pointers in lp
            // valid and brings the result back to the control.
            return SendMessageA(GetAncestor(Wnd, GA_ROOT), msg, wp, lp);
        }
        default:
            break;
    }
    return DefWindowProcA(Wnd, msg, wp, lp);
}

}  // namespace

// A point is 1/72 inch: 9 points at 96 dpi give 12 pixels, at 144 dpi 18.
HFONT CreatePointFont(const char* face, int points, int dpi, int weight) {
    return CreatePixelFont(face, MulDiv(points, dpi, 72), weight);
}

// The negative height asks for the height of the characters themselves; a positive one would mean
// the cell, with the internal leading included.
HFONT CreatePixelFont(const char* face, int pixels, int weight) {
    return CreateFontA(-pixels, 0, 0, 0, weight, FALSE, FALSE, FALSE, DEFAULT_CHARSET,
                       OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY,
                       DEFAULT_PITCH | FF_SWISS, face);
}

// The control starts as a 10 by 10 square at the origin, to be placed with SetBounds. For a child
// window the menu argument carries the control's id. WM_SETFONT hands over no ownership, so the
// font must outlive its use by the control. Null is returned when creation fails.
HWND CreateControl(const char* className, const char* text, DWORD style, HWND parent, int id,
                   HFONT font, DWORD exStyle) {
    // A Unicode control holds any text; an ANSI one would keep only its code page's.
    HWND control = CreateWindowExW(
        exStyle, WideText(className).c_str(), WideText(text != nullptr ? text : "").c_str(),
        style | WS_CHILD | WS_VISIBLE, 0, 0, 10, 10, parent,
        reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)), GetModuleHandleA(nullptr), nullptr);
    if (control != nullptr && font != nullptr) {
        SendMessageA(control, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
    }
    return control;
}

void SetBounds(HWND control, int x, int y, int width, int height) {
    SetWindowPos(control, nullptr, x, y, width, height, SWP_NOZORDER | SWP_NOACTIVATE);
}

std::string WindowText(HWND control) {
    const int length = GetWindowTextLengthW(control);
    // One element more than the length makes room for the terminator, and keeps the buffer
    // non-empty for a window without text.
    std::vector<wchar_t> text(size_t(length) + 1, L'\0');
    GetWindowTextW(control, text.data(), length + 1);
    return Utf8Text(text.data());
}

void SetText(HWND window, const std::string& utf8) {
    SetWindowTextW(window, WideText(utf8).c_str());
}

// Needed when the object goes before its control: both the property and the subclass hold its
// address, and either would lead later messages to freed memory.
TReflected::~TReflected() {
    if (Wnd != nullptr) {
        RemovePropA(Wnd, kReflectedProp);
        Unsubclass<&TReflected::ControlMessage>(Wnd);
    }
}

// Attach one control per object, as the destructor detaches just the one in Wnd. The property
// serves the notification lookup, the subclass serves to learn of the control's destruction. A
// null control is accepted and leaves nothing to detach.
void TReflected::AttachReflected(HWND control) {
    Wnd = control;
    if (control != nullptr) {
        SetPropA(control, kReflectedProp, this);
        Subclass<&TReflected::ControlMessage>(control, this);
    }
}

// Returns false even for WM_NCDESTROY, so that the control's own procedure still sees each
// message.
bool TReflected::ControlMessage(HWND control, UINT msg, WPARAM, LPARAM, LRESULT&) {
    if (msg == WM_NCDESTROY) {
        RemovePropA(control, kReflectedProp);
        Wnd = nullptr;
    }
    return false;
}

bool ReflectToControl(UINT msg, WPARAM wp, LPARAM lp, LRESULT& result) {
    HWND control = NotifyingControl(msg, wp, lp);
    if (control == nullptr) {
        return false;
    }
    // The cast is exact because AttachReflected stores the address as a TReflected pointer, not as
    // one of a derived class.
    auto* object = static_cast<TReflected*>(GetPropA(control, kReflectedProp));
    return object != nullptr && object->Reflect(msg, wp, lp, result);
}

// Black shows why the marker matters: its value 0 is stored as 0x1000000 and masked back to 0,
// while a missing property means no colour was set. Nothing is repainted here; the colour shows
// when the control is next drawn.
void SetTextColorOf(HWND control, COLORREF color) {
    // The property value must not be null, so a marker bit rides above the colour.
    SetPropA(control, kTextColorProp, reinterpret_cast<HANDLE>(UINT_PTR(color) | 0x1000000));
}

HWND CreatePanel(HWND parent, COLORREF color, PaintHandler paint) {
    RegisterClassOnce(WindowClassFor<TPanel>(kPanelClass));
    // Tells the two failures apart: if creation ends before WM_NCCREATE, the flag stays false and
    // the unique_ptr frees the panel; after it, a second delete here would hit an object the
    // window has already freed.
    bool adopted = false;
    auto data = std::make_unique<TPanel>(color, std::move(paint), adopted);
    HWND panel = CreateWindowExA(WS_EX_CONTROLPARENT, kPanelClass, "",
                                 WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN | WS_CLIPSIBLINGS, 0, 0,
                                 10, 10, parent, nullptr, GetModuleHandleA(nullptr), data.get());
    if (adopted) {
        data.release();  // the window frees it at WM_NCDESTROY, even when creation failed later
    }
    return panel;
}

COLORREF FaceColor() {
    return GetSysColor(COLOR_BTNFACE);
}

}  // namespace winui
