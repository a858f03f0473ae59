/*
 * Works out which picture is current and which are chosen after keys, clicks and commands in a
 * picture grid. KeyTarget computes with 1-based numbers alone; the rest keeps a set of 0-based
 * indexes beside the document's 1-based SelectedPic. An empty set means that the selected picture
 * stands alone. Press and KeyMoved update the set and the anchor but do not write SelectedPic;
 * Press returns the picture meant for it.
 */
#include "editorcore/selection.h"

#include <algorithm>

#include "document/gridgeometry.h"

namespace pictavia {

int32_t KeyTarget(TGridKey key, int32_t selected, int32_t count, int32_t columns,
                  int32_t pageRows) {
    switch (key) {
        case TGridKey::Home:
            return count >= 1 ? 1 : selected;
        case TGridKey::End:
            return count >= 1 ? count : selected;
        case TGridKey::PageUp:
            return grid::PageUpTarget(selected, columns, pageRows);
        case TGridKey::PageDown:
            return grid::PageDownTarget(selected, columns, pageRows, count);
        case TGridKey::Up:
            // A move off the grid leaves the selection where it is: with 3 columns, Up takes 7 to
            // 4 but keeps 3, as 3 - 3 is below 1.
            return selected - columns >= 1 ? selected - columns : selected;
        case TGridKey::Down:
            // Widened to 64 bits so that the sum cannot overflow before the comparison. With 3
            // columns and 7 pictures, Down keeps 5, as 8 is past the end.
            return int64_t(selected) + columns <= count ? selected + columns : selected;
        case TGridKey::Left:
            return selected >= 2 ? selected - 1 : selected;
        case TGridKey::Right:
            return int64_t(selected) + 1 <= count ? selected + 1 : selected;
    }
    return selected;
}

bool TSelection::IsChosen(int32_t index) const {
    return Marked.empty() ? index + 1 == Doc.SelectedPic : Marked.count(index) != 0;
}

std::vector<int32_t> TSelection::Chosen() const {
    std::vector<int32_t> chosen;
    for (int32_t index : Marked) {
        // Marks may lie past the end once the document has shrunk; if none is left, the selected
        // picture stands in.
        if (index < Doc.Count()) {
            chosen.push_back(index);
        }
    }
    if (chosen.empty() && Doc.HasSelection()) {
        chosen.push_back(Doc.SelectedPic - 1);
    }
    return chosen;
}

void TSelection::ChooseSelectedOnly() {
    Marked.clear();
    Anchor = Doc.SelectedPic - 1;
}

void TSelection::Choose(const std::vector<int32_t>& pictures) {
    Marked.clear();
    for (int32_t index : pictures) {
        if (index >= 0 && index < Doc.Count()) {
            Marked.insert(index);
            // The size is 1 right after the first valid index went in, so that one is selected,
            // not the lowest: {5, 2} selects picture 6.
            if (Marked.size() == 1) {
                Doc.SelectedPic = index + 1;
            }
        }
    }
    if (Marked.size() == 1) {
        Marked.clear();
    }
    Anchor = Doc.SelectedPic - 1;
}

bool TSelection::ChooseAll() {
    if (Doc.Count() == 0) {
        return false;
    }
    ChooseRange(0, Doc.Count() - 1);
    if (Doc.HasSelection()) {
        return false;
    }
    Doc.SelectedPic = 1;
    return true;
}

void TSelection::ChooseRange(int32_t from, int32_t to) {
    Marked.clear();
    for (int32_t index = std::min(from, to); index <= std::max(from, to); ++index) {
        Marked.insert(index);
    }
    if (Marked.size() == 1) {
        Marked.clear();
    }
}

int32_t TSelection::ToggleChosen(int32_t index) {
    if (Marked.empty() && Doc.HasSelection()) {
        Marked.insert(Doc.SelectedPic - 1);
    }
    Anchor = index;
    if (Marked.insert(index).second || Marked.size() == 1) {
        return index;  // newly chosen, or the only one: it stays
    }
    Marked.erase(index);
    // The keyboard goes to the next chosen picture, or the last one.
    const auto next = Marked.lower_bound(index);
    // At least two were marked before the erase, so rbegin has an element. From {2, 5, 8},
    // unchoosing 5 goes to 8, and unchoosing 8 goes to 5.
    const int32_t selected = next != Marked.end() ? *next : *Marked.rbegin();
    if (Marked.size() == 1) {
        Marked.clear();
    }
    return selected;
}

TSelection::TPressed TSelection::Press(int32_t index, bool shift, bool ctrl, bool keep) {
    if (shift) {
        // A usable anchor is left alone, so repeated Shift presses all extend from the same
        // picture instead of from the last one pressed.
        if (Anchor < 0 || Anchor >= Doc.Count()) {
            Anchor = Doc.HasSelection() ? Doc.SelectedPic - 1 : index;
        }
        ChooseRange(Anchor, index);
        return {index, false};
    }
    if (ctrl) {
        return {ToggleChosen(index), false};
    }
    if (keep && !Marked.empty() && IsChosen(index)) {
        return {index, true};
    }
    Marked.clear();
    Anchor = index;
    return {index, false};
}

void TSelection::KeyMoved(int32_t selected, int32_t target, bool shift) {
    if (shift && target >= 1) {
        if (Anchor < 0 || Anchor >= Doc.Count()) {
            Anchor = selected - 1;
        }
        ChooseRange(Anchor, target - 1);
    } else {
        Marked.clear();
        Anchor = target - 1;
    }
}

}  // namespace pictavia
