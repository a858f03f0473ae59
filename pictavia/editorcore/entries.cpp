/*
 * Moves picture records between the document's list and owners outside it. Records are copied
 * plainly, pointers and all, so each copy must leave exactly one holder that will release them.
 * TakeEntries and PutBackEntries are a pair: the second relies on the indexes the first noted, and
 * on the list being as the first left it.
 */
#include "editorcore/entries.h"

#include <algorithm>
#include <utility>

namespace pictavia {

// The source is left with an empty record, so its destructor does not release what has moved here.
TOwnedEntry::TOwnedEntry(TOwnedEntry&& other) noexcept
    : Entry(std::exchange(other.Entry, TPictureEntry{})) {}

TOwnedEntry& TOwnedEntry::operator=(TOwnedEntry&& other) noexcept {
    // Without this test a self-move would release the entry and then keep it.
    if (this != &other) {
        TSlideshow::ReleaseEntry(Entry);
        Entry = std::exchange(other.Entry, TPictureEntry{});
    }
    return *this;
}

TOwnedEntry::~TOwnedEntry() {
    TSlideshow::ReleaseEntry(Entry);
}

TPictureEntry TOwnedEntry::Release() {
    return std::exchange(Entry, TPictureEntry{});
}

std::span<TPictureEntry> EntryRecords(TSlideshow& doc) {
    // The span points into the list's own storage, so it must be fetched again after records are
    // appended or deleted.
    return {reinterpret_cast<TPictureEntry*>(doc.PicList.Data), size_t(doc.Count())};
}

std::vector<TRemovedEntry> TakeEntries(TSlideshow& doc, const std::vector<int32_t>& ascending) {
    std::span<TPictureEntry> records = EntryRecords(doc);
    std::vector<TRemovedEntry> removed;
    removed.reserve(ascending.size());
    // `kept` never passes i, so no unread record is overwritten. Taking {1, 2} from ABCD copies D
    // to place 1 and then drops the last two records.
    size_t kept = 0;
    size_t next = 0;
    for (size_t i = 0; i < records.size(); ++i) {
        if (next < ascending.size() && size_t(ascending[next]) == i) {
            removed.push_back({ascending[next++], TOwnedEntry(records[i])});
        } else {
            records[kept++] = records[i];
        }
    }
    // The records past the kept ones are owned by `removed` now: dropped unreleased.
    while (size_t(doc.Count()) > kept) {
        doc.PicList.Delete(doc.Count() - 1);
    }
    return removed;
}

std::vector<int32_t> PutBackEntries(TSlideshow& doc, std::vector<TRemovedEntry> removed) {
    const size_t before = size_t(doc.Count());
    for (TRemovedEntry& item : removed) {
        *static_cast<TPictureEntry*>(doc.PicList.Append()) = item.Entry.Release();
    }
    // The appended records are merged into their old places; the others keep their order.
    std::span<TPictureEntry> records = EntryRecords(doc);
    const std::vector<TPictureEntry> rest(records.begin(), records.begin() + ptrdiff_t(before));
    const std::vector<TPictureEntry> back(records.begin() + ptrdiff_t(before), records.end());
    std::vector<int32_t> places;
    size_t fromRest = 0;
    size_t fromBack = 0;
    for (size_t i = 0; i < records.size(); ++i) {
        const bool restEnds = fromRest >= rest.size();
        // Index is a place in the full list, so it is compared with the place being filled: AD
        // with B (1) and C (2) gives ABCD. Once the rest is used up, the remaining entries follow
        // whatever their index.
        if (fromBack < back.size() && (restEnds || size_t(removed[fromBack].Index) == i)) {
            places.push_back(int32_t(i));
            records[i] = back[fromBack++];
        } else {
            records[i] = rest[fromRest++];
        }
    }
    return places;
}

}  // namespace pictavia
