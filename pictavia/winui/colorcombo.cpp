/*
 * Keeps an owner-drawn list in which an item's data, not its text, says what the item is: a
 * COLORREF, or kCustomItem for the entry that opens the colour dialog. Lookup, selection and
 * drawing all read that data, while Current holds the value reported to callers. A user's choice
 * arrives as a reflected WM_COMMAND, updates Current and then runs OnChange; SetColorValue changes
 * Current and the selection without calling it. Create has to run first, since the other methods
 * send messages to its window.
 */
#include "winui/colorcombo.h"

#include <cstdio>

#include "winui/seam.h"

namespace winui {
namespace {

// Item data that no 0x00BBGGRR colour equals, so a colour search never lands on this entry.
constexpr LPARAM kCustomItem = -1;

struct NamedColor {
    COLORREF Color;
    const char* Name;
};

// Red sits in the low byte: 0x000080 is Maroon and 0xFF0000 is Blue.
constexpr NamedColor kStandardColors[] = {
    {0x000000, "Black"},  {0x000080, "Maroon"},  {0x008000, "Green"}, {0x008080, "Olive"},
    {0x800000, "Navy"},   {0x800080, "Purple"},  {0x808000, "Teal"},  {0x808080, "Gray"},
    {0xC0C0C0, "Silver"}, {0x0000FF, "Red"},     {0x00FF00, "Lime"},  {0x00FFFF, "Yellow"},
    {0xFF0000, "Blue"},   {0xFF00FF, "Fuchsia"}, {0xFFFF00, "Aqua"},  {0xFFFFFF, "White"},
};

}  // namespace

void TColorComboBox::Create(HWND parent, int id, HFONT font) {
    AttachReflected(CreateControl(
        "COMBOBOX", "",
        WS_TABSTOP | WS_VSCROLL | CBS_DROPDOWNLIST | CBS_OWNERDRAWFIXED | CBS_HASSTRINGS, parent,
        id, font));
    for (const NamedColor& c : kStandardColors) {
        AddColor(c.Color, c.Name);
    }
    const auto custom = SendMessageA(Wnd, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>("Custom..."));
    SendMessageA(Wnd, CB_SETITEMDATA, WPARAM(custom), kCustomItem);
    SetColorValue(0);
}

int TColorComboBox::AddColor(COLORREF color, const char* name) {
    // Keeps "Custom..." last when a colour is added later.
    const auto count = SendMessageA(Wnd, CB_GETCOUNT, 0, 0);
    // After Create the list has 17 items with "Custom..." at 16, so a new colour goes in at 16 and
    // pushes it to 17. While Create is still filling the list there is no such entry and colours
    // are simply appended.
    const bool hasCustom =
        count > 0 && SendMessageA(Wnd, CB_GETITEMDATA, WPARAM(count - 1), 0) == kCustomItem;
    const auto at = hasCustom ? count - 1 : count;
    const auto index =
        SendMessageA(Wnd, CB_INSERTSTRING, WPARAM(at), reinterpret_cast<LPARAM>(name));
    SendMessageA(Wnd, CB_SETITEMDATA, WPARAM(index), LPARAM(color));
    return int(index);
}

int TColorComboBox::IndexOf(COLORREF color) const {
    const auto count = SendMessageA(Wnd, CB_GETCOUNT, 0, 0);
    for (LRESULT i = 0; i < count; ++i) {
        if (SendMessageA(Wnd, CB_GETITEMDATA, WPARAM(i), 0) == LPARAM(color)) {
            return int(i);
        }
    }
    return -1;
}

COLORREF TColorComboBox::ColorValue() const {
    return Current;
}

void TColorComboBox::SetColorValue(COLORREF color) {
    Current = color & 0xFFFFFFFF;
    int index = IndexOf(Current);
    // An unlisted colour gets an entry of its own, named in hex with blue first: 0x123456 becomes
    // "$123456". Setting it again finds that entry, so no duplicate is added.
    if (index < 0) {
        char name[16];
        std::snprintf(name, sizeof name, "$%06lX", static_cast<unsigned long>(Current));
        index = AddColor(Current, name);
    }
    SendMessageA(Wnd, CB_SETCURSEL, WPARAM(index), 0);
}

void TColorComboBox::ChooseCustom() {
    CHOOSECOLORA dialog{};
    dialog.lStructSize = sizeof dialog;
    dialog.hwndOwner = GetAncestor(Wnd, GA_ROOT);
    dialog.rgbResult = Current;
    // The dialog writes the user's custom colours back into this member array, so they are there
    // again the next time it opens.
    dialog.lpCustColors = CustomColors;
    dialog.Flags = CC_RGBINIT | CC_FULLOPEN;
    // Also needed after a cancel: the list still shows "Custom..." as selected, and setting
    // Current again moves the selection back to the real colour.
    SetColorValue(RunColorDialog(dialog) ? dialog.rgbResult : Current);
}

bool TColorComboBox::Reflect(UINT msg, WPARAM wp, LPARAM lp, LRESULT& result) {
    if (msg == WM_DRAWITEM) {
        Draw(*reinterpret_cast<const DRAWITEMSTRUCT*>(lp));
        result = TRUE;
        return true;
    }
    if (msg == WM_COMMAND && HIWORD(wp) == CBN_SELCHANGE) {
        const auto index = SendMessageA(Wnd, CB_GETCURSEL, 0, 0);
        const auto data = SendMessageA(Wnd, CB_GETITEMDATA, WPARAM(index), 0);
        if (data == kCustomItem) {
            ChooseCustom();
        } else if (index >= 0) {
            Current = COLORREF(data);
        }
        // Runs once Current is settled, so a handler can read ColorValue.
        if (OnChange) {
            OnChange();
        }
        result = 0;
        return true;
    }
    return false;
}

void TColorComboBox::Draw(const DRAWITEMSTRUCT& item) const {
    // The item number is -1 when there is no item to draw.
    if (int(item.itemID) < 0) {
        return;
    }
    const bool selected = (item.itemState & ODS_SELECTED) != 0;
    FillRect(item.hDC, &item.rcItem, GetSysColorBrush(selected ? COLOR_HIGHLIGHT : COLOR_WINDOW));
    RECT text = item.rcItem;
    const auto data = SendMessageA(Wnd, CB_GETITEMDATA, item.itemID, 0);
    if (data != kCustomItem) {
        // The swatch covers pixels 2 to 30 and the text starts at 36; "Custom..." has no swatch
        // but keeps the same indent.
        RECT swatch{item.rcItem.left + 2, item.rcItem.top + 2, item.rcItem.left + 30,
                    item.rcItem.bottom - 2};
        BrushHandle brush(CreateSolidBrush(COLORREF(data)));
        FillRect(item.hDC, &swatch, brush.Get());
        FrameRect(item.hDC, &swatch, GetSysColorBrush(COLOR_WINDOWTEXT));
    }
    text.left += 36;
    // CB_GETLBTEXT takes no buffer size, so item texts must stay below 64 characters; those added
    // here have at most nine.
    char name[64] = {};
    SendMessageA(Wnd, CB_GETLBTEXT, item.itemID, reinterpret_cast<LPARAM>(name));
    SetBkMode(item.hDC, TRANSPARENT);
    SetTextColor(item.hDC, GetSysColor(selected ? COLOR_HIGHLIGHTTEXT : COLOR_WINDOWTEXT));
    DrawTextA(item.hDC, name, -1, &text, DT_LEFT | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
}

}  // namespace winui
