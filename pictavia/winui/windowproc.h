#pragma once
// The one way a C++ object is tied to a window. The object is attached at
// WM_NCCREATE and forgets its window at WM_NCDESTROY, so nothing it does later
// touches a dead handle; every handler runs inside a catch, as an exception
// must never unwind through Windows' own frames.

#include <windows.h>
#include <commctrl.h>

#include <type_traits>

namespace winui {

// The application's general error handler: the message of the exception being
// handled, in the error box titled with the application's title (seam.h) over
// the window's top-level window. The
// program goes on. Call it only inside a catch block.
void ReportException(HWND wnd) noexcept;

// Runs handler(); an exception it lets out goes to ReportException and the
// message's result is 0.
template <class Handler>
LRESULT Guarded(HWND wnd, Handler&& handler) noexcept {
    try {
        return handler();
    } catch (...) {
        ReportException(wnd);
        return 0;
    }
}

// Registers the window class the first time; later calls find it registered.
// Throws std::runtime_error naming the class when it cannot be registered.
void RegisterClassOnce(const WNDCLASSA& wc);

// The base of every object with a window procedure of its own. Neither copied
// nor moved: Windows holds the object's address.
class TWindowObject {
  public:
    TWindowObject(const TWindowObject&) = delete;
    TWindowObject& operator=(const TWindowObject&) = delete;

    // Null before creation and once the window is destroyed.
    HWND Handle() const { return Wnd; }

  protected:
    TWindowObject() = default;
    // A window still alive is detached first, so that destroying it calls no
    // handler of the half-destroyed object.
    ~TWindowObject();

    HWND Wnd = nullptr;

  private:
    friend struct WindowLink;
};

// What the window procedure reaches inside the objects. T has
// LRESULT HandleMessage(UINT, WPARAM, LPARAM) and may have WindowDestroyed(),
// called after it forgot its window (a window-owned object deletes itself there).
struct WindowLink {
    static void Attach(TWindowObject& object, HWND wnd) { object.Wnd = wnd; }
    template <class T>
    static LRESULT Handle(T& object, UINT msg, WPARAM wp, LPARAM lp) {
        return object.HandleMessage(msg, wp, lp);
    }
    template <class T>
    static void Destroyed(T& object) {
        if constexpr (requires { object.WindowDestroyed(); }) {
            object.WindowDestroyed();
        }
    }
};

// The window procedure of class T: CreateWindowEx's last argument is the T*.
template <class T>
LRESULT CALLBACK WindowProc(HWND wnd, UINT msg, WPARAM wp, LPARAM lp) {
    static_assert(std::is_base_of_v<TWindowObject, T>);
    if (msg == WM_NCCREATE) {
        auto* created = static_cast<T*>(reinterpret_cast<const CREATESTRUCTA*>(lp)->lpCreateParams);
        if (created != nullptr) {
            SetWindowLongPtrA(wnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(created));
            WindowLink::Attach(*created, wnd);
        }
    }
    T* self = reinterpret_cast<T*>(GetWindowLongPtrA(wnd, GWLP_USERDATA));
    if (self == nullptr) {
        return DefWindowProcA(wnd, msg, wp, lp);
    }
    if (msg == WM_NCDESTROY) {
        SetWindowLongPtrA(wnd, GWLP_USERDATA, 0);
        WindowLink::Attach(*self, nullptr);
        Guarded(wnd, [self] {
            WindowLink::Destroyed(*self);
            return LRESULT{0};
        });
        return DefWindowProcA(wnd, msg, wp, lp);
    }
    return Guarded(wnd, [&] { return WindowLink::Handle(*self, msg, wp, lp); });
}

// A class of windows served by WindowProc<T>, with the arrow cursor.
template <class T>
WNDCLASSA WindowClassFor(const char* name) {
    WNDCLASSA wc{};
    wc.lpfnWndProc = &WindowProc<T>;
    wc.hInstance = GetModuleHandleA(nullptr);
    wc.hCursor = LoadCursorA(nullptr, reinterpret_cast<LPCSTR>(IDC_ARROW));
    wc.lpszClassName = name;
    return wc;
}

// ---- the twin for controls of other classes, subclassed -------------------------

template <class M>
struct MemberOf;
template <class T>
struct MemberOf<bool (T::*)(HWND, UINT, WPARAM, LPARAM, LRESULT&)> {
    using Class = T;
};

// The subclass procedure calling Handler (bool T::*(HWND, UINT, WPARAM, LPARAM,
// LRESULT& result)) of the object given to Subclass: true when it set result,
// false to pass the message on. Handler sees WM_NCDESTROY (to forget the
// control); the subclass is removed there.
template <auto Handler>
LRESULT CALLBACK SubclassProc(HWND wnd, UINT msg, WPARAM wp, LPARAM lp, UINT_PTR id,
                              DWORD_PTR data) {
    using T = typename MemberOf<decltype(Handler)>::Class;
    auto* self = reinterpret_cast<T*>(data);
    if (msg == WM_NCDESTROY) {
        RemoveWindowSubclass(wnd, &SubclassProc<Handler>, id);
    }
    bool handled = true;  // a message whose handler failed ends here, as in a window procedure
    const LRESULT result = Guarded(wnd, [&] {
        LRESULT r = 0;
        handled = (self->*Handler)(wnd, msg, wp, lp, r);
        return r;
    });
    if (msg == WM_NCDESTROY || !handled) {
        return DefSubclassProc(wnd, msg, wp, lp);
    }
    return result;
}

template <auto Handler, class T>
void Subclass(HWND control, T* object) {
    SetWindowSubclass(control, &SubclassProc<Handler>, 1, reinterpret_cast<DWORD_PTR>(object));
}

// For an object that goes before its control: no more calls reach it.
template <auto Handler>
void Unsubclass(HWND control) {
    RemoveWindowSubclass(control, &SubclassProc<Handler>, 1);
}

}  // namespace winui
