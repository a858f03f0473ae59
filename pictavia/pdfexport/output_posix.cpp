/*
 * Tells side files of running exports from those of killed ones by an flock lock. HoldWritingFile
 * locks the file being written, and RemoveAbandonedWritingFiles scans the destination's folder and
 * deletes matching names whose lock it can take.
 */
#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <memory>

#include "pdfexport/output.h"

namespace pdfexport {

namespace {

// kWritingTag alone or followed by a number as CreateSideFile writes it.
bool IsWritingName(const std::string& name, const std::string& base) {
    const std::string stem = base + kWritingTag;
    if (name.compare(0, stem.size(), stem) != 0) {
        return false;
    }
    const std::string number = name.substr(stem.size());
    if (number.empty()) {
        return true;
    }
    // For "a.pdf", "a.pdf.writing2" matches but "a.pdf.writing0" and "a.pdf.writing02" do not.
    if (number[0] == '0') {
        return false;
    }
    for (const char c : number) {
        if (std::isdigit(static_cast<unsigned char>(c)) == 0) {
            return false;
        }
    }
    return true;
}

// A running export holds a lock on its file; a killed one's lock went with it.
void RemoveIfAbandoned(const std::string& path) {
    // O_NOFOLLOW makes the open fail on a symbolic link, and O_NONBLOCK keeps it from waiting on a
    // pipe.
    const int fd = ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        return;
    }
    struct stat info {};
    // LOCK_NB fails at once when another process holds the lock, so the file stays.
    if (::fstat(fd, &info) == 0 && S_ISREG(info.st_mode) && ::flock(fd, LOCK_EX | LOCK_NB) == 0) {
        ::unlink(path.c_str());
    }
    ::close(fd);
}

}  // namespace

void RemoveAbandonedWritingFiles(const std::string& target) {
    const size_t slash = target.rfind('/');
    // The slash stays in folder, so "/a.pdf" gives "/" and names can be appended directly.
    const std::string folder = slash == std::string::npos ? "." : target.substr(0, slash + 1);
    const std::string base = slash == std::string::npos ? target : target.substr(slash + 1);
    const std::unique_ptr<DIR, int (*)(DIR*)> dir(::opendir(folder.c_str()), &::closedir);
    if (dir == nullptr) {
        return;
    }
    while (const dirent* entry = ::readdir(dir.get())) {
        if (IsWritingName(entry->d_name, base)) {
            RemoveIfAbandoned(slash == std::string::npos ? entry->d_name : folder + entry->d_name);
        }
    }
}

// The lock lasts until the open file is closed, including when the process dies.
void HoldWritingFile(std::FILE* file) {
    ::flock(::fileno(file), LOCK_EX | LOCK_NB);
}

}  // namespace pdfexport
