#pragma once
// The document's changes as steps that can be undone and redone: pictures
// added, deleted, moved and turned, captions and settings. Deleted pictures stay in
// their step (thumbnail and all) so that undoing a delete costs no decoding.
// The history is bounded; the oldest steps go first.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "document/slideshow.h"

namespace pictavia {

// What a step changed, so that the window can select it: 0-based indexes in
// the document after the step was done or undone.
struct TChanged {
    std::vector<int32_t> Pictures;
    bool Settings = false;
};

class TEditStep {
  public:
    virtual ~TEditStep() = default;
    virtual TChanged Undo(TSlideshow& doc) = 0;
    virtual TChanged Redo(TSlideshow& doc) = 0;
    // Typing goes on in the same field: the next change joins this step.
    virtual bool Absorb(const TEditStep&) { return false; }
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
    void Push(std::unique_ptr<TEditStep> step);

    TSlideshow& Doc;
    size_t Limit;
    std::vector<std::unique_ptr<TEditStep>> Steps;
    size_t Done = 0;  // steps [0, Done) are done, the rest undone
    // The step the saved document ends with (null: none); lost when it is dropped.
    const TEditStep* SavedAt = nullptr;
    bool SavedLost = false;  // the saved state can no longer be reached
    uint64_t Revision = 0;   // bumped when a step absorbs another
    uint64_t SavedRevision = 0;
};

// The captions' text compared as the project file keeps them: null as empty.
bool SameCaption(const char* a, const char* b);

}  // namespace pictavia
