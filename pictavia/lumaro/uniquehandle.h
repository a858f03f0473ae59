#pragma once
// The one owner of a system handle: frees it exactly once, can be moved but
// never copied, so no handle is freed by hand. Free is the release call; Empty
// is the value that means "no handle" (nullptr for most handles, the invalid
// value for files opened by CreateFile, -1 for POSIX descriptors).

#include <cstddef>
#include <cstdint>
#include <type_traits>
#include <utility>

namespace lumaro {

template <class H, auto Free, auto Empty = nullptr>
class UniqueHandle {
  public:
    UniqueHandle() = default;
    explicit UniqueHandle(H handle) : Handle_(handle) {}
    ~UniqueHandle() { Reset(); }
    UniqueHandle(UniqueHandle&& other) noexcept : Handle_(other.Release()) {}
    UniqueHandle& operator=(UniqueHandle&& other) noexcept {
        if (this != &other) {
            Reset(other.Release());
        }
        return *this;
    }
    UniqueHandle(const UniqueHandle&) = delete;
    UniqueHandle& operator=(const UniqueHandle&) = delete;

    H Get() const { return Handle_; }
    explicit operator bool() const { return Handle_ != EmptyValue(); }
    H Release() { return std::exchange(Handle_, EmptyValue()); }
    void Reset(H handle = EmptyValue()) {
        if (Handle_ != EmptyValue() && Handle_ != handle) {
            Free(Handle_);
        }
        Handle_ = handle;
    }
    // For calls that hand a new handle out through a pointer: the old one goes first.
    H* Out() {
        Reset();
        return &Handle_;
    }

  private:
    static H EmptyValue() {
        if constexpr (std::is_same_v<decltype(Empty), std::nullptr_t>) {
            return H{};
        } else if constexpr (std::is_pointer_v<H>) {
            return reinterpret_cast<H>(static_cast<std::intptr_t>(Empty));
        } else {
            return static_cast<H>(Empty);
        }
    }
    H Handle_ = EmptyValue();
};

}  // namespace lumaro
