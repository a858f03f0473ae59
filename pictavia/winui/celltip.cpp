#include "winui/celltip.h"

#include <commctrl.h>

#include <vector>

#include "winui/ansitext.h"
#include "winui/windowproc.h"

namespace winui {
namespace {

constexpr UINT_PTR kToolId = 1;
constexpr int kMaxTipWidth = 400;  // longer lines wrap; "\n" starts a new one

}  // namespace

TPartTip::~TPartTip() {
    if (Tip != nullptr) {
        DestroyWindow(Tip);  // forgotten in TipMessage when the owner took it along
    }
}

void TPartTip::Create(HWND window) {
    Window = window;
    Tip = CreateWindowExA(WS_EX_TOPMOST, TOOLTIPS_CLASSA, nullptr,
                          WS_POPUP | TTS_ALWAYSTIP | TTS_NOPREFIX, CW_USEDEFAULT, CW_USEDEFAULT,
                          CW_USEDEFAULT, CW_USEDEFAULT, window, nullptr, GetModuleHandleA(nullptr),
                          nullptr);
    if (Tip == nullptr) {
        return;
    }
    Subclass<&TPartTip::TipMessage>(Tip, this);
    SendMessageA(Tip, TTM_SETMAXTIPWIDTH, 0, kMaxTipWidth);
    TTTOOLINFOW tool = Tool();
    SendMessageW(Tip, TTM_ADDTOOLW, 0, reinterpret_cast<LPARAM>(&tool));
}

bool TPartTip::TipMessage(HWND, UINT msg, WPARAM, LPARAM, LRESULT&) {
    if (msg == WM_NCDESTROY) {
        Tip = nullptr;
    }
    return false;
}

TTTOOLINFOW TPartTip::Tool() const {
    TTTOOLINFOW tool{};
    tool.cbSize = sizeof tool;
    tool.uFlags = TTF_SUBCLASS;
    tool.hwnd = Window;
    tool.uId = kToolId;
    tool.rect = CurrentPart;
    tool.lpszText = const_cast<wchar_t*>(CurrentWide.c_str());
    return tool;
}

// Only a change of part or text reaches the tooltip: moving within a cell costs nothing.
void TPartTip::Point(const RECT& part, const std::string& text) {
    const RECT place = text.empty() ? RECT{} : part;  // no text: no place the tip shows
    if (Tip == nullptr || (EqualRect(&place, &CurrentPart) && text == Current)) {
        return;
    }
    const bool moved = !EqualRect(&place, &CurrentPart);
    CurrentPart = place;
    Current = text;
    CurrentWide = WideText(text);
    TTTOOLINFOW tool = Tool();
    if (moved) {
        SendMessageA(Tip, TTM_POP, 0, 0);  // the tip of the part left goes
        SendMessageW(Tip, TTM_NEWTOOLRECTW, 0, reinterpret_cast<LPARAM>(&tool));
    }
    SendMessageW(Tip, TTM_UPDATETIPTEXTW, 0, reinterpret_cast<LPARAM>(&tool));
}

// Read in UTF-16: the ANSI message gives at most 80 characters back.
std::string TPartTip::Text() const {
    if (Tip == nullptr) {
        return "";
    }
    std::vector<wchar_t> text(Current.size() + 1024, L'\0');
    TTTOOLINFOW tool{};
    tool.cbSize = sizeof tool;
    tool.hwnd = Window;
    tool.uId = kToolId;
    tool.lpszText = text.data();
    SendMessageW(Tip, TTM_GETTEXTW, text.size(), reinterpret_cast<LPARAM>(&tool));
    return Utf8Text(text.data());
}

}  // namespace winui
