// The "Find" page: pictures whose caption or file name holds the search text.

#include <windows.h>
#include <commctrl.h>

#include <string>

#include "editor/MainUnit.h"
#include "editor/findpage.h"
#include "editor/pathtext.h"
#include "winui/dpi.h"
#include "winui/windowproc.h"

namespace pictavia {
namespace {

// A list row has one line: the caption's line breaks show as single spaces.
std::string OneLine(const std::string& text) {
    // A line break adds a space only when the line does not already end in one: "a\r\nb" gives "a
    // b", as the \n finds the space left by the \r. Ordinary spaces are copied as they are, even
    // several in a row.
    std::string line;
    for (char c : text) {
        const bool lineBreak = c == '\r' || c == '\n';
        if (!lineBreak) {
            line += c;
        } else if (line.empty() || line.back() != ' ') {
            line += ' ';
        }
    }
    return line;
}

}  // namespace

void TFindPage::Create(HWND page, HFONT font) {
    SearchLabel = winui::CreateLabel(page, "Search text:", font);
    SearchEdit = winui::CreateControl("EDIT", "", WS_TABSTOP | ES_AUTOHSCROLL, page, IdSearchEdit,
                                      font, WS_EX_CLIENTEDGE);
    SearchBtn = winui::CreateButton(page, IdSearchBtn, "Find pictures...", font);
    ListView2 = winui::CreateReportList(page, IdListView2, font);
    const winui::TScale px(Ctx.Dpi);
    winui::AddListColumn(ListView2, 0, "Filename", px(150));
    winui::AddListColumn(ListView2, 1, "Description", px(300));
    // The subclass lets the list ask for Enter, which dialog-style key handling would otherwise
    // turn into the default button's command.
    winui::Subclass<&TFindPage::ListViewMessage>(ListView2, this);
}

void TFindPage::Layout(HWND page) {
    const winui::TScale px(Ctx.Dpi);
    const RECT area = PageWorkArea(page, Ctx.Dpi);
    const int x = area.left;
    winui::SetBounds(SearchLabel, x, area.top + px(3), px(70), px(16));
    winui::SetBounds(SearchEdit, x + px(72), area.top, area.right - x - px(72), px(21));
    winui::SetBounds(SearchBtn, x, area.top + px(30), px(130), px(25));
    winui::SetBounds(ListView2, x, area.top + px(63), area.right - x,
                     area.bottom - area.top - px(63));
}

// Enter in the search text runs the search; the button is a command the frame runs.
bool TFindPage::Command(int id, int) {
    // Dialog-style key handling sends Enter as IDOK whichever control has the focus, so the focus
    // decides whether a search was meant.
    if (id == IDOK && GetFocus() == SearchEdit) {
        SearchBtnClick();
        return true;
    }
    return false;
}

HWND TFindPage::Control(int id) const {
    switch (id) {
        case IdSearchEdit:
            return SearchEdit;
        case IdSearchBtn:
            return SearchBtn;
        case IdListView2:
            return ListView2;
        default:
            return nullptr;
    }
}

void TFindPage::Notify(const NMHDR& header) {
    if (header.idFrom != IdListView2) {
        return;
    }
    if (header.code == NM_DBLCLK) {
        ListView2DblClick();
    } else if (header.code == LVN_KEYDOWN) {
        // The header is the first member of the larger NMLVKEYDOWN, so the cast holds only once
        // the code is known to be LVN_KEYDOWN.
        ListView2KeyDown(reinterpret_cast<const NMLVKEYDOWN&>(header).wVKey);
    }
}

// Enter in the list opens the picture, as a double click does.
bool TFindPage::ListViewMessage(HWND wnd, UINT msg, WPARAM wp, LPARAM lp, LRESULT& result) {
    if (msg == WM_GETDLGCODE) {
        // lp is the key message being asked about, or null for a general query. DLGC_WANTMESSAGE
        // joins the list's own answer for Enter alone, so Tab and the arrows keep their usual
        // handling; the Enter then reaches the list and comes to Notify as LVN_KEYDOWN.
        const auto* key = reinterpret_cast<const MSG*>(lp);
        const bool enter = key != nullptr && key->message == WM_KEYDOWN && key->wParam == VK_RETURN;
        result = DefSubclassProc(wnd, msg, wp, lp) | (enter ? DLGC_WANTMESSAGE : 0);
        return true;
    }
    if (msg == WM_NCDESTROY) {
        // The window is going, so its handle is forgotten; the message still counts as not
        // handled.
        ListView2 = nullptr;
    }
    return false;
}

void TFindPage::SearchBtnClick() {
    // Rows and FoundIndexes are emptied and refilled in step, so row n of the list stands for
    // FoundIndexes[n].
    FoundIndexes.clear();
    SendMessageA(ListView2, LVM_DELETEALLITEMS, 0, 0);
    // The key is folded once, before the loop, and serves for both the caption and the name of
    // each picture.
    const std::string key = FoldAZ(winui::WindowText(SearchEdit));
    for (int32_t i = 0; i < Ctx.Doc.Count(); ++i) {
        const TPictureEntry& entry = *Ctx.Doc.Entry(i);
        const std::string caption = entry.Caption != nullptr ? entry.Caption : "";
        const std::string name = FileNameOf(entry.FileName);
        if (ContainsFolded(caption, key) || ContainsFolded(name, key)) {
            winui::AddListRow(ListView2, {name, OneLine(caption)});
            FoundIndexes.push_back(std::to_string(i));
        }
    }
}

void TFindPage::ListView2DblClick() {
    const int row = winui::SelectedListRow(ListView2);
    // Besides a negative row this catches rows still on show after Clear has emptied FoundIndexes.
    if (row < 0 || size_t(row) >= FoundIndexes.size()) {
        return;
    }
    Ctx.ShowFoundPicture(std::stoi(FoundIndexes[size_t(row)]));
}

void TFindPage::ListView2KeyDown(WPARAM key) {
    if (key == VK_RETURN) {
        ListView2DblClick();
    }
}

}  // namespace pictavia
