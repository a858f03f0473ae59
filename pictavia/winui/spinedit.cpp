/*
 * Pairs an edit field with an up-down control and keeps the number between Min and Max. The text
 * is the source of the value: Value parses it on each call and falls back on LastValue, the last
 * number set, when it is not a number. SetValue writes the clamped number to both controls, and
 * losing the focus runs the one through the other.
 */
#include "winui/spinedit.h"

#include <commctrl.h>

#include <cerrno>
#include <cstdlib>
#include <string>

#include "winui/dpi.h"
#include "winui/window.h"
#include "winui/windowproc.h"

namespace winui {

void TSpinEdit::Create(HWND parent, int id, HFONT font, int32_t minValue, int32_t maxValue,
                       int32_t increment) {
    Min = minValue;
    Max = maxValue;
    EditWnd = CreateControl("EDIT", "", WS_TABSTOP | ES_AUTOHSCROLL | ES_RIGHT, parent, id, font,
                            WS_EX_CLIENTEDGE);
    UpDownWnd = CreateControl(UPDOWN_CLASSA, "", UDS_ARROWKEYS | UDS_NOTHOUSANDS | UDS_SETBUDDYINT,
                              parent, -1, nullptr);
    SendMessageA(UpDownWnd, UDM_SETBUDDY, reinterpret_cast<WPARAM>(EditWnd), 0);
    SendMessageA(UpDownWnd, UDM_SETRANGE32, WPARAM(Min), LPARAM(Max));
    // A single entry from second 0 keeps the step the same however long an arrow is held.
    UDACCEL accel{0, UINT(increment)};
    SendMessageA(UpDownWnd, UDM_SETACCEL, 1, reinterpret_cast<LPARAM>(&accel));
    Subclass<&TSpinEdit::EditMessage>(EditWnd, this);
    // SetValue clamps as well, so a range of 5 to 10 starts at 5 and one of -10 to -5 starts at
    // -5.
    SetValue(Min > 0 ? Min : 0);
}

void TSpinEdit::SetBounds(int x, int y, int width, int height, int dpi) {
    const int arrowWidth = Scale(17, dpi);
    winui::SetBounds(EditWnd, x, y, width - arrowWidth, height);
    winui::SetBounds(UpDownWnd, x + width - arrowWidth, y, arrowWidth, height);
}

int32_t TSpinEdit::Clamp(int64_t value) const {
    // Compared in 64 bits before narrowing, so 5000000000 becomes Max instead of wrapping.
    if (value < Min) {
        return Min;
    }
    return value > Max ? Max : int32_t(value);
}

int32_t TSpinEdit::Value() const {
    const std::string text = WindowText(EditWnd);
    char* end = nullptr;
    errno = 0;
    const long long parsed = std::strtoll(text.c_str(), &end, 10);
    // Rejects empty text and anything left after the digits, such as "12a".
    if (end == text.c_str() || *end != '\0') {
        return LastValue;
    }
    // An out-of-range number saturates, so it clamps to the nearer end.
    return Clamp(parsed);
}

void TSpinEdit::SetValue(int64_t value) {
    LastValue = Clamp(value);
    SetWindowTextA(EditWnd, std::to_string(LastValue).c_str());
    SendMessageA(UpDownWnd, UDM_SETPOS32, 0, LPARAM(LastValue));
}

TSpinEdit::~TSpinEdit() {
    // The handle is null if the window was never made or has already been destroyed.
    if (EditWnd != nullptr) {
        Unsubclass<&TSpinEdit::EditMessage>(EditWnd);
    }
}

bool TSpinEdit::EditMessage(HWND, UINT msg, WPARAM, LPARAM, LRESULT&) {
    if (msg == WM_KILLFOCUS) {
        // Leaving the field shows the value it really holds.
        SetValue(Value());
    } else if (msg == WM_NCDESTROY) {
        EditWnd = nullptr;
        UpDownWnd = nullptr;  // its buddy goes with the same parent
    }
    return false;
}

}  // namespace winui
