#include "lumaro/system.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <climits>
#include <cstring>
#include <cstdlib>
#include <memory>

#include "lumaro/cfile.h"

namespace lumaro {

namespace {

// Opened without waiting (a pipe with no writer would block the open itself)
// and kept only when it is a plain file, whose reads O_NONBLOCK does not change.
FilePtr OpenPlainFile(const char* path, const char* mode) {
    const bool update = std::strchr(mode, '+') != nullptr;
    const int fd = ::open(path, (update ? O_RDWR : O_RDONLY) | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        return nullptr;
    }
    struct stat info {};
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        ::close(fd);
        errno = EINVAL;
        return nullptr;
    }
    FilePtr file(::fdopen(fd, mode));
    if (file == nullptr) {
        ::close(fd);
    }
    return file;
}

}  // namespace

FilePtr OpenFile(const char* path, const char* mode) {
    return mode[0] == 'r' ? OpenPlainFile(path, mode) : FilePtr(std::fopen(path, mode));
}

bool RemoveFile(const std::string& path) {
    return std::remove(path.c_str()) == 0;
}

std::string TempFolder() {
    const char* dir = std::getenv("TMPDIR");
    std::string folder = (dir != nullptr && *dir != '\0') ? dir : "/tmp";
    if (folder.back() != '/') {
        folder += '/';
    }
    return folder;
}

bool FileExists(const std::string& path) {
    struct stat info {};
    return ::stat(path.c_str(), &info) == 0;
}

std::FILE* CreateNewFile(const std::string& path, bool privateFile, bool& existed) {
    // O_EXCL fails on any existing name, a symbolic link included.
    const int fd =
        ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, privateFile ? 0600 : 0666);
    existed = fd < 0 && errno == EEXIST;
    if (fd < 0) {
        return nullptr;
    }
    std::FILE* file = ::fdopen(fd, "wb");
    if (file == nullptr) {
        ::close(fd);
        ::unlink(path.c_str());
    }
    return file;
}

std::FILE* CreateNewFileLike(const std::string& path, const std::string& model, bool& existed) {
    struct stat info {};
    if (::stat(model.c_str(), &info) != 0 || !S_ISREG(info.st_mode)) {
        return CreateNewFile(path, false, existed);
    }
    std::FILE* file = CreateNewFile(path, true, existed);
    if (file == nullptr) {
        return nullptr;
    }
    // Only the owner can give a file away, and only to a group of theirs; a
    // group that is not kept must not get the rights the old group had.
    mode_t mode = info.st_mode & 0777;
    const int fd = ::fileno(file);
    if (::fchown(fd, info.st_uid, info.st_gid) != 0 && ::fchown(fd, uid_t(-1), info.st_gid) != 0) {
        mode &= ~mode_t(S_IRWXG);
    }
    if (::fchmod(fd, mode) != 0) {
        std::fclose(file);
        ::unlink(path.c_str());
        return nullptr;
    }
    return file;
}

std::string FollowLinks(const std::string& path) {
    struct stat info {};
    if (::lstat(path.c_str(), &info) != 0 || !S_ISLNK(info.st_mode)) {
        return path;
    }
    std::unique_ptr<char, decltype(&std::free)> real(::realpath(path.c_str(), nullptr), &std::free);
    return real ? std::string(real.get()) : path;
}

bool IsSpecialFile(const std::string& path) {
    struct stat info {};
    return ::stat(path.c_str(), &info) == 0 && !S_ISREG(info.st_mode);
}

bool IsDeviceOrPipe(const std::string& path) {
    struct stat info {};
    return ::stat(path.c_str(), &info) == 0 && !S_ISREG(info.st_mode) && !S_ISDIR(info.st_mode);
}

bool MayReplace(const std::string& path) {
    return ::access(path.c_str(), W_OK) == 0 || errno == ENOENT;
}

std::string ProgramFolder() {
    char buffer[PATH_MAX] = {};
    const ssize_t length = readlink("/proc/self/exe", buffer, sizeof buffer - 1);
    if (length <= 0) {
        return {};
    }
    const std::string path(buffer, size_t(length));
    return path.substr(0, path.rfind('/'));
}

char PathSeparator() {
    return '/';
}

}  // namespace lumaro
