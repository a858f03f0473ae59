/*
 * Keeps a tab control and a vector of panels in step: tab n belongs to Pages[n]. Whatever changes
 * the selection, a click arriving through Reflect or a call from the program, ends in ShowOnly and
 * then OnChange. Create must come first, since pages are made as children of the tab control.
 */
#include "winui/pagecontrol.h"

namespace winui {

void TPageControl::Create(HWND parent, int id, HFONT font, int iconSide) {
    AttachReflected(CreateControl(WC_TABCONTROLA, "",
                                  WS_TABSTOP | WS_CLIPCHILDREN | WS_CLIPSIBLINGS | TCS_HOTTRACK,
                                  parent, id, font, WS_EX_CONTROLPARENT));
    Icons.Reset(ImageList_Create(iconSide, iconSide, ILC_COLOR32 | ILC_MASK, 4, 4));
    TabCtrl_SetImageList(Wnd, Icons.Get());
}

void TPageControl::ReplaceIcons(int iconSide, const std::vector<HICON>& icons) {
    ImageListHandle list(ImageList_Create(iconSide, iconSide, ILC_COLOR32 | ILC_MASK, 4, 4));
    for (size_t page = 0; page < icons.size(); ++page) {
        TCITEMA item{};
        item.mask = TCIF_IMAGE;
        // An index of -1 gives the tab no image, so null entries add nothing to the list.
        item.iImage = icons[page] != nullptr ? ImageList_AddIcon(list.Get(), icons[page]) : -1;
        SendMessageA(Wnd, TCM_SETITEMA, WPARAM(page), reinterpret_cast<LPARAM>(&item));
    }
    TabCtrl_SetImageList(Wnd, list.Get());  // the control drops the old list: it is freed here
    Icons = std::move(list);
}

HWND TPageControl::AddPage(const char* caption, HICON icon, PaintHandler paint) {
    TCITEMA item{};
    item.mask = TCIF_TEXT | TCIF_IMAGE;
    item.pszText = const_cast<char*>(caption);
    item.iImage = icon != nullptr ? ImageList_AddIcon(Icons.Get(), icon) : -1;
    // Pages has not grown yet, so its size is the new tab's index: with two pages present the
    // third goes in at 2.
    SendMessageA(Wnd, TCM_INSERTITEMA, WPARAM(Pages.size()), reinterpret_cast<LPARAM>(&item));
    HWND page = CreatePanel(Wnd, FaceColor(), std::move(paint));
    Pages.push_back(page);
    // Hides the new panel again unless its own tab is the selected one.
    ShowOnly(ActivePageIndex());
    return page;
}

void TPageControl::SetBounds(int x, int y, int width, int height) {
    winui::SetBounds(Wnd, x, y, width, height);
    RECT area{0, 0, width, height};
    // Shrinks the control's rectangle to the part the tabs leave free. The pages are children of
    // the control, so these coordinates, counted from its corner, fit them directly.
    TabCtrl_AdjustRect(Wnd, FALSE, &area);
    for (HWND page : Pages) {
        winui::SetBounds(page, area.left, area.top, area.right - area.left, area.bottom - area.top);
    }
}

int TPageControl::ActivePageIndex() const {
    return TabCtrl_GetCurSel(Wnd);
}

void TPageControl::SetActivePageIndex(int index) {
    // TabCtrl_SetCurSel sends no TCN_SELCHANGE, so the page switch and the OnChange call are made
    // here.
    TabCtrl_SetCurSel(Wnd, index);
    ShowOnly(index);
    if (OnChange) {
        OnChange(index);
    }
}

void TPageControl::ShowOnly(int index) {
    for (size_t i = 0; i < Pages.size(); ++i) {
        ShowWindow(Pages[i], int(i) == index ? SW_SHOW : SW_HIDE);
    }
}

bool TPageControl::Reflect(UINT msg, WPARAM, LPARAM lp, LRESULT& result) {
    if (msg != WM_NOTIFY || reinterpret_cast<const NMHDR*>(lp)->code != TCN_SELCHANGE) {
        return false;
    }
    ShowOnly(ActivePageIndex());
    if (OnChange) {
        OnChange(ActivePageIndex());
    }
    result = 0;
    return true;
}

}  // namespace winui
