#pragma once
// A page control: hot-tracked tabs with icons over a stack of page panels,
// one shown at a time.

#include <windows.h>
#include <commctrl.h>

#include <functional>
#include <vector>

#include "winui/window.h"

namespace winui {

class TPageControl : public TReflected {
  public:
    // The tabs' icons are iconSide pixels square.
    void Create(HWND parent, int id, HFONT font, int iconSide);
    // A new page whose panel has the button-face colour; icon may be null.
    HWND AddPage(const char* caption, HICON icon, PaintHandler paint);
    // The tabs' icons, one per page in page order, at a new size (after a DPI change).
    void ReplaceIcons(int iconSide, const std::vector<HICON>& icons);
    void SetBounds(int x, int y, int width, int height);
    HWND Page(int index) const { return Pages.at(size_t(index)); }
    int PageCount() const { return int(Pages.size()); }

    int ActivePageIndex() const;
    // Shows the page as a click on its tab would, and tells OnChange.
    void SetActivePageIndex(int index);
    bool Reflect(UINT msg, WPARAM wp, LPARAM lp, LRESULT& result) override;

    std::function<void(int index)> OnChange;

  private:
    void ShowOnly(int index);
    ImageListHandle Icons;
    std::vector<HWND> Pages;
};

}  // namespace winui
