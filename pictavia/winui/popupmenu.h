#pragma once
// Context menus go through here so that tests driving the real windows can
// choose from them. Without a hook the real TrackPopupMenu runs.

#include <windows.h>

#include <functional>
#include <string>
#include <vector>

namespace winui {

struct TMenuItem {
    UINT Id;
    std::string Text;
    bool Enabled;
};

// The hook sees the items and returns the chosen id (0: none).
using PopupMenuHook = std::function<UINT(const std::vector<TMenuItem>& items)>;

// Shows the items at the screen point; the chosen item's id, or 0.
UINT RunPopupMenu(HWND owner, POINT screen, const std::vector<TMenuItem>& items);
// For tests: install (or, with an empty function, remove) the hook.
void SetPopupMenuHook(PopupMenuHook hook);

}  // namespace winui
