#pragma once
// Move-only owners for every handle the setup program and its uninstaller hold, so that
// none is freed by hand and none is freed twice. Each owner releases exactly once.

#include <windows.h>
#include <objbase.h>

#include <utility>

namespace setupkit {

// Traits: the empty value of a handle type and how it is released.
template <typename Traits>
class UniqueHandle {
  public:
    using Handle = typename Traits::Handle;

    UniqueHandle() = default;
    explicit UniqueHandle(Handle handle) : handle_(handle) {}
    UniqueHandle(UniqueHandle&& other) noexcept : handle_(other.release()) {}
    UniqueHandle& operator=(UniqueHandle&& other) noexcept {
        if (this != &other) {
            reset(other.release());
        }
        return *this;
    }
    UniqueHandle(const UniqueHandle&) = delete;
    UniqueHandle& operator=(const UniqueHandle&) = delete;
    ~UniqueHandle() { reset(); }

    Handle get() const { return handle_; }
    explicit operator bool() const { return handle_ != Traits::Empty(); }
    // For the out-parameter of a creating call: whatever was held is released first.
    Handle* out() {
        reset();
        return &handle_;
    }
    Handle release() { return std::exchange(handle_, Traits::Empty()); }
    void reset(Handle handle = Traits::Empty()) {
        Close();
        handle_ = handle;
    }
    // Releases now; false when the system reports that the release failed.
    bool Close() {
        const Handle handle = release();
        return handle == Traits::Empty() || Traits::Release(handle);
    }

  private:
    Handle handle_ = Traits::Empty();
};

template <typename H>
struct GdiObjectTraits {
    using Handle = H;
    static Handle Empty() { return nullptr; }
    static bool Release(Handle handle) { return DeleteObject(handle) != 0; }
};
template <typename H>
using GdiObject = UniqueHandle<GdiObjectTraits<H>>;

struct RegistryKeyTraits {
    using Handle = HKEY;
    static Handle Empty() { return nullptr; }
    static bool Release(Handle key) { return RegCloseKey(key) == ERROR_SUCCESS; }
};
using ScopedHKey = UniqueHandle<RegistryKeyTraits>;

// Files from CreateFile: INVALID_HANDLE_VALUE is their empty value.
struct FileTraits {
    using Handle = HANDLE;
    static Handle Empty() { return INVALID_HANDLE_VALUE; }
    static bool Release(Handle file) { return CloseHandle(file) != 0; }
};
using ScopedFile = UniqueHandle<FileTraits>;

// Processes, threads and other kernel objects whose empty value is null.
struct KernelObjectTraits {
    using Handle = HANDLE;
    static Handle Empty() { return nullptr; }
    static bool Release(Handle object) { return CloseHandle(object) != 0; }
};
using ScopedKernelObject = UniqueHandle<KernelObjectTraits>;

struct FindTraits {
    using Handle = HANDLE;
    static Handle Empty() { return INVALID_HANDLE_VALUE; }
    static bool Release(Handle search) { return FindClose(search) != 0; }
};
using ScopedFind = UniqueHandle<FindTraits>;

// Memory the shell hands out with the COM task allocator (item ID lists).
template <typename T>
struct TaskMemoryTraits {
    using Handle = T*;
    static Handle Empty() { return nullptr; }
    static bool Release(Handle memory) { return CoTaskMemFree(memory), true; }
};
template <typename T>
using TaskMemory = UniqueHandle<TaskMemoryTraits<T>>;

template <typename Interface>
struct ComTraits {
    using Handle = Interface*;
    static Handle Empty() { return nullptr; }
    static bool Release(Handle pointer) { return pointer->Release(), true; }
};

// A COM interface pointer that releases its reference once.
template <typename Interface>
class ComPtr : public UniqueHandle<ComTraits<Interface>> {
  public:
    using UniqueHandle<ComTraits<Interface>>::UniqueHandle;
    Interface* operator->() const { return this->get(); }
    void** out_void() { return reinterpret_cast<void**>(this->out()); }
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
