#pragma once
// The "Find" page: the pictures whose caption or file name holds a text.

#include <windows.h>

#include <string>
#include <vector>

#include "editor/page.h"

namespace pictavia {

class TFindPage : public TPage {
  public:
    explicit TFindPage(TPageContext& context) : Ctx(context) {}

    void Create(HWND page, HFONT font) override;
    void Layout(HWND page) override;
    bool Command(int id, int code) override;
    HWND Control(int id) const override;
    std::vector<HWND> Labels() const override { return {SearchLabel}; }
    // The list's notifications (double click, keys).
    void Notify(const NMHDR& header);
    // The window goes: the list of found pictures is forgotten.
    void Clear() { FoundIndexes.clear(); }

    void SearchBtnClick();
    void ListView2DblClick();
    void ListView2KeyDown(WPARAM key);

    // The pictures listed, by their 0-based index in the show, in list order.
    const std::vector<std::string>& Found() const { return FoundIndexes; }

  private:
    bool ListViewMessage(HWND wnd, UINT msg, WPARAM wp, LPARAM lp, LRESULT& result);

    TPageContext& Ctx;
    std::vector<std::string> FoundIndexes;
    HWND SearchLabel = nullptr;
    HWND SearchEdit = nullptr;  // the text to look for
    HWND SearchBtn = nullptr;   // "Find pictures..."
    HWND ListView2 = nullptr;   // the pictures found; a double click shows one on "Pictures"
};

}  // namespace pictavia
