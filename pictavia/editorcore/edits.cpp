/*
 * Edits the document's picture list, captions, turns and settings. A move is first worked out as a
 * list of old indexes and then applied to the records, so the same list can also take it back.
 * Moves only permute records and leave their strings and thumbnails alone; removing, captioning
 * and turning release what they replace.
 */
#include "editorcore/edits.h"

#include <algorithm>
#include <numeric>
#include <utility>

#include "editorcore/entries.h"

namespace pictavia {

// Sorting comes before std::unique, which drops only neighbouring repeats. For a count of 5, {5,
// 2, 2, -1} becomes {2}.
std::vector<int32_t> ValidIndexes(std::vector<int32_t> indexes, int32_t count) {
    std::erase_if(indexes, [&](int32_t i) { return i < 0 || i >= count; });
    std::sort(indexes.begin(), indexes.end());
    indexes.erase(std::unique(indexes.begin(), indexes.end()), indexes.end());
    return indexes;
}

std::vector<int32_t> MovedOrder(int32_t count, const std::vector<int32_t>& indexes,
                                int32_t before) {
    // A repeated index moves once, where it first stands.
    std::vector<bool> moving(size_t(count), false);
    std::vector<int32_t> moved;
    for (int32_t i : indexes) {
        if (!moving[size_t(i)]) {
            moving[size_t(i)] = true;
            moved.push_back(i);
        }
    }
    std::vector<int32_t> order;
    order.reserve(size_t(count));
    // Runs one past the last entry so that `before` may equal count. With count 5, indexes {3, 1}
    // and before 2 the order is {0, 3, 1, 2, 4}. `before` must lie in 0..count, or the moved
    // entries would be missing from the order.
    for (int32_t i = 0; i <= count; ++i) {
        if (i == before) {
            order.insert(order.end(), moved.begin(), moved.end());
        }
        if (i < count && !moving[size_t(i)]) {
            order.push_back(i);
        }
    }
    return order;
}

std::vector<int32_t> SwappedOrder(int32_t count, int32_t a, int32_t b) {
    std::vector<int32_t> order(static_cast<size_t>(count));
    std::iota(order.begin(), order.end(), 0);
    std::swap(order[size_t(a)], order[size_t(b)]);
    return order;
}

// An order names each entry once, so it is ascending only when nothing moves.
bool KeepsOrder(const std::vector<int32_t>& order) {
    return std::is_sorted(order.begin(), order.end());
}

void Reorder(TSlideshow& doc, const std::vector<int32_t>& order) {
    std::span<TPictureEntry> records = EntryRecords(doc);
    if (order.size() != records.size()) {
        return;  // not the list this order was made for
    }
    // A copy is needed because the loop overwrites records it has yet to read. Strings and
    // thumbnails are not duplicated: each still ends in one record, provided the order names every
    // entry once.
    const std::vector<TPictureEntry> before(records.begin(), records.end());
    for (size_t i = 0; i < order.size(); ++i) {
        records[i] = before[size_t(order[i])];
    }
}

void UndoReorder(TSlideshow& doc, const std::vector<int32_t>& order) {
    std::span<TPictureEntry> records = EntryRecords(doc);
    if (order.size() != records.size()) {
        return;
    }
    const std::vector<TPictureEntry> after(records.begin(), records.end());
    for (size_t i = 0; i < order.size(); ++i) {
        // The inverse of Reorder: order {2, 0, 1} made CAB of ABC, and writing C to 2, A to 0 and
        // B to 1 gives ABC again.
        records[size_t(order[i])] = after[i];
    }
}

void MovePicture(TSlideshow& doc, int32_t from, int32_t to) {
    // MovedOrder counts in the list that still holds the entry, so a move towards the end needs
    // one more: from 1 to 3 means before 4, and of five entries gives {0, 2, 3, 1, 4}.
    Reorder(doc, MovedOrder(doc.Count(), {from}, to > from ? to + 1 : to));
}

std::vector<int32_t> MoveAppended(TSlideshow& doc, int32_t countBefore, int32_t at) {
    at = std::clamp(at, 0, countBefore);
    std::span<TPictureEntry> records = EntryRecords(doc);
    // With ABC before, XY appended and at 1, ABCXY becomes AXYBC, and the places are {1, 2}.
    std::rotate(records.begin() + at, records.begin() + countBefore, records.end());
    std::vector<int32_t> places(size_t(doc.Count() - countBefore));
    std::iota(places.begin(), places.end(), at);
    return places;
}

void RemovePictures(TSlideshow& doc, std::vector<int32_t> indexes) {
    TakeEntries(doc, ValidIndexes(std::move(indexes), doc.Count()));  // released here
}

void PutCaption(TSlideshow& doc, int32_t index, const std::optional<std::string>& caption) {
    if (index < 0 || index >= doc.Count()) {
        return;
    }
    TPictureEntry& entry = *doc.Entry(index);
    // The entry owns its caption, so it gets its own copy; null, for no text, stays distinct from
    // an empty string.
    char* copy = caption ? CopyString(caption->c_str()) : nullptr;
    FreeString(entry.Caption);
    entry.Caption = copy;
}

std::optional<std::string> CaptionOf(const TPictureEntry& entry) {
    return entry.Caption != nullptr ? std::optional<std::string>(entry.Caption) : std::nullopt;
}

bool SameCaption(const char* a, const char* b) {
    return std::string_view(a != nullptr ? a : "") == std::string_view(b != nullptr ? b : "");
}

void TurnPicture(TSlideshow& doc, int32_t index, int32_t quarterTurns) {
    if (index < 0 || index >= doc.Count()) {
        return;
    }
    TPictureEntry& entry = *doc.Entry(index);
    // SetTurn counts pictures from 1, Entry from 0.
    doc.SetTurn(index + 1, entry.Turn + quarterTurns);
    deldib(entry.Thumbnail);
    entry.Thumbnail = TDib{};
}

void PutSettings(TSlideshow& doc, TShowSettings settings) {
    settings.FileNameAsDefaultText = doc.Settings.FileNameAsDefaultText;
    doc.Settings = settings;
}

// Both come by value, so levelling the field that does not count touches only a copy.
bool SameSettings(TShowSettings a, TShowSettings b) {
    a.FileNameAsDefaultText = b.FileNameAsDefaultText;
    return a == b;
}

}  // namespace pictavia
