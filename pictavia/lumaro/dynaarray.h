#pragma once
// TDynaArray: a growable array of fixed-size plain records in one heap block.
// The list keeps a current record and mirrors its address into a pointer
// variable of the owner after every call that positions the list.

#include <cstdint>

namespace lumaro {

class TDynaArray {
  public:
    // currentVar: address of the owner's record-pointer variable, or null.
    TDynaArray(int32_t recordSize, void* currentVar);
    ~TDynaArray();
    TDynaArray(const TDynaArray&) = delete;
    TDynaArray& operator=(const TDynaArray&) = delete;

    // No range check: the caller guarantees 0 <= index < Count.
    void* Select(int32_t index);
    // Adds a zero-filled record at the end and makes it current. On a failed
    // allocation the list is left exactly as before and std::bad_alloc is thrown.
    void* Append();
    // Out-of-range indexes are ignored.
    void Delete(int32_t index);
    void Clear();
    void Exchange(int32_t a, int32_t b);
    void First();
    // One-ahead iteration: after a successful Next, Current is the record just
    // visited and CurrentIndex is its 1-based number.
    bool Next();

    // Read directly by the owners; fields in their documented order.
    void** CurrentVar;
    void* Current;
    uint8_t* Data;
    uint32_t Count;
    int32_t CurrentIndex;
    int32_t AllocatedBytes;
    uint32_t BlockRecords;
    int32_t RecordSize;

  private:
    uint8_t* RecordAt(uint32_t index) const {
        return Data + static_cast<uint64_t>(index) * static_cast<uint64_t>(RecordSize);
    }
    int32_t RequiredBytes() const;
    void GrowStorage();
    void ShrinkStorage();
    void Mirror();
};

}  // namespace lumaro
