#pragma once
// Move-only owners for every handle the setup program and its uninstaller hold, so that
// none is freed by hand and none is freed twice. Each owner releases exactly once.

#include <windows.h>
#include <objbase.h>

#include <cstddef>
#include <cstdint>
#include <type_traits>
#include <utility>

namespace setupkit {

// The one owner of a system handle. Free is the release call and reports
// whether the system accepted it; Empty is the value that means "no handle"
// (nullptr for most handles, -1 for the invalid value of CreateFile and
// FindFirstFile). The same spelling as the editor's owner: the two programs
// share no code, so each keeps its own.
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
    // Releases now; false when the system reports that the release failed.
    bool Close() {
        const H handle = Release();
        return handle == EmptyValue() || Free(handle);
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

namespace detail {
inline bool DeleteGdiObject(HGDIOBJ object) {
    return DeleteObject(object) != 0;
}
inline bool CloseRegistryKey(HKEY key) {
    return RegCloseKey(key) == ERROR_SUCCESS;
}
inline bool CloseKernelObject(HANDLE object) {
    return CloseHandle(object) != 0;
}
inline bool CloseFind(HANDLE search) {
    return FindClose(search) != 0;
}
inline bool FreeTaskMemory(void* memory) {
    CoTaskMemFree(memory);
    return true;
}
template <class Interface>
bool ReleaseInterface(Interface* pointer) {
    pointer->Release();
    return true;
}
}  // namespace detail

template <class H>
using GdiObject = UniqueHandle<H, &detail::DeleteGdiObject>;
using ScopedHKey = UniqueHandle<HKEY, &detail::CloseRegistryKey>;
// Files from CreateFile: INVALID_HANDLE_VALUE is their empty value.
using ScopedFile = UniqueHandle<HANDLE, &detail::CloseKernelObject, -1>;
// Processes, threads and other kernel objects whose empty value is null.
using ScopedKernelObject = UniqueHandle<HANDLE, &detail::CloseKernelObject>;
using ScopedFind = UniqueHandle<HANDLE, &detail::CloseFind, -1>;
// Memory the shell hands out with the COM task allocator (item ID lists).
template <class T>
using TaskMemory = UniqueHandle<T*, &detail::FreeTaskMemory>;

// A COM interface pointer that releases its reference once.
template <class Interface>
class ComPtr : public UniqueHandle<Interface*, &detail::ReleaseInterface<Interface>> {
  public:
    using UniqueHandle<Interface*, &detail::ReleaseInterface<Interface>>::UniqueHandle;
    Interface* operator->() const { return this->Get(); }
    void** OutVoid() { return reinterpret_cast<void**>(this->Out()); }
};

// COM for the thread, from construction to destruction; Failed() tells a refused start.
class ComSession {
  public:
    ComSession() : result_(CoInitialize(nullptr)) {}
    ComSession(const ComSession&) = delete;
    ComSession& operator=(const ComSession&) = delete;
    ~ComSession() {
        if (SUCCEEDED(result_)) {
            CoUninitialize();
        }
    }
    HRESULT Result() const { return result_; }

  private:
    HRESULT result_;
};

// The wait cursor while it lives, the arrow afterwards, also when the work throws.
class WaitCursor {
  public:
    WaitCursor() { SetCursor(LoadCursorA(nullptr, IDC_WAIT)); }
    WaitCursor(const WaitCursor&) = delete;
    WaitCursor& operator=(const WaitCursor&) = delete;
    ~WaitCursor() { SetCursor(LoadCursorA(nullptr, IDC_ARROW)); }
};

}  // namespace setupkit
