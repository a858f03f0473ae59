#include <windows.h>

#include <thread>

#include "cli/projectlock.h"

namespace cli {

namespace {

constexpr auto kPollInterval = std::chrono::milliseconds(10);
constexpr DWORD kShareAll = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;

struct OwnedHandle {
    HANDLE h = INVALID_HANDLE_VALUE;
    explicit OwnedHandle(HANDLE handle) : h(handle) {}
    ~OwnedHandle() {
        if (h != INVALID_HANDLE_VALUE) {
            CloseHandle(h);
        }
    }
    OwnedHandle(const OwnedHandle&) = delete;
    OwnedHandle& operator=(const OwnedHandle&) = delete;
};

bool SameFileId(HANDLE a, HANDLE b) {
    BY_HANDLE_FILE_INFORMATION x{};
    BY_HANDLE_FILE_INFORMATION y{};
    return GetFileInformationByHandle(a, &x) && GetFileInformationByHandle(b, &y) &&
           x.dwVolumeSerialNumber == y.dwVolumeSerialNumber &&
           x.nFileIndexHigh == y.nFileIndexHigh && x.nFileIndexLow == y.nFileIndexLow;
}

// False when the previous holder deleted the lock file we hold (it may linger
// until every handle is closed, or a new one may have its name): then we
// start again on the file the name now gives.
bool StillNamedBy(HANDLE held, const std::string& path) {
    const OwnedHandle named(
        CreateFileA(path.c_str(), 0, kShareAll, nullptr, OPEN_EXISTING, 0, nullptr));
    return named.h != INVALID_HANDLE_VALUE && SameFileId(held, named.h);
}

bool TryLock(HANDLE h) {
    OVERLAPPED at{};
    return LockFileEx(h, LOCKFILE_EXCLUSIVE_LOCK | LOCKFILE_FAIL_IMMEDIATELY, 0, 1, 0, &at) != 0;
}

}  // namespace

struct ProjectLock::Handle {
    OwnedHandle file;
    std::string path;
    Handle(HANDLE h, std::string p) : file(h), path(std::move(p)) {}
};

ProjectLock::ProjectLock(const std::string& projectPath, std::chrono::milliseconds wait) {
    const std::string lockPath = LockFileOf(projectPath);
    const auto deadline = std::chrono::steady_clock::now() + wait;
    for (;;) {
        auto handle = std::make_unique<Handle>(
            CreateFileA(lockPath.c_str(), GENERIC_READ | GENERIC_WRITE, kShareAll, nullptr,
                        OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr),
            lockPath);
        const DWORD openError = GetLastError();
        const bool opened = handle->file.h != INVALID_HANDLE_VALUE;
        // Access denied: a deleted lock file whose last handles are still open.
        if (!opened && openError != ERROR_ACCESS_DENIED && openError != ERROR_SHARING_VIOLATION) {
            problem_ = "cannot make the lock file " + lockPath + " (error " +
                       std::to_string(openError) + ")";
            return;
        }
        if (opened && TryLock(handle->file.h) && StillNamedBy(handle->file.h, lockPath)) {
            handle_ = std::move(handle);
            held_ = true;
            return;
        }
        handle.reset();  // never sleep while holding a lock
        if (std::chrono::steady_clock::now() >= deadline) {
            problem_ = TimeoutText(wait);
            return;
        }
        std::this_thread::sleep_for(kPollInterval);
    }
}

ProjectLock::~ProjectLock() {
    if (held_) {
        // Deleted while still locked, as on the other systems.
        DeleteFileA(handle_->path.c_str());
    }
}

}  // namespace cli
