// The "Find" page: pictures whose caption or file name holds the search text.

#include <windows.h>
#include <commctrl.h>

#include <string>

#include "editor/MainUnit.h"
#include "editor/findmatch.h"
#include "editor/pathtext.h"

namespace pictavia {
namespace {

// A list row has one line: the caption's line breaks show as single spaces.
std::string OneLine(const std::string& text) {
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

void TMainForm::SearchBtnClick() {
    FoundIndexes.clear();
    SendMessageA(ListView2, LVM_DELETEALLITEMS, 0, 0);
    const std::string key = winui::WindowText(SearchEdit);
    for (int32_t i = 0; i < Doc.Count(); ++i) {
        const TPictureEntry& entry = *Doc.Entry(i);
        const std::string caption = entry.Caption != nullptr ? entry.Caption : "";
        const std::string name = FileNameOf(entry.FileName);
        if (FindMatches(caption, key) || FindMatches(name, key)) {
            winui::AddListRow(ListView2, {name, OneLine(caption)});
            FoundIndexes.push_back(std::to_string(i));
        }
    }
}

void TMainForm::ListView2DblClick() {
    const int row = winui::SelectedListRow(ListView2);
    if (row < 0 || size_t(row) >= FoundIndexes.size()) {
        return;
    }
    Doc.SelectedPic = std::stoi(FoundIndexes[size_t(row)]) + 1;
    Grid.ChooseSelectedOnly();
    PageControl1.SetActivePageIndex(kPicturesPage);
    ScrollImageInView();
    // The box shows the chosen picture's text, so typing goes where the user looks.
    ShowSelectedCaption();
    RepaintGrid();
    Grid.TakeKeyboard();
}

void TMainForm::ListView2KeyDown(WPARAM key) {
    if (key == VK_RETURN) {
        ListView2DblClick();
    }
}

}  // namespace pictavia
