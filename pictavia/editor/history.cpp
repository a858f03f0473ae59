/*
 * Carries out edits on the slideshow and keeps each as a step that can be undone and redone. The
 * recording methods change the document, or find it already changed, and then hand a step to Push,
 * which may merge it into the last one, drops undone steps and holds the list to Limit. Done
 * splits Steps into those in effect and those undone. Steps name pictures by index, which works
 * because undo and redo run strictly in order, so each step meets the list it was made for.
 * Removed entries belong to the step that took them out.
 */
#include "editor/history.h"

#include <algorithm>
#include <cstring>
#include <numeric>
#include <utility>

namespace pictavia {
namespace {

// The entries leave the list without being released: whoever takes them owns them.
std::vector<TPictureEntry> TakeAll(TSlideshow& doc) {
    std::vector<TPictureEntry> entries;
    entries.reserve(size_t(doc.Count()));
    for (int32_t i = 0; i < doc.Count(); ++i) {
        entries.push_back(*doc.Entry(i));
    }
    // The copies carry the entries' caption and thumbnail pointers, so each entry taken must go
    // back through PutAll or be kept by a step, or its memory is lost.
    doc.PicList.Clear();
    return entries;
}

void PutAll(TSlideshow& doc, const std::vector<TPictureEntry>& entries) {
    for (const TPictureEntry& entry : entries) {
        *static_cast<TPictureEntry*>(doc.PicList.Append()) = entry;
    }
}

// A null caption and an empty one stay distinct here, so that undo brings back exactly what the
// entry had.
std::optional<std::string> CaptionOf(const char* caption) {
    return caption != nullptr ? std::optional<std::string>(caption) : std::nullopt;
}

void SetCaptionText(TPictureEntry& entry, const std::optional<std::string>& caption) {
    char* copy = caption ? CopyString(caption->c_str()) : nullptr;
    FreeString(entry.Caption);
    entry.Caption = copy;
}

std::vector<int32_t> Sequence(int32_t first, size_t count) {
    std::vector<int32_t> indexes(count);
    std::iota(indexes.begin(), indexes.end(), first);
    return indexes;
}

// Entries out of the list, kept (with their thumbnails) while the step holds them.
class TRemoval {
  public:
    // Remove and Restore walk the items with a single cursor, which needs the indexes ascending
    // and distinct.
    explicit TRemoval(std::vector<int32_t> indexes) {
        std::sort(indexes.begin(), indexes.end());
        for (int32_t index : indexes) {
            Items.emplace_back(index, TPictureEntry{});
        }
    }
    ~TRemoval() {
        // Only entries out of the list are released. After Restore the document owns them again,
        // though Items still holds copies of their pointers.
        if (Holding) {
            for (auto& item : Items) {
                TSlideshow::ReleaseEntry(item.second);
            }
        }
    }
    TRemoval(const TRemoval&) = delete;
    TRemoval& operator=(const TRemoval&) = delete;

    // Splits the list in one pass. With items 1 and 3 of A B C D, B and D go into Items and A C
    // stays. From here until Restore this object owns what it took.
    TChanged Remove(TSlideshow& doc) {
        std::vector<TPictureEntry> all = TakeAll(doc);
        std::vector<TPictureEntry> kept;
        kept.reserve(all.size() - Items.size());
        size_t next = 0;
        for (size_t i = 0; i < all.size(); ++i) {
            if (next < Items.size() && size_t(Items[next].first) == i) {
                Items[next++].second = all[i];
            } else {
                kept.push_back(all[i]);
            }
        }
        PutAll(doc, kept);
        Holding = true;
        const int32_t first = Items.empty() ? 0 : Items.front().first;
        // The picture to select is the one that moved into the first gap, or the new last one:
        // removing 3 from four pictures gives 2. An emptied show gives -1.
        return TChanged{{std::min(first, doc.Count() - 1)}, false};
    }

    // Merges the items back by their old places. With A C left and B, D held for 1 and 3, the
    // growing list takes A at 0, B at 1, C at 2 and D at 3. The places filled are reported as
    // changed.
    TChanged Restore(TSlideshow& doc) {
        std::vector<TPictureEntry> rest = TakeAll(doc);
        std::vector<TPictureEntry> all;
        all.reserve(rest.size() + Items.size());
        size_t next = 0;
        size_t fromRest = 0;
        TChanged changed;
        while (next < Items.size() || fromRest < rest.size()) {
            const bool restEnds = fromRest >= rest.size();
            // An item goes in when the result has grown to its index; once the rest is used up,
            // the remaining items follow without that test.
            if (next < Items.size() && (restEnds || size_t(Items[next].first) == all.size())) {
                changed.Pictures.push_back(int32_t(all.size()));
                all.push_back(Items[next++].second);
            } else {
                all.push_back(rest[fromRest++]);
            }
        }
        PutAll(doc, all);
        Holding = false;
        return changed;
    }

  private:
    std::vector<std::pair<int32_t, TPictureEntry>> Items;  // by index in the whole list
    bool Holding = false;
};

class TDeleteStep : public TEditStep {
  public:
    explicit TDeleteStep(std::vector<int32_t> indexes) : Removal(std::move(indexes)) {}
    TChanged Do(TSlideshow& doc) { return Removal.Remove(doc); }
    TChanged Undo(TSlideshow& doc) override { return Removal.Restore(doc); }
    TChanged Redo(TSlideshow& doc) override { return Removal.Remove(doc); }

  private:
    TRemoval Removal;
};

// The mirror of TDeleteStep: the pictures are already in the list when the step is made, so it
// starts with indexes only and takes hold of the entries at the first Undo.
class TAddStep : public TEditStep {
  public:
    explicit TAddStep(std::vector<int32_t> indexes) : Removal(std::move(indexes)) {}
    TChanged Undo(TSlideshow& doc) override { return Removal.Remove(doc); }
    TChanged Redo(TSlideshow& doc) override { return Removal.Restore(doc); }

  private:
    TRemoval Removal;
};

// A new order: entry i of the result is entry Order[i] of the list before.
class TOrderStep : public TEditStep {
  public:
    TOrderStep(std::vector<int32_t> order, std::vector<int32_t> moved)
        : Order(std::move(order)), Moved(std::move(moved)) {}
    TChanged Do(TSlideshow& doc) {
        if (Order.size() != size_t(doc.Count())) {
            return {};  // not the list this order was made for
        }
        std::vector<TPictureEntry> before = TakeAll(doc);
        std::vector<TPictureEntry> after;
        after.reserve(before.size());
        // Order {2, 0, 1} turns A B C into C A B.
        for (int32_t from : Order) {
            after.push_back(before[size_t(from)]);
        }
        PutAll(doc, after);
        return Where(true);
    }
    TChanged Undo(TSlideshow& doc) override {
        if (Order.size() != size_t(doc.Count())) {
            return {};
        }
        std::vector<TPictureEntry> after = TakeAll(doc);
        std::vector<TPictureEntry> before(after.size());
        for (size_t i = 0; i < Order.size(); ++i) {
            // The inverse of Do: with Order {2, 0, 1}, C A B puts C back at 2, A at 0 and B at 1.
            before[size_t(Order[i])] = after[i];
        }
        PutAll(doc, before);
        return Where(false);
    }
    TChanged Redo(TSlideshow& doc) override { return Do(doc); }

  private:
    // The moved entries' places after the move (or, undone, before it).
    TChanged Where(bool done) const {
        TChanged changed;
        for (size_t i = 0; i < Order.size(); ++i) {
            // With Order {2, 0, 1} and picture 2 moved, the match is at i = 0: done reports place
            // 0, undone reports 2.
            if (std::find(Moved.begin(), Moved.end(), Order[i]) != Moved.end()) {
                changed.Pictures.push_back(done ? int32_t(i) : Order[i]);
            }
        }
        std::sort(changed.Pictures.begin(), changed.Pictures.end());
        return changed;
    }

    std::vector<int32_t> Order;
    std::vector<int32_t> Moved;  // by index before the move
};

class TTurnStep : public TEditStep {
  public:
    TTurnStep(std::vector<int32_t> indexes, int32_t quarterTurns)
        : Indexes(std::move(indexes)), QuarterTurns(quarterTurns) {}
    TChanged Do(TSlideshow& doc) const { return TurnBy(doc, QuarterTurns); }
    TChanged Undo(TSlideshow& doc) override { return TurnBy(doc, -QuarterTurns); }
    TChanged Redo(TSlideshow& doc) override { return Do(doc); }

  private:
    // A thumbnail shows its picture as it was turned when made: a newly turned
    // one goes, and the grid makes the turned one.
    TChanged TurnBy(TSlideshow& doc, int32_t quarterTurns) const {
        for (int32_t index : Indexes) {
            if (index < doc.Count()) {
                TPictureEntry& entry = *doc.Entry(index);
                // SetTurn counts pictures from 1, Entry from 0. The turn is relative to the
                // entry's present one, so undo simply adds the negative amount.
                doc.SetTurn(index + 1, entry.Turn + quarterTurns);
                deldib(entry.Thumbnail);
                // Emptied so that the entry no longer refers to the bitmap just given to deldib.
                entry.Thumbnail = TDib{};
            }
        }
        return TChanged{Indexes, false};
    }
    std::vector<int32_t> Indexes;
    int32_t QuarterTurns;
};

class TCaptionStep : public TEditStep {
  public:
    TCaptionStep(int32_t index, std::optional<std::string> before, std::optional<std::string> after)
        : Index(index), Before(std::move(before)), After(std::move(after)) {}
    TChanged Undo(TSlideshow& doc) override { return Put(doc, Before); }
    TChanged Redo(TSlideshow& doc) override { return Put(doc, After); }
    // Merges a run of changes to one picture's caption. Before stays as it was and only After
    // moves on: typing "a", "ab", "abc" over an empty caption becomes one step, and a single undo
    // empties it again.
    bool Absorb(const TEditStep& next) override {
        const auto* caption = dynamic_cast<const TCaptionStep*>(&next);
        if (caption == nullptr || caption->Index != Index) {
            return false;
        }
        After = caption->After;
        return true;
    }

  private:
    TChanged Put(TSlideshow& doc, const std::optional<std::string>& caption) const {
        if (Index < doc.Count()) {
            SetCaptionText(*doc.Entry(Index), caption);
        }
        return TChanged{{Index}, false};
    }
    int32_t Index;
    std::optional<std::string> Before, After;
};

class TSettingsStep : public TEditStep {
  public:
    TSettingsStep(const TShowSettings& before, const TShowSettings& after, int field)
        : Before(before), After(after), Field(field) {}
    TChanged Undo(TSlideshow& doc) override { return Put(doc, Before); }
    TChanged Redo(TSlideshow& doc) override { return Put(doc, After); }
    // Successive changes of the same field become one step that keeps the first Before; a change
    // of another field starts a new step.
    bool Absorb(const TEditStep& next) override {
        const auto* settings = dynamic_cast<const TSettingsStep*>(&next);
        if (settings == nullptr || settings->Field != Field) {
            return false;
        }
        After = settings->After;
        return true;
    }

  private:
    static TChanged Put(TSlideshow& doc, TShowSettings settings) {
        // The document's present value is kept, so undoing a show setting does not flip this one
        // along with it.
        settings.FileNameAsDefaultText = doc.Settings.FileNameAsDefaultText;
        doc.Settings = settings;
        return TChanged{{}, true};
    }
    TShowSettings Before, After;
    int Field;
};

// Every field but FileNameAsDefaultText, which is no part of the show: a field
// added later takes part without being listed here.
bool SameSettings(TShowSettings a, TShowSettings b) {
    a.FileNameAsDefaultText = b.FileNameAsDefaultText;
    return a == b;
}

}  // namespace

// Null and empty count as the same caption, so going from one to the other records no step.
bool SameCaption(const char* a, const char* b) {
    return std::strcmp(a != nullptr ? a : "", b != nullptr ? b : "") == 0;
}

void TEditHistory::Push(std::unique_ptr<TEditStep> step) {
    // Merging is tried only when nothing is undone, as otherwise the last step is not the one in
    // effect. The merged step keeps its address, so Revision is what tells Modified that the
    // content changed.
    if (Done == Steps.size() && Done > 0 && Steps.back()->Absorb(*step)) {
        ++Revision;
        return;
    }
    for (size_t i = Done; i < Steps.size(); ++i) {
        // Undone steps are about to be dropped. If the saved state lay after one of them, no undo
        // or redo can reach it any more.
        SavedLost = SavedLost || Steps[i].get() == SavedAt;
    }
    // Destroying the undone steps also releases the pictures they hold, such as those of an undone
    // add.
    Steps.resize(Done);
    Steps.push_back(std::move(step));
    if (Steps.size() > Limit) {
        // The oldest step goes; the state before it can no longer be reached.
        if (SavedAt == nullptr) {
            // Null stands for the state before the first step. That state goes with the oldest
            // step; but if the save came right after the oldest step, its state becomes the new
            // start and is marked by null instead.
            SavedLost = true;
        } else if (SavedAt == Steps.front().get()) {
            SavedAt = nullptr;
        }
        Steps.erase(Steps.begin());
    }
    Done = Steps.size();
}

// Called after the pictures were appended: with 5 before and 8 now, the step covers 5, 6 and 7.
TChanged TEditHistory::RecordAppended(int32_t countBefore) {
    if (Doc.Count() <= countBefore) {
        return {};
    }
    std::vector<int32_t> added = Sequence(countBefore, size_t(Doc.Count() - countBefore));
    Push(std::make_unique<TAddStep>(added));
    return TChanged{added, false};
}

TChanged TEditHistory::RecordInserted(int32_t countBefore, int32_t at) {
    if (Doc.Count() <= countBefore) {
        return {};
    }
    at = std::clamp(at, 0, countBefore);
    std::vector<TPictureEntry> all = TakeAll(Doc);
    // The new pictures stand at the end and are rotated into place. With four before, two added
    // and at = 1, A B C D X Y becomes A X Y B C D, and the step covers 1 and 2.
    std::rotate(all.begin() + at, all.begin() + countBefore, all.end());
    PutAll(Doc, all);
    std::vector<int32_t> added = Sequence(at, size_t(Doc.Count() - countBefore));
    Push(std::make_unique<TAddStep>(added));
    return TChanged{added, false};
}

TChanged TEditHistory::Delete(std::vector<int32_t> indexes) {
    std::erase_if(indexes, [&](int32_t i) { return i < 0 || i >= Doc.Count(); });
    if (indexes.empty()) {
        return {};
    }
    auto step = std::make_unique<TDeleteStep>(std::move(indexes));
    // Done before Push, while the step is still owned here.
    TChanged changed = step->Do(Doc);
    Push(std::move(step));
    return changed;
}

// before is a place in the list as it stands now, from 0 to Count(), where Count() means the end;
// outside that range the moved pictures would get no place in order. They land together, in the
// sequence indexes gives them.
TChanged TEditHistory::Move(std::vector<int32_t> indexes, int32_t before) {
    std::erase_if(indexes, [&](int32_t i) { return i < 0 || i >= Doc.Count(); });
    std::vector<bool> moving(size_t(Doc.Count()), false);
    for (int32_t i : indexes) {
        moving[size_t(i)] = true;
    }
    std::vector<int32_t> order;
    order.reserve(size_t(Doc.Count()));
    // Runs one past the last picture so that a move to the end is met too. Moving {1, 2} before 4
    // in a list of five gives the order 0, 3, 1, 2, 4.
    for (int32_t i = 0; i <= Doc.Count(); ++i) {
        if (i == before) {
            order.insert(order.end(), indexes.begin(), indexes.end());
        }
        if (i < Doc.Count() && !moving[size_t(i)]) {
            order.push_back(i);
        }
    }
    // A sorted order is the unchanged list, so no step is recorded, but the pictures are still
    // reported for selection.
    if (indexes.empty() || std::is_sorted(order.begin(), order.end())) {
        return TChanged{indexes, false};  // nothing moves
    }
    auto step = std::make_unique<TOrderStep>(std::move(order), std::move(indexes));
    TChanged changed = step->Do(Doc);
    Push(std::move(step));
    return changed;
}

TChanged TEditHistory::Swap(int32_t a, int32_t b) {
    if (a < 0 || b < 0 || a >= Doc.Count() || b >= Doc.Count() || a == b) {
        return {};
    }
    std::vector<int32_t> order = Sequence(0, size_t(Doc.Count()));
    std::swap(order[size_t(a)], order[size_t(b)]);
    // Only a counts as moved, so the selection follows it: Swap(1, 3) reports 3, and its undo
    // reports 1.
    auto step = std::make_unique<TOrderStep>(std::move(order), std::vector<int32_t>{a});
    TChanged changed = step->Do(Doc);
    Push(std::move(step));
    return changed;
}

TChanged TEditHistory::Turn(std::vector<int32_t> indexes, int32_t quarterTurns) {
    std::erase_if(indexes, [&](int32_t i) { return i < 0 || i >= Doc.Count(); });
    // A turn that normalises to 0 would change no picture and gets no step.
    if (indexes.empty() || bildkit::NormalQuarterTurns(quarterTurns) == 0) {
        return {};
    }
    auto step = std::make_unique<TTurnStep>(std::move(indexes), quarterTurns);
    TChanged changed = step->Do(Doc);
    Push(std::move(step));
    return changed;
}

void TEditHistory::Caption(int32_t index, const char* caption) {
    if (index < 0 || index >= Doc.Count()) {
        return;
    }
    TPictureEntry& entry = *Doc.Entry(index);
    const bool same = SameCaption(entry.Caption, caption);
    // Copied before SetCaption replaces the text. The text after is read back from the entry, so
    // the step holds what was really stored.
    std::optional<std::string> before = CaptionOf(entry.Caption);
    Doc.SetCaption(index + 1, caption);
    if (!same) {
        Push(std::make_unique<TCaptionStep>(index, std::move(before), CaptionOf(entry.Caption)));
    }
}

void TEditHistory::Settings(const TShowSettings& settings, int field) {
    const TShowSettings before = Doc.Settings;
    // Stored even when only FileNameAsDefaultText differs, which then takes effect without a step.
    Doc.Settings = settings;
    if (!SameSettings(before, settings)) {
        Push(std::make_unique<TSettingsStep>(before, settings, field));
    }
}

TChanged TEditHistory::Undo() {
    if (!CanUndo()) {
        return {};
    }
    // With three steps in effect this lowers Done to 2 and undoes Steps[2]; Redo then runs
    // Steps[2] and raises Done to 3 again.
    return Steps[--Done]->Undo(Doc);
}

TChanged TEditHistory::Redo() {
    if (!CanRedo()) {
        return {};
    }
    return Steps[Done++]->Redo(Doc);
}

void TEditHistory::Clear() {
    Steps.clear();
    Done = 0;
    // Has to follow the reset of Done, which MarkSaved reads to take the empty history as the
    // saved state.
    MarkSaved();
}

void TEditHistory::MarkSaved() {
    // The saved state is known by the last step in effect, together with Revision for changes
    // merged into a step.
    SavedAt = Done > 0 ? Steps[Done - 1].get() : nullptr;
    SavedLost = false;
    SavedRevision = Revision;
}

bool TEditHistory::Modified() const {
    // Undoing or redoing back to the saved step reads as unmodified, unless a merge has raised
    // Revision since the save or the saved state was lost.
    const TEditStep* now = Done > 0 ? Steps[Done - 1].get() : nullptr;
    return SavedLost || now != SavedAt || Revision != SavedRevision;
}

}  // namespace pictavia
