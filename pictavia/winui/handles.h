#pragma once
// Owners of the Win32 handles the windows use: each frees its handle exactly
// once, can be moved but never copied, so no handle is freed by hand.

#include <windows.h>
#include <commctrl.h>
#include <unknwn.h>

#include <utility>

#include "lumaro/uniquehandle.h"

namespace winui {

using lumaro::UniqueHandle;

namespace detail {
inline void DeleteGdiObject(HGDIOBJ object) {
    DeleteObject(object);
}
inline void CloseFile(HANDLE file) {
    CloseHandle(file);
}
inline void DestroyIconHandle(HICON icon) {
    DestroyIcon(icon);
}
inline void DestroyImageList(HIMAGELIST list) {
    ImageList_Destroy(list);
}
inline void DeleteDcHandle(HDC dc) {
    DeleteDC(dc);
}
inline void CloseRegKey(HKEY key) {
    RegCloseKey(key);
}
inline void FreeGlobal(HGLOBAL block) {
    GlobalFree(block);
}
inline void DestroyMenuHandle(HMENU menu) {
    DestroyMenu(menu);
}
}  // namespace detail

// Fonts, brushes, pens, bitmaps and palettes.
template <class H>
using GdiHandle = UniqueHandle<H, &detail::DeleteGdiObject>;
using FontHandle = GdiHandle<HFONT>;
using BrushHandle = GdiHandle<HBRUSH>;
using PenHandle = GdiHandle<HPEN>;
using BitmapHandle = GdiHandle<HBITMAP>;
using PaletteHandle = GdiHandle<HPALETTE>;

using IconHandle = UniqueHandle<HICON, &detail::DestroyIconHandle>;
using ImageListHandle = UniqueHandle<HIMAGELIST, &detail::DestroyImageList>;
// A device context made with CreateDC or CreateCompatibleDC.
using DcHandle = UniqueHandle<HDC, &detail::DeleteDcHandle>;
using RegKey = UniqueHandle<HKEY, &detail::CloseRegKey>;
using GlobalMemory = UniqueHandle<HGLOBAL, &detail::FreeGlobal>;
// A menu not attached to a window (a context menu).
using MenuHandle = UniqueHandle<HMENU, &detail::DestroyMenuHandle>;
// A kernel file handle; CreateFile's INVALID_HANDLE_VALUE is kept as null.
using FileHandle = UniqueHandle<HANDLE, &detail::CloseFile>;

inline FileHandle OwnFile(HANDLE file) {
    return FileHandle(file == INVALID_HANDLE_VALUE ? nullptr : file);
}

// An off-screen device context like the given one (null: like the screen).
inline DcHandle CreateMemoryDc(HDC like) {
    return DcHandle(CreateCompatibleDC(like));
}

// A window's device context from GetDC, given back with ReleaseDC.
class WindowDc {
  public:
    explicit WindowDc(HWND window) : Window(window), Dc(GetDC(window)) {}
    ~WindowDc() { Reset(); }
    WindowDc(WindowDc&& other) noexcept
        : Window(other.Window), Dc(std::exchange(other.Dc, nullptr)) {}
    WindowDc& operator=(WindowDc&& other) noexcept {
        if (this != &other) {
            Reset();
            Window = other.Window;
            Dc = std::exchange(other.Dc, nullptr);
        }
        return *this;
    }
    WindowDc(const WindowDc&) = delete;
    WindowDc& operator=(const WindowDc&) = delete;
    HDC Get() const { return Dc; }

  private:
    void Reset() {
        if (Dc != nullptr) {
            ReleaseDC(Window, std::exchange(Dc, nullptr));
        }
    }
    HWND Window;
    HDC Dc;
};

// BeginPaint to EndPaint: the paint ends however the drawing in between ends.
class PaintScope {
  public:
    explicit PaintScope(HWND window) : Window(window), Dc(BeginPaint(window, &Paint)) {}
    ~PaintScope() { EndPaint(Window, &Paint); }
    PaintScope(const PaintScope&) = delete;
    PaintScope& operator=(const PaintScope&) = delete;
    HDC Get() const { return Dc; }
    const RECT& Area() const { return Paint.rcPaint; }

  private:
    HWND Window;
    PAINTSTRUCT Paint{};
    HDC Dc;
};

// Selects an object into a device context and puts the previous one back.
class SelectIn {
  public:
    SelectIn(HDC dc, HGDIOBJ object) : Dc(dc), Previous(SelectObject(dc, object)) {}
    ~SelectIn() { SelectObject(Dc, Previous); }
    SelectIn(const SelectIn&) = delete;
    SelectIn& operator=(const SelectIn&) = delete;

  private:
    HDC Dc;
    HGDIOBJ Previous;
};

// Selects and realizes a palette, and puts the replaced one back.
class SelectPaletteIn {
  public:
    SelectPaletteIn(HDC dc, HPALETTE palette)
        : Dc(dc), Previous(SelectPalette(dc, palette, FALSE)) {
        RealizePalette(dc);
    }
    ~SelectPaletteIn() {
        if (Previous != nullptr) {
            SelectPalette(Dc, Previous, FALSE);
        }
    }
    SelectPaletteIn(const SelectPaletteIn&) = delete;
    SelectPaletteIn& operator=(const SelectPaletteIn&) = delete;

  private:
    HDC Dc;
    HPALETTE Previous;
};

// One counted reference to a COM object.
template <class I>
class ComPtr {
  public:
    ComPtr() = default;
    explicit ComPtr(I* object) : Object(object) {}
    ~ComPtr() { Reset(); }
    ComPtr(ComPtr&& other) noexcept : Object(std::exchange(other.Object, nullptr)) {}
    ComPtr& operator=(ComPtr&& other) noexcept {
        if (this != &other) {
            Reset(std::exchange(other.Object, nullptr));
        }
        return *this;
    }
    ComPtr(const ComPtr&) = delete;
    ComPtr& operator=(const ComPtr&) = delete;

    I* Get() const { return Object; }
    I* operator->() const { return Object; }
    explicit operator bool() const { return Object != nullptr; }
    void Reset(I* object = nullptr) {
        if (Object != nullptr) {
            Object->Release();
        }
        Object = object;
    }
    I** Out() {
        Reset();
        return &Object;
    }

  private:
    I* Object = nullptr;
};

// The hourglass while a long action runs; the previous cursor comes back
// however the action ends.
class WaitCursor {
  public:
    WaitCursor() : Previous(SetCursor(LoadCursorA(nullptr, reinterpret_cast<LPCSTR>(IDC_WAIT)))) {}
    ~WaitCursor() { SetCursor(Previous); }
    WaitCursor(const WaitCursor&) = delete;
    WaitCursor& operator=(const WaitCursor&) = delete;

  private:
    HCURSOR Previous;
};

}  // namespace winui
