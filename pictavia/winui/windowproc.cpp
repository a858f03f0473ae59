#include "winui/windowproc.h"

#include <exception>
#include <stdexcept>
#include <string>

#include "winui/seam.h"

namespace winui {
namespace {

std::string CurrentExceptionText() {
    try {
        throw;
    } catch (const std::exception& error) {
        return error.what();
    } catch (...) {
        return "An unexpected error occurred.";
    }
}

}  // namespace

void ReportException(HWND wnd) noexcept {
    // A handler failing again while its box is up (a paint, say) adds no box on top.
    static bool showing = false;
    try {
        const std::string text = CurrentExceptionText();
        if (showing) {
            return;
        }
        showing = true;
        HWND owner = wnd != nullptr ? GetAncestor(wnd, GA_ROOT) : nullptr;
        ShowMessageBox(owner, text.c_str(), ApplicationTitle(), MB_OK | MB_ICONERROR);
        showing = false;
    } catch (...) {
        showing = false;  // the box itself failed (no memory): nothing more can be told
    }
}

void RegisterClassOnce(const WNDCLASSA& wc) {
    WNDCLASSA existing{};
    if (GetClassInfoA(wc.hInstance, wc.lpszClassName, &existing) != FALSE) {
        return;
    }
    if (RegisterClassA(&wc) == 0 && GetLastError() != ERROR_CLASS_ALREADY_EXISTS) {
        throw std::runtime_error(std::string("The window class ") + wc.lpszClassName +
                                 " could not be registered.");
    }
}

TWindowObject::~TWindowObject() {
    if (Wnd != nullptr) {
        SetWindowLongPtrA(Wnd, GWLP_USERDATA, 0);
        DestroyWindow(Wnd);
    }
}

}  // namespace winui
