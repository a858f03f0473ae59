/*
 * Keeps fixed-size records packed in one heap block and tracks a current record, whose address is
 * copied to the owner's variable. Append and Delete change Count first and then fit the block to
 * it, since the size needed is computed from Count. Resizing may move the block, so record
 * addresses obtained earlier must not be used after either call.
 */
#include "lumaro/dynaarray.h"

#include <cstdlib>
#include <cstring>
#include <limits>
#include <new>

namespace lumaro {

TDynaArray::TDynaArray(int32_t recordSize, void* currentVar)
    : CurrentVar(static_cast<void**>(currentVar)),
      Current(nullptr),
      Data(nullptr),
      Count(0),
      CurrentIndex(-1),
      AllocatedBytes(0),
      BlockRecords(1),
      RecordSize(recordSize) {}

TDynaArray::~TDynaArray() {
    std::free(Data);
    Data = nullptr;
    Current = nullptr;
    CurrentIndex = -1;
}

void TDynaArray::Mirror() {
    if (CurrentVar != nullptr) {
        *CurrentVar = Current;
    }
}

// Rounds the record count up to whole blocks: 5 records of 10 bytes, 4 to a block, need 4 / 4 + 1
// = 2 blocks, or 80 bytes. A size beyond int32_t throws, as AllocatedBytes could not hold it.
int32_t TDynaArray::RequiredBytes() const {
    // Count - 1 is unsigned, so an empty list needs 0 bytes.
    const uint32_t blocks = (Count - 1) / BlockRecords + 1;
    const uint64_t bytes =
        Count == 0 ? 0 : uint64_t{blocks} * uint64_t(RecordSize) * uint64_t{BlockRecords};
    if (bytes > uint64_t(std::numeric_limits<int32_t>::max())) {
        throw std::bad_alloc();
    }
    return static_cast<int32_t>(bytes);
}

void TDynaArray::GrowStorage() {
    const int32_t required = RequiredBytes();
    if (required == AllocatedBytes) {
        return;
    }
    // A failed realloc leaves the old block valid, and Data is replaced only after the check,
    // which is what lets Append roll back by lowering Count alone.
    void* block = Count == 1 ? std::malloc(size_t(required)) : std::realloc(Data, size_t(required));
    if (block == nullptr) {
        throw std::bad_alloc();
    }
    Data = static_cast<uint8_t*>(block);
    AllocatedBytes = required;
}

void TDynaArray::ShrinkStorage() {
    const int32_t required = RequiredBytes();
    if (required == AllocatedBytes) {
        return;
    }
    if (Count == 0) {
        std::free(Data);
        Data = nullptr;
    } else if (void* block = std::realloc(Data, size_t(required)); block != nullptr) {
        Data = static_cast<uint8_t*>(block);
    } else {
        return;  // a shrink that cannot move keeps the larger block; the records are intact
    }
    AllocatedBytes = required;
}

void* TDynaArray::Select(int32_t index) {
    CurrentIndex = index;
    Current = RecordAt(uint32_t(index));
    Mirror();
    return Current;
}

void* TDynaArray::Append() {
    ++Count;
    try {
        GrowStorage();
    } catch (const std::bad_alloc&) {
        --Count;  // the block and the records are untouched
        throw;
    }
    // Neither malloc nor realloc clears new bytes, and a slot within a block already allocated may
    // hold a deleted record's data.
    std::memset(RecordAt(Count - 1), 0, size_t(RecordSize));
    CurrentIndex = int32_t(Count - 1);
    Current = RecordAt(Count - 1);
    Mirror();
    return Current;
}

void TDynaArray::Delete(int32_t index) {
    if (index < 0 || int64_t{index} > int64_t{Count} - 1) {
        return;
    }
    // With Count lowered first, the loop's last read is the old last record: deleting 1 of 4
    // copies 2 to 1, then 3 to 2.
    --Count;
    for (uint32_t j = uint32_t(index); j < Count; ++j) {
        std::memcpy(RecordAt(j), RecordAt(j + 1), size_t(RecordSize));
    }
    ShrinkStorage();
    // No record is current after a delete, and Next returns false until First, Select or another
    // positioning call.
    CurrentIndex = -1;
    Current = nullptr;
    Mirror();
}

void TDynaArray::Clear() {
    Count = 0;
    std::free(Data);
    Data = nullptr;
    CurrentIndex = -1;
    Current = nullptr;
    AllocatedBytes = 0;
    Mirror();
}

void TDynaArray::Exchange(int32_t a, int32_t b) {
    const int64_t last = int64_t{Count} - 1;
    if (a < 0 || a > last || b < 0 || b > last) {
        return;
    }
    void* temp = std::malloc(size_t(RecordSize));
    if (temp == nullptr) {
        throw std::bad_alloc();
    }
    std::memcpy(temp, RecordAt(uint32_t(a)), size_t(RecordSize));
    std::memmove(RecordAt(uint32_t(a)), RecordAt(uint32_t(b)), size_t(RecordSize));
    std::memcpy(RecordAt(uint32_t(b)), temp, size_t(RecordSize));
    std::free(temp);
    // The current record is now the one that was at a, in its new place.
    CurrentIndex = b;
    Current = RecordAt(uint32_t(b));
    Mirror();
}

void TDynaArray::First() {
    if (Count > 0) {
        CurrentIndex = 0;
        Current = RecordAt(0);
        Mirror();
    }
}

// CurrentIndex names the record to visit next. With 3 records, First sets 0, three calls visit 0,
// 1 and 2, and the fourth finds 3 and returns false without touching Current.
bool TDynaArray::Next() {
    if (Count == 0 || CurrentIndex < 0 || int64_t{CurrentIndex} > int64_t{Count} - 1) {
        return false;
    }
    Current = RecordAt(uint32_t(CurrentIndex));
    Mirror();
    ++CurrentIndex;
    return true;
}

}  // namespace lumaro
