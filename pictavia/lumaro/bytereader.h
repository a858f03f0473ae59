#pragma once
// Bounds-checked reading of outside bytes, the one way every reader of
// pictures, project files and fonts takes them apart. A read past the end
// yields 0 for each byte beyond it and marks the reader failed, so parsers
// check Ok() once after a group of reads.

#include <cstddef>
#include <cstdint>
#include <span>

namespace lumaro {

class ByteReader {
  public:
    explicit ByteReader(std::span<const uint8_t> data) : data_(data) {}

    bool Ok() const { return ok_; }
    size_t Position() const { return pos_; }
    size_t Size() const { return data_.size(); }
    size_t Remaining() const { return data_.size() - pos_; }
    bool AtEnd() const { return pos_ >= data_.size(); }

    uint8_t U8() {
        if (pos_ >= data_.size()) {
            ok_ = false;
            return 0;
        }
        return data_[pos_++];
    }
    // Each byte is read in its own statement: operand order is unspecified.
    uint16_t U16le() {
        const uint8_t low = U8();
        return uint16_t(low | U8() << 8);
    }
    uint16_t U16be() {
        const uint8_t high = U8();
        return uint16_t(high << 8 | U8());
    }
    uint32_t U32le() {
        const uint32_t low = U16le();
        return low | uint32_t(U16le()) << 16;
    }
    uint32_t U32be() {
        const uint32_t high = U16be();
        return high << 16 | U16be();
    }
    int32_t I32le() { return int32_t(U32le()); }

    // The next n bytes, or an empty span (and failure) when fewer remain.
    std::span<const uint8_t> Take(size_t n) {
        if (n > Remaining()) {
            ok_ = false;
            pos_ = data_.size();
            return {};
        }
        auto part = data_.subspan(pos_, n);
        pos_ += n;
        return part;
    }
    bool Skip(size_t n) { return Take(n).size() == n; }
    bool Seek(size_t offset) {
        if (offset > data_.size()) {
            ok_ = false;
            return false;
        }
        pos_ = offset;
        return true;
    }

  private:
    std::span<const uint8_t> data_;
    size_t pos_ = 0;
    bool ok_ = true;
};

// Fields at fixed offsets of a header already read: 0 when the field does not
// lie whole inside the header, so a short header is never read beyond.
inline std::span<const uint8_t> FieldAt(std::span<const uint8_t> bytes, size_t at, size_t n) {
    return at <= bytes.size() && bytes.size() - at >= n ? bytes.subspan(at, n)
                                                        : std::span<const uint8_t>();
}
inline uint16_t U16leAt(std::span<const uint8_t> bytes, size_t at) {
    return ByteReader(FieldAt(bytes, at, 2)).U16le();
}
inline uint16_t U16beAt(std::span<const uint8_t> bytes, size_t at) {
    return ByteReader(FieldAt(bytes, at, 2)).U16be();
}
inline uint32_t U32leAt(std::span<const uint8_t> bytes, size_t at) {
    return ByteReader(FieldAt(bytes, at, 4)).U32le();
}
inline uint32_t U32beAt(std::span<const uint8_t> bytes, size_t at) {
    return ByteReader(FieldAt(bytes, at, 4)).U32be();
}

}  // namespace lumaro
