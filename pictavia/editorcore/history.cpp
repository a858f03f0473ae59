/*
 * Records edits as steps that can be run both ways. Done divides the list: steps before it can be
 * undone, those from it on redone. An edit changes the document first and then gives its step to
 * Push; Undo and Redo shift Done and let Apply run the step. Pictures out of the document belong
 * to the step that took them, so dropping that step frees them. Each new state gets a fresh number
 * from LastState, and Modified compares such numbers.
 */
#include "editorcore/history.h"

#include <algorithm>
#include <utility>

#include "editorcore/edits.h"

namespace pictavia {
namespace {

// Joins the lambdas in Apply into one visitor; a step type without a matching lambda does not
// compile.
template <class... Ts>
struct Overloaded : Ts... {
    using Ts::operator()...;
};
template <class... Ts>
Overloaded(Ts...) -> Overloaded<Ts...>;

TChanged TurnAll(TSlideshow& doc, const std::vector<int32_t>& indexes, int32_t quarterTurns) {
    for (int32_t index : indexes) {
        TurnPicture(doc, index, quarterTurns);
    }
    return TChanged{indexes, false};
}

TChanged PutCaptionOf(TSlideshow& doc, int32_t index, const std::optional<std::string>& caption) {
    PutCaption(doc, index, caption);
    return TChanged{{index}, false};
}

TChanged PutSettingsOf(TSlideshow& doc, const TShowSettings& settings) {
    PutSettings(doc, settings);
    return TChanged{{}, true};
}

}  // namespace

TChanged TEditHistory::TRemoval::Remove(TSlideshow& doc) {
    Held = TakeEntries(doc, Indexes);
    // The picture to show afterwards is the one that closed up into the first gap, or else the
    // last: with 3 and 4 removed from five, min(3, 2) gives 2. An emptied list gives -1.
    const int32_t first = Indexes.empty() ? 0 : Indexes.front();
    return TChanged{{std::min(first, doc.Count() - 1)}, false};
}

TChanged TEditHistory::TRemoval::Restore(TSlideshow& doc) {
    // Held is emptied as the entries go back, since the list owns them again.
    return TChanged{PutBackEntries(doc, std::exchange(Held, {})), false};
}

// The moved entries' places after the move (or, undone, before it).
TChanged TEditHistory::TOrderStep::Where(bool done) const {
    TChanged changed;
    for (size_t i = 0; i < Order.size(); ++i) {
        // Moved holds places before the move, as Order's values do. With Order {0, 3, 1, 2} and
        // Moved {3}, the place is 1 when done and 3 when undone.
        if (std::find(Moved.begin(), Moved.end(), Order[i]) != Moved.end()) {
            changed.Pictures.push_back(done ? int32_t(i) : Order[i]);
        }
    }
    std::sort(changed.Pictures.begin(), changed.Pictures.end());
    return changed;
}

TChanged TEditHistory::Apply(TStep& step, bool redo) {
    // Adding and deleting mirror each other: an undone addition keeps its pictures in the step, so
    // redo puts back the same entries with their thumbnails.
    return std::visit(
        Overloaded{
            [&](TAddStep& s) { return redo ? s.Added.Restore(Doc) : s.Added.Remove(Doc); },
            [&](TDeleteStep& s) { return redo ? s.Deleted.Remove(Doc) : s.Deleted.Restore(Doc); },
            [&](TOrderStep& s) {
                // Tested here too, because Reorder would do nothing while Where still reported
                // moved places.
                if (s.Order.size() != size_t(Doc.Count())) {
                    return TChanged{};  // not the list this order was made for
                }
                redo ? Reorder(Doc, s.Order) : UndoReorder(Doc, s.Order);
                return s.Where(redo);
            },
            [&](TTurnStep& s) {
                return TurnAll(Doc, s.Indexes, redo ? s.QuarterTurns : -s.QuarterTurns);
            },
            [&](TCaptionStep& s) { return PutCaptionOf(Doc, s.Index, redo ? s.After : s.Before); },
            [&](TSettingsStep& s) { return PutSettingsOf(Doc, redo ? s.After : s.Before); },
        },
        step);
}

// A caption or a setting changed again in the same field joins the last step,
// which then leads to a state of its own.
bool TEditHistory::Absorbed(const TStep& step) {
    // After an undo the last step in the list is not the one that led to the present state, so
    // nothing may join it.
    if (Done != Steps.size() || Done == 0) {
        return false;
    }
    TStep& last = Steps.back().Step;
    bool joined = false;
    if (auto* caption = std::get_if<TCaptionStep>(&last)) {
        const auto* next = std::get_if<TCaptionStep>(&step);
        if ((joined = next != nullptr && next->Index == caption->Index)) {
            // Before stays as it was: typing "a", "ab", "abc" into one caption makes one step, and
            // undo returns to the text before "a".
            caption->After = next->After;
        }
    } else if (auto* settings = std::get_if<TSettingsStep>(&last)) {
        const auto* next = std::get_if<TSettingsStep>(&step);
        if ((joined = next != nullptr && next->Field == settings->Field)) {
            settings->After = next->After;
        }
    }
    if (joined) {
        // The document may have been saved before this change; with the old number it would still
        // pass for saved.
        Steps.back().State = ++LastState;
    }
    return joined;
}

// The step has been done; it joins the history, whose undone steps go.
TChanged TEditHistory::Push(TStep step) {
    if (Absorbed(step)) {
        return {};
    }
    // Undone steps are destroyed here, along with the pictures that undone additions held.
    Steps.resize(Done);
    Steps.push_back(TRecord{std::move(step), ++LastState});
    if (Steps.size() > Limit) {
        // The oldest step goes; the state before it can no longer be reached.
        BaseState = Steps.front().State;
        // If this step was a deletion, its pictures are released for good.
        Steps.erase(Steps.begin());
    }
    Done = Steps.size();
    return {};
}

TChanged TEditHistory::RecordAppended(int32_t countBefore) {
    return RecordInserted(countBefore, countBefore);
}

TChanged TEditHistory::RecordInserted(int32_t countBefore, int32_t at) {
    if (Doc.Count() <= countBefore) {
        return {};
    }
    // The pictures must already stand at the end of the list; the places returned are the
    // ascending indexes that undo will remove.
    std::vector<int32_t> added = MoveAppended(Doc, countBefore, at);
    Push(TAddStep{TRemoval{added, {}}});
    return TChanged{added, false};
}

TChanged TEditHistory::Delete(std::vector<int32_t> indexes) {
    // TakeEntries needs ascending indexes without repeats.
    indexes = ValidIndexes(std::move(indexes), Doc.Count());
    if (indexes.empty()) {
        return {};
    }
    TDeleteStep step{TRemoval{std::move(indexes), {}}};
    TChanged changed = step.Deleted.Remove(Doc);
    Push(std::move(step));
    return changed;
}

TChanged TEditHistory::Move(std::vector<int32_t> indexes, int32_t before) {
    // Not sorted, unlike in Delete: the order given is the order in which the pictures will stand.
    std::erase_if(indexes, [&](int32_t i) { return i < 0 || i >= Doc.Count(); });
    std::vector<int32_t> order = MovedOrder(Doc.Count(), indexes, before);
    if (indexes.empty() || KeepsOrder(order)) {
        return TChanged{indexes, false};  // nothing moves
    }
    TOrderStep step{std::move(order), std::move(indexes)};
    Reorder(Doc, step.Order);
    TChanged changed = step.Where(true);
    Push(std::move(step));
    return changed;
}

TChanged TEditHistory::Swap(int32_t a, int32_t b) {
    if (a < 0 || b < 0 || a >= Doc.Count() || b >= Doc.Count() || a == b) {
        return {};
    }
    // Only a is noted as moved, so Where names b's old place after the swap and a's own after
    // undo.
    TOrderStep step{SwappedOrder(Doc.Count(), a, b), {a}};
    Reorder(Doc, step.Order);
    TChanged changed = step.Where(true);
    Push(std::move(step));
    return changed;
}

TChanged TEditHistory::Turn(std::vector<int32_t> indexes, int32_t quarterTurns) {
    std::erase_if(indexes, [&](int32_t i) { return i < 0 || i >= Doc.Count(); });
    // A turn that comes to nothing changes no picture and leaves no step.
    if (indexes.empty() || bildkit::NormalQuarterTurns(quarterTurns) == 0) {
        return {};
    }
    TChanged changed = TurnAll(Doc, indexes, quarterTurns);
    Push(TTurnStep{std::move(indexes), quarterTurns});
    return changed;
}

void TEditHistory::Caption(int32_t index, const char* caption) {
    if (index < 0 || index >= Doc.Count()) {
        return;
    }
    const TPictureEntry& entry = *Doc.Entry(index);
    const bool same = SameCaption(entry.Caption, caption);
    // Copied now, because SetCaption replaces the text the entry points to.
    std::optional<std::string> before = CaptionOf(entry);
    Doc.SetCaption(index + 1, caption);
    // An empty text in place of none is stored, but makes no step.
    if (!same) {
        Push(TCaptionStep{index, std::move(before), CaptionOf(entry)});
    }
}

void TEditHistory::Settings(const TShowSettings& settings, int field) {
    const TShowSettings before = Doc.Settings;
    Doc.Settings = settings;
    // FileNameAsDefaultText is not compared: changed alone it takes effect without a step, and
    // undo leaves it as it is.
    if (!SameSettings(before, settings)) {
        Push(TSettingsStep{before, settings, field});
    }
}

TChanged TEditHistory::Undo() {
    if (!CanUndo()) {
        return {};
    }
    // Done is lowered first, so with three steps done it is the one at index 2 that runs
    // backwards; Redo reads the index before raising it.
    return Apply(Steps[--Done].Step, false);
}

TChanged TEditHistory::Redo() {
    if (!CanRedo()) {
        return {};
    }
    return Apply(Steps[Done++].Step, true);
}

void TEditHistory::Clear() {
    Steps.clear();
    Done = 0;
    // A fresh number keeps the new start distinct from any state before it; marking it saved makes
    // the document unmodified.
    BaseState = ++LastState;
    MarkSaved();
}

void TEditHistory::MarkSaved() {
    SavedState = Now();
}

bool TEditHistory::Modified() const {
    return Now() != SavedState;
}

}  // namespace pictavia
