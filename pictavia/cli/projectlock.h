#pragma once
// An exclusive lock on one project among processes, held by a command from
// reading the project until its new version has replaced it. The lock lives
// in a file beside the project ("show.pdi" -> "show.pdi.lock"), because the
// project itself is replaced by a new file on every save. The lock file is
// removed again when the lock is released. A lock file is never followed
// through a link: an entry of that name that is not a plain file (a link, a
// folder, a pipe) is refused at once and left as it is.

#include <chrono>
#include <memory>
#include <string>

#include "lumaro/tempname.h"

namespace cli {

class ProjectLock {
  public:
    // Waits up to wait for the lock; Held() tells whether it was taken.
    ProjectLock(const std::string& projectPath, std::chrono::milliseconds wait);
    ~ProjectLock();
    ProjectLock(const ProjectLock&) = delete;
    ProjectLock& operator=(const ProjectLock&) = delete;

    bool Held() const { return held_; }
    // Why the lock was not taken, for the one-line error.
    const std::string& Problem() const { return problem_; }

    // Cut as a side file's name is, so that a project of the longest name has one.
    static std::string LockFileOf(const std::string& projectPath) {
        return lumaro::SideFileStem(projectPath, ".lock");
    }

    // What an entry of the lock file's name can be instead of a plain file.
    static constexpr const char* kIsLink = "a link";
    static constexpr const char* kIsFolder = "a folder";
    static constexpr const char* kIsFolderLink = "a link to a folder";
    static constexpr const char* kIsPipe = "a pipe";
    static constexpr const char* kIsDevice = "a device";
    // The one-line refusal of such an entry.
    static std::string NotAFileText(const std::string& lockPath, const char* kind) {
        return "the lock file " + lockPath + " is " + kind +
               ", not a plain file; it is left as it is and the project is not changed";
    }

  private:
    static std::string TimeoutText(std::chrono::milliseconds wait) {
        return "another program is changing this project; gave up after waiting " +
               std::to_string(wait.count()) + " ms";
    }

    struct Handle;
    std::unique_ptr<Handle> handle_;
    bool held_ = false;
    std::string problem_;
};

}  // namespace cli
