/*
 * Builds a menu from the items, shows it and returns the choice, unless an installed hook answers
 * first.
 */
#include "winui/popupmenu.h"

#include <utility>

#include "winui/handles.h"

namespace winui {
namespace {

PopupMenuHook& Hook() {
    static PopupMenuHook hook;
    return hook;
}

}  // namespace

UINT RunPopupMenu(HWND owner, POINT screen, const std::vector<TMenuItem>& items) {
    if (Hook()) {
        return Hook()(items);
    }
    MenuHandle menu(CreatePopupMenu());
    for (const TMenuItem& item : items) {
        AppendMenuA(menu.Get(), MF_STRING | (item.Enabled ? MF_ENABLED : MF_GRAYED), item.Id,
                    item.Text.c_str());
    }
    // TPM_RETURNCMD makes the call return the chosen id instead of posting WM_COMMAND; it gives 0
    // when the menu is dismissed.
    return UINT(TrackPopupMenu(menu.Get(), TPM_RETURNCMD | TPM_RIGHTBUTTON, screen.x, screen.y, 0,
                               owner, nullptr));
}

void SetPopupMenuHook(PopupMenuHook hook) {
    Hook() = std::move(hook);
}

}  // namespace winui
