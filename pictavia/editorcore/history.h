#pragma once
// The document's changes as steps that can be undone and redone: pictures
// added, deleted, moved and turned, captions and settings. Deleted pictures stay in
// their step (thumbnail and all) so that undoing a delete costs no decoding.
// The history is bounded; the oldest steps go first.

#include <cstdint>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "document/slideshow.h"
#include "editorcore/entries.h"

namespace pictavia {

// What a step changed, so that the window can select it: 0-based indexes in
// the document after the step was done or undone.
struct TChanged {
    std::vector<int32_t> Pictures;
    bool Settings = false;
};

class TEditHistory {
  public:
    explicit TEditHistory(TSlideshow& doc, size_t limit = 200) : Doc(doc), Limit(limit) {}

    // Each call changes the document and records the change.
    // Entries appended to the end since count was taken become one step.
    TChanged RecordAppended(int32_t countBefore);
    // The same, the appended entries first moved to stand before index at.
    TChanged RecordInserted(int32_t countBefore, int32_t at);
    // The entries (0-based, any order, no repeats) go; nothing when empty.
    TChanged Delete(std::vector<int32_t> indexes);
    // The entries (0-based) move together, in their order, to stand before the
    // entry now at index `before` (Count(): the end).
    TChanged Move(std::vector<int32_t> indexes, int32_t before);
    // Entries a and b (0-based) change places.
    TChanged Swap(int32_t a, int32_t b);
    // The entries (0-based, no repeats) turn by quarterTurns clockwise, as one
    // step. Their thumbnails go, each to be made again turned.
    TChanged Turn(std::vector<int32_t> indexes, int32_t quarterTurns);
    // Picture n (0-based) gets the caption; null: no text. Typing joins one step.
    void Caption(int32_t index, const char* caption);
    // The settings become these (FileNameAsDefaultText is no part of the document).
    void Settings(const TShowSettings& settings, int field);

    bool CanUndo() const { return Done > 0; }
    bool CanRedo() const { return Done < Steps.size(); }
    TChanged Undo();
    TChanged Redo();

    // Forgets every step (a new or opened document); the document counts as saved.
    void Clear();
    // The document as it is now is the saved one.
    void MarkSaved();
    // Differs from what was last saved, opened or made new.
    bool Modified() const;

  private:
    // Pictures out of the list or in it: added ones are held while undone,
    // deleted ones while done.
    struct TRemoval {
        std::vector<int32_t> Indexes;  // ascending, in the whole list
        std::vector<TRemovedEntry> Held;
        TChanged Remove(TSlideshow& doc);
        TChanged Restore(TSlideshow& doc);
    };
    struct TAddStep {
        TRemoval Added;
    };
    struct TDeleteStep {
        TRemoval Deleted;
    };
    // A new order: entry i of the result is entry Order[i] of the list before.
    struct TOrderStep {
        std::vector<int32_t> Order;
        std::vector<int32_t> Moved;  // by index before the move
        TChanged Where(bool done) const;
    };
    struct TTurnStep {
        std::vector<int32_t> Indexes;
        int32_t QuarterTurns;
    };
    // Typing goes on in the same field: the next change of it joins this step.
    struct TCaptionStep {
        int32_t Index;
        std::optional<std::string> Before, After;
    };
    struct TSettingsStep {
        TShowSettings Before, After;
        int Field;
    };
    using TStep =
        std::variant<TAddStep, TDeleteStep, TOrderStep, TTurnStep, TCaptionStep, TSettingsStep>;
    // A step and the state it leads to: each state of the document has a number
    // never given again, so a saved state that can no longer be reached is
    // never met again.
    struct TRecord {
        TStep Step;
        uint64_t State;
    };

    TChanged Push(TStep step);
    bool Absorbed(const TStep& step);
    TChanged Apply(TStep& step, bool redo);
    uint64_t Now() const { return Done > 0 ? Steps[Done - 1].State : BaseState; }

    TSlideshow& Doc;
    size_t Limit;
    std::vector<TRecord> Steps;
    size_t Done = 0;          // steps [0, Done) are done, the rest undone
    uint64_t LastState = 0;   // the last number given
    uint64_t BaseState = 0;   // the state before the first step kept
    uint64_t SavedState = 0;  // the state last saved, opened or made new
};

}  // namespace pictavia
