#pragma once
// Picture entries out of the document's list, each owning its strings and its
// thumbnail until it is put back: undo keeps deleted pictures (thumbnail and
// all) without anyone remembering to free them.

#include <cstdint>
#include <span>
#include <vector>

#include "document/slideshow.h"

namespace pictavia {

class TOwnedEntry {
  public:
    TOwnedEntry() = default;
    // Takes what entry owns; the record it came from must be dropped without release.
    explicit TOwnedEntry(const TPictureEntry& entry) : Entry(entry) {}
    TOwnedEntry(TOwnedEntry&& other) noexcept;
    TOwnedEntry& operator=(TOwnedEntry&& other) noexcept;
    TOwnedEntry(const TOwnedEntry&) = delete;
    TOwnedEntry& operator=(const TOwnedEntry&) = delete;
    ~TOwnedEntry();

    const TPictureEntry& Get() const { return Entry; }
    // The entry for a record of the list, which owns it from then on.
    TPictureEntry Release();

  private:
    TPictureEntry Entry{};
};

// The records of the list in place: permuting them never changes who owns what.
std::span<TPictureEntry> EntryRecords(TSlideshow& doc);

// A picture out of the list and the place (0-based) it had in it.
struct TRemovedEntry {
    int32_t Index;
    TOwnedEntry Entry;
};

// The entries (0-based, ascending, no repeats, in range) leave the list, the
// others closing up in their order.
std::vector<TRemovedEntry> TakeEntries(TSlideshow& doc, const std::vector<int32_t>& ascending);
// Entries taken by TakeEntries go back to the places they had; returns those places.
std::vector<int32_t> PutBackEntries(TSlideshow& doc, std::vector<TRemovedEntry> removed);

}  // namespace pictavia
