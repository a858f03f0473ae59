#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <thread>

#include "cli/projectlock.h"

namespace cli {

namespace {

constexpr auto kPollInterval = std::chrono::milliseconds(10);

// False when the lock file we hold was removed (and perhaps made anew) by the
// previous holder between our open and our lock.
bool StillNamedBy(int fd, const std::string& path) {
    struct stat held {};
    struct stat named {};
    return ::fstat(fd, &held) == 0 && ::stat(path.c_str(), &named) == 0 &&
           held.st_dev == named.st_dev && held.st_ino == named.st_ino;
}

}  // namespace

struct ProjectLock::Handle {
    int fd = -1;
    std::string path;
    Handle(int f, std::string p) : fd(f), path(std::move(p)) {}
    ~Handle() { ::close(fd); }
    Handle(const Handle&) = delete;
    Handle& operator=(const Handle&) = delete;
};

ProjectLock::ProjectLock(const std::string& projectPath, std::chrono::milliseconds wait) {
    const std::string lockPath = LockFileOf(projectPath);
    const auto deadline = std::chrono::steady_clock::now() + wait;
    for (;;) {
        const int fd = ::open(lockPath.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0666);
        if (fd < 0) {
            problem_ = "cannot make the lock file " + lockPath + ": " + std::strerror(errno);
            return;
        }
        auto handle = std::make_unique<Handle>(fd, lockPath);
        while (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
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
        if (StillNamedBy(fd, lockPath)) {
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
        // that and starts again on a new one.
        ::unlink(handle_->path.c_str());
    }
}

}  // namespace cli
