/*
 * Finds side files left behind by programs that ended, and removes them. Locks tell the two cases
 * apart: HoldSideFile locks a file in use, and the cleanup deletes a matching regular file only if
 * it can take that lock itself. The whole folder is scanned, so gaps in the numbering do not
 * matter.
 */
#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <memory>

#include "lumaro/tempname.h"

namespace lumaro {

namespace {

// The stem alone or followed by a number as CreateSideFile writes it.
bool IsSideFileName(const std::string& name, const std::string& stem) {
    if (name.compare(0, stem.size(), stem) != 0) {
        return false;
    }
    const std::string number = name.substr(stem.size());
    if (number.empty()) {
        return true;
    }
    // Numbers are written without leading zeros, so "05" after the stem belongs to some other
    // file.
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

// A running program holds a lock on its side file; a killed one's lock went with it.
void RemoveIfAbandoned(const std::string& path) {
    // O_NOFOLLOW refuses a symbolic link as the last part, and O_NONBLOCK keeps a FIFO with no
    // writer from blocking the open.
    const int fd = ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        return;
    }
    struct stat info {};
    if (::fstat(fd, &info) == 0 && S_ISREG(info.st_mode) && ::flock(fd, LOCK_EX | LOCK_NB) == 0) {
        ::unlink(path.c_str());
    }
    ::close(fd);
}

}  // namespace

void RemoveAbandonedSideFiles(const std::string& path, const std::string& tag,
                              const std::function<bool()>& cancelled) {
    const std::string stem = SideFileStem(path, tag);
    const size_t slash = stem.rfind('/');
    // The folder keeps its trailing slash, so entry names can be appended directly.
    const std::string folder = slash == std::string::npos ? "." : stem.substr(0, slash + 1);
    const std::string base = slash == std::string::npos ? stem : stem.substr(slash + 1);
    const std::unique_ptr<DIR, int (*)(DIR*)> dir(::opendir(folder.c_str()), &::closedir);
    if (dir == nullptr) {
        return;
    }
    for (unsigned seen = 1; const dirent* entry = ::readdir(dir.get()); ++seen) {
        if (seen % kCancelCheckEvery == 0 && cancelled && cancelled()) {
            return;
        }
        if (IsSideFileName(entry->d_name, base)) {
            RemoveIfAbandoned(slash == std::string::npos ? entry->d_name : folder + entry->d_name);
        }
    }
}

// The lock lasts as long as the open file does, so the file must stay open while it is in use.
void HoldSideFile(std::FILE* file) {
    ::flock(::fileno(file), LOCK_EX | LOCK_NB);
}

}  // namespace lumaro
