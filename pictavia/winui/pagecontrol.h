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
    void Create(HWND parent, int id, HFONT font);
    // A new page whose panel has the button-face colour; icon may be null.
    HWND AddPage(const char* caption, HICON icon, PaintHandler paint);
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
