#pragma once
// The chosen pictures: the selected picture (the document's SelectedPic, where
// the keyboard is) and any chosen with it. Delete and moves act on all of them.

#include <cstdint>
#include <set>
#include <vector>

#include "document/slideshow.h"

namespace pictavia {

// A key that moves the selected picture in the grid.
enum class TGridKey { Home, End, PageUp, PageDown, Up, Down, Left, Right };

// The selected picture (1-based, as SelectedPic) after the key, in a grid of
// these columns and pageRows rows to a page.
int32_t KeyTarget(TGridKey key, int32_t selected, int32_t count, int32_t columns, int32_t pageRows);

class TSelection {
  public:
    explicit TSelection(TSlideshow& doc) : Doc(doc) {}

    // Ascending, 0-based; the selected picture alone when no others are chosen.
    std::vector<int32_t> Chosen() const;
    bool IsChosen(int32_t index) const;
    // Every picture chosen; true when there was no selected picture (it is the first now).
    bool ChooseAll();
    // These pictures (0-based) chosen; the first of them becomes the selected one.
    void Choose(const std::vector<int32_t>& pictures);
    // The selected picture alone (the document changed under the grid).
    void ChooseSelectedOnly();

    // A press on picture index (0-based): with shift the pictures from the last
    // plain choice to it are chosen, with ctrl it is chosen or unchosen besides
    // the others; keep: a plain press on a chosen picture keeps the others
    // chosen (for a drag or the context menu).
    struct TPressed {
        int32_t Selected;  // the picture to be the selected one
        bool Kept;         // the others were kept
    };
    TPressed Press(int32_t index, bool shift, bool ctrl, bool keep);
    // A key moved the selected picture to target (1-based): with shift the
    // pictures from the anchor are chosen, otherwise the target alone.
    void KeyMoved(int32_t selected, int32_t target, bool shift);

  private:
    void ChooseRange(int32_t from, int32_t to);
    // The picture chosen or unchosen; returns the picture to be the selected one.
    int32_t ToggleChosen(int32_t index);

    TSlideshow& Doc;
    std::set<int32_t> Marked;  // two or more chosen pictures; empty: the selected one alone
    int32_t Anchor = -1;       // where Shift+click and Shift+arrows extend from
};

}  // namespace pictavia
