#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <thread>

#include "cli/projectlock.h"
#include "lumaro/uniquehandle.h"

namespace cli {

namespace {

constexpr auto kPollInterval = std::chrono::milliseconds(10);

void CloseDescriptor(int fd) {
    ::close(fd);
}
using Descriptor = lumaro::UniqueHandle<int, CloseDescriptor, -1>;

// False when the lock file we hold was removed (and perhaps made anew) by the
// previous holder between our open and our lock.
bool StillNamedBy(int fd, const std::string& path) {
    struct stat held {};
    struct stat named {};
    return ::fstat(fd, &held) == 0 && ::lstat(path.c_str(), &named) == 0 &&
           held.st_dev == named.st_dev && held.st_ino == named.st_ino;
}

// What the entry at path is when it is not a plain file; null for a plain
// file or none at all.
const char* OddKindOf(const std::string& path) {
    struct stat info {};
    if (::lstat(path.c_str(), &info) != 0 || S_ISREG(info.st_mode)) {
        return nullptr;
    }
    if (S_ISLNK(info.st_mode)) {
        return ProjectLock::kIsLink;
    }
    if (S_ISDIR(info.st_mode)) {
        return ProjectLock::kIsFolder;
    }
    return S_ISFIFO(info.st_mode) ? ProjectLock::kIsPipe : ProjectLock::kIsDevice;
}

}  // namespace

struct ProjectLock::Handle {
    Descriptor fd;
    std::string path;
};

ProjectLock::ProjectLock(const std::string& projectPath, std::chrono::milliseconds wait) {
    const std::string lockPath = LockFileOf(projectPath);
    const auto deadline = std::chrono::steady_clock::now() + wait;
    for (;;) {
        // Never through a link, and never waiting on a pipe that was put there.
        auto handle = std::make_unique<Handle>(
            Handle{Descriptor(::open(lockPath.c_str(),
                                     O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK, 0666)),
                   lockPath});
        const int openError = errno;
        if (const char* odd = OddKindOf(lockPath)) {
            problem_ = NotAFileText(lockPath, odd);
            return;
        }
        if (!handle->fd) {
            problem_ = "cannot make the lock file " + lockPath + ": " + std::strerror(openError);
            return;
        }
        while (::flock(handle->fd.Get(), LOCK_EX | LOCK_NB) != 0) {
            if (errno != EWOULDBLOCK && errno != EINTR) {
                problem_ = "cannot lock " + lockPath + ": " + std::strerror(errno);
                return;
            }
            if (std::chrono::steady_clock::now() >= deadline) {
                problem_ = TimeoutText(wait);
                return;
            }
            std::this_thread::sleep_for(kPollInterval);
        }
        if (StillNamedBy(handle->fd.Get(), lockPath)) {
            handle_ = std::move(handle);
            held_ = true;
            return;
        }
        if (std::chrono::steady_clock::now() >= deadline) {
            problem_ = TimeoutText(wait);
            return;
        }
    }
}

ProjectLock::~ProjectLock() {
    if (held_) {
        // Removed while still locked: a waiter that locks the removed file sees
        // that and starts again on a new one. unlink never follows a link.
        ::unlink(handle_->path.c_str());
    }
}

}  // namespace cli
