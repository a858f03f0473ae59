#include <windows.h>

#include <thread>

#include "cli/filehandle_win.h"
#include "cli/platform.h"
#include "cli/projectlock.h"
#include "lumaro/widename_win.h"

namespace cli {

namespace {

constexpr auto kPollInterval = std::chrono::milliseconds(10);
constexpr DWORD kShareAll = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;
// Polls in a row that an entry may look impossible (named but not to be
// opened or made) before it is taken for what it is rather than a lock file
// that its last holder is just removing.
constexpr int kSettlePolls = 20;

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
    const FileHandle named = OpenToAsk(path, true);
    return named && SameFileId(held, named.Get());
}

bool TryLock(HANDLE h) {
    OVERLAPPED at{};
    return LockFileEx(h, LOCKFILE_EXCLUSIVE_LOCK | LOCKFILE_FAIL_IMMEDIATELY, 0, 1, 0, &at) != 0;
}

// A link or folder under the lock file's name, told by its attributes.
const char* OddKindByAttributes(DWORD attributes) {
    if (attributes == INVALID_FILE_ATTRIBUTES) {
        return nullptr;
    }
    const bool folder = (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
    if ((attributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0) {
        return folder ? ProjectLock::kIsFolderLink : ProjectLock::kIsLink;
    }
    return folder ? ProjectLock::kIsFolder : nullptr;
}

// The open lock file is a pipe or device, or a link the system followed
// although it was asked not to (Wine shows a link to a file as that file,
// but names the file it reached by its own path).
const char* OddKindOfOpen(HANDLE file, const std::string& lockPath) {
    const DWORD type = GetFileType(file);
    if (type != FILE_TYPE_DISK) {
        return type == FILE_TYPE_PIPE ? ProjectLock::kIsPipe : ProjectLock::kIsDevice;
    }
    const std::string full = FullPathOf(lockPath);
    const size_t cut = full.find_last_of('\\');
    if (cut == std::string::npos || cut == 0 || cut + 1 == full.size()) {
        return nullptr;
    }
    const std::string fileName = full.substr(cut + 1);
    const std::string folder = FinalPathOf(OpenToAsk(full.substr(0, cut), false).Get());
    const std::string reached = FinalPathOf(file);
    if (folder.empty() || reached.empty()) {
        return nullptr;
    }
    const std::string expected = folder + (folder.back() == '\\' ? "" : "\\") + fileName;
    return SamePathText(reached, expected) ? nullptr : ProjectLock::kIsLink;
}

// Opens the lock file that is there, or makes it; never truncates or follows
// a reparse point.
FileHandle OpenOrMake(const std::string& lockPath, DWORD& error) {
    constexpr DWORD access = GENERIC_READ | GENERIC_WRITE | DELETE;
    FileHandle file(CreateFileW(lumaro::WidePath(lockPath).c_str(), access, kShareAll, nullptr,
                                OPEN_EXISTING, FILE_FLAG_OPEN_REPARSE_POINT, nullptr));
    error = GetLastError();
    if (!file && error == ERROR_FILE_NOT_FOUND) {
        file = FileHandle(
            CreateFileW(lumaro::WidePath(lockPath).c_str(), access, kShareAll, nullptr, CREATE_NEW,
                        FILE_ATTRIBUTE_NORMAL | FILE_FLAG_OPEN_REPARSE_POINT, nullptr));
        error = GetLastError();
    }
    return file;
}

// Why the lock file can neither be opened nor made, once that has lasted;
// empty while it may be a lock file being removed by its last holder.
std::string LastingProblem(const std::string& lockPath, DWORD error, int polls) {
    const DWORD attributes = GetFileAttributesW(lumaro::WidePath(lockPath).c_str());
    if (error == ERROR_ACCESS_DENIED && attributes != INVALID_FILE_ATTRIBUTES &&
        (attributes & FILE_ATTRIBUTE_READONLY) != 0) {
        return "the lock file " + lockPath +
               " is write-protected; it is left as it is and the project is not changed";
    }
    if (polls < kSettlePolls || attributes != INVALID_FILE_ATTRIBUTES) {
        return {};
    }
    if (error == ERROR_FILE_EXISTS) {
        return ProjectLock::NotAFileText(lockPath, "a link that leads nowhere");
    }
    return error == ERROR_ACCESS_DENIED
               ? "cannot make the lock file " + lockPath + ": this folder cannot be written"
               : std::string();
}

}  // namespace

struct ProjectLock::Handle {
    FileHandle file;
};

ProjectLock::ProjectLock(const std::string& projectPath, std::chrono::milliseconds wait) {
    const std::string lockPath = LockFileOf(projectPath);
    const auto deadline = std::chrono::steady_clock::now() + wait;
    for (int impossible = 0;; std::this_thread::sleep_for(kPollInterval)) {
        if (const char* odd =
                OddKindByAttributes(GetFileAttributesW(lumaro::WidePath(lockPath).c_str()))) {
            problem_ = NotAFileText(lockPath, odd);
            return;
        }
        DWORD error = 0;
        auto handle = std::make_unique<Handle>(Handle{OpenOrMake(lockPath, error)});
        if (handle->file) {
            impossible = 0;
            if (const char* odd = OddKindOfOpen(handle->file.Get(), lockPath)) {
                problem_ = NotAFileText(lockPath, odd);
                return;
            }
            if (TryLock(handle->file.Get()) && StillNamedBy(handle->file.Get(), lockPath)) {
                handle_ = std::move(handle);
                held_ = true;
                return;
            }
        } else if (error == ERROR_ACCESS_DENIED || error == ERROR_SHARING_VIOLATION ||
                   error == ERROR_FILE_EXISTS) {
            // A deleted lock file whose last handles are still open, or a
            // lasting reason that LastingProblem names.
            problem_ = LastingProblem(lockPath, error, ++impossible);
            if (!problem_.empty()) {
                return;
            }
        } else {
            problem_ =
                "cannot make the lock file " + lockPath + " (error " + std::to_string(error) + ")";
            return;
        }
        handle.reset();  // never sleep while holding a lock
        if (std::chrono::steady_clock::now() >= deadline) {
            problem_ = TimeoutText(wait);
            return;
        }
    }
}

ProjectLock::~ProjectLock() {
    if (held_) {
        // Deleted through the handle while still locked, so that only the
        // file we hold goes, whatever the name leads to by now.
        FILE_DISPOSITION_INFO remove{TRUE};
        SetFileInformationByHandle(handle_->file.Get(), FileDispositionInfo, &remove,
                                   sizeof remove);
    }
}

}  // namespace cli
