#include "winui/window.h"

#include <memory>
#include <vector>

namespace winui {
namespace {

constexpr const char* kReflectedProp = "winui.reflected";
constexpr const char* kTextColorProp = "winui.textcolor";
constexpr const char* kPanelClass = "WinuiPanel";

struct PanelData {
    BrushHandle Brush;
    PaintHandler Paint;
};

PanelData* DataOf(HWND panel) {
    return reinterpret_cast<PanelData*>(GetWindowLongPtrA(panel, GWLP_USERDATA));
}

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

LRESULT ColorStatic(HWND panel, HDC dc, HWND control) {
    HANDLE color = GetPropA(control, kTextColorProp);
    SetTextColor(dc, color != nullptr ? COLORREF(reinterpret_cast<UINT_PTR>(color) & 0xFFFFFF)
                                      : GetSysColor(COLOR_WINDOWTEXT));
    SetBkMode(dc, TRANSPARENT);
    return reinterpret_cast<LRESULT>(DataOf(panel)->Brush.Get());
}

void PaintPanel(HWND panel) {
    PaintScope paint(panel);
    RECT client;
    GetClientRect(panel, &client);
    FillRect(paint.Get(), &client, DataOf(panel)->Brush.Get());
    if (DataOf(panel)->Paint) {
        DataOf(panel)->Paint(paint.Get(), client);
    }
}

LRESULT CALLBACK PanelProc(HWND panel, UINT msg, WPARAM wp, LPARAM lp) {
    switch (msg) {
        case WM_NCCREATE:
            SetWindowLongPtrA(
                panel, GWLP_USERDATA,
                reinterpret_cast<LONG_PTR>(reinterpret_cast<CREATESTRUCTA*>(lp)->lpCreateParams));
            break;
        case WM_NCDESTROY:
            delete DataOf(panel);
            SetWindowLongPtrA(panel, GWLP_USERDATA, 0);
            break;
        case WM_ERASEBKGND:
            return 1;
        case WM_PAINT:
            PaintPanel(panel);
            return 0;
        case WM_CTLCOLORSTATIC:
            return ColorStatic(panel, reinterpret_cast<HDC>(wp), reinterpret_cast<HWND>(lp));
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
            return SendMessageA(GetAncestor(panel, GA_ROOT), msg, wp, lp);
        }
        default:
            break;
    }
    return DefWindowProcA(panel, msg, wp, lp);
}

void RegisterPanelClass() {
    static const bool registered = [] {
        WNDCLASSA wc{};
        wc.lpfnWndProc = PanelProc;
        wc.hInstance = GetModuleHandleA(nullptr);
        wc.hCursor = LoadCursorA(nullptr, reinterpret_cast<LPCSTR>(IDC_ARROW));
        wc.lpszClassName = kPanelClass;
        return RegisterClassA(&wc) != 0;
    }();
    (void)registered;
}

int ScreenDpi() {
    WindowDc screen(nullptr);
    const int dpi = GetDeviceCaps(screen.Get(), LOGPIXELSY);
    return dpi > 0 ? dpi : 96;
}

}  // namespace

HFONT CreatePointFont(const char* face, int points, int weight) {
    return CreatePixelFont(face, MulDiv(points, ScreenDpi(), 72), weight);
}

HFONT CreatePixelFont(const char* face, int pixels, int weight) {
    return CreateFontA(-pixels, 0, 0, 0, weight, FALSE, FALSE, FALSE, DEFAULT_CHARSET,
                       OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY,
                       DEFAULT_PITCH | FF_SWISS, face);
}

HWND CreateControl(const char* className, const char* text, DWORD style, HWND parent, int id,
                   HFONT font, DWORD exStyle) {
    HWND control = CreateWindowExA(
        exStyle, className, text, style | WS_CHILD | WS_VISIBLE, 0, 0, 10, 10, parent,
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
    const int length = GetWindowTextLengthA(control);
    std::vector<char> text(size_t(length) + 1, '\0');
    GetWindowTextA(control, text.data(), length + 1);
    return std::string(text.data());
}

void AttachReflected(HWND control, TReflected* object) {
    SetPropA(control, kReflectedProp, object);
}

bool ReflectToControl(UINT msg, WPARAM wp, LPARAM lp, LRESULT& result) {
    HWND control = NotifyingControl(msg, wp, lp);
    if (control == nullptr) {
        return false;
    }
    auto* object = static_cast<TReflected*>(GetPropA(control, kReflectedProp));
    return object != nullptr && object->Reflect(msg, wp, lp, result);
}

void SetTextColorOf(HWND control, COLORREF color) {
    // The property value must not be null, so a marker bit rides above the colour.
    SetPropA(control, kTextColorProp, reinterpret_cast<HANDLE>(UINT_PTR(color) | 0x1000000));
}

HWND CreatePanel(HWND parent, COLORREF color, PaintHandler paint) {
    RegisterPanelClass();
    auto data = std::make_unique<PanelData>();
    data->Brush.Reset(CreateSolidBrush(color));
    data->Paint = std::move(paint);
    HWND panel = CreateWindowExA(WS_EX_CONTROLPARENT, kPanelClass, "",
                                 WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN | WS_CLIPSIBLINGS, 0, 0,
                                 10, 10, parent, nullptr, GetModuleHandleA(nullptr), data.get());
    if (panel != nullptr) {
        data.release();  // now owned by the window, freed at WM_NCDESTROY
    }
    return panel;
}

COLORREF FaceColor() {
    return GetSysColor(COLOR_BTNFACE);
}

}  // namespace winui
