#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#if defined(__GLIBC__)
#include <malloc.h>
#endif
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "cli/platform.h"

extern char** environ;

namespace cli {

std::vector<std::string> CommandLineArguments(int argc, char** argv) {
    return argc > 1 ? std::vector<std::string>(argv + 1, argv + argc) : std::vector<std::string>();
}

void ShowUnicodeInConsoles() {}

bool SameFile(const std::string& a, const std::string& b) {
    struct stat first {};
    struct stat second {};
    return ::stat(a.c_str(), &first) == 0 && ::stat(b.c_str(), &second) == 0 &&
           first.st_dev == second.st_dev && first.st_ino == second.st_ino;
}

bool StderrIsTerminal() {
    return ::isatty(STDERR_FILENO) == 1;
}

PathKind KindOfPath(const std::string& path) {
    struct stat info {};
    if (::stat(path.c_str(), &info) != 0) {
        return PathKind::Missing;
    }
    if (S_ISDIR(info.st_mode)) {
        return PathKind::Folder;
    }
    return S_ISREG(info.st_mode) ? PathKind::File : PathKind::Special;
}

std::string ListTextAsUtf8(const std::string& text) {
    return text;
}

namespace {

// The path as the file system resolves it (links followed); empty when it cannot.
std::string ResolvedByFileSystem(const std::string& path) {
    std::unique_ptr<char, decltype(&std::free)> real(::realpath(path.c_str(), nullptr), &std::free);
    return real ? std::string(real.get()) : std::string();
}

std::string WorkingFolder() {
    std::unique_ptr<char, decltype(&std::free)> folder(::getcwd(nullptr, 0), &std::free);
    return folder ? std::string(folder.get()) : std::string();
}

}  // namespace

std::string FullPathOf(const std::string& path) {
    std::string rest = path;
    if (path.empty() || path[0] != '/') {
        const std::string folder = WorkingFolder();
        if (folder.empty()) {
            return {};
        }
        rest = folder + '/' + path;
    }
    std::filesystem::path full = "/";
    for (const auto& part : std::filesystem::path(rest).relative_path()) {
        if (part == "..") {
            // "link/.." is the folder above the link's target, not the folder holding the link.
            const std::string real = ResolvedByFileSystem(full.string());
            full = real.empty() ? full.parent_path() : std::filesystem::path(real).parent_path();
        } else if (!part.empty() && part != ".") {
            full /= part;
        }
    }
    const std::string text = full.string();
    return text.size() < PATH_MAX ? text : std::string();
}

std::string NamedPathOf(const std::string& path) {
    const std::string full = FullPathOf(path);
    if (full.empty()) {
        return path;
    }
    const std::filesystem::path name = std::filesystem::path(full).filename();
    const std::string folder = ResolvedByFileSystem(std::filesystem::path(full).parent_path());
    return folder.empty() ? full : (std::filesystem::path(folder) / name).string();
}

std::string RealPathOf(const std::string& path) {
    const std::string named = NamedPathOf(path);
    const std::string existing = ResolvedByFileSystem(named);
    return existing.empty() ? named : existing;
}

void KeepPictureMemoryForReuse() {
#if defined(__GLIBC__)
    // A 12-megapixel picture needs 36 MB, above glibc's largest mmap threshold,
    // so each picture would get fresh pages; page faults then cost more than
    // the JPEG coding. Up to 1 GiB blocks come from the heap and stay there.
    mallopt(M_MMAP_THRESHOLD, 1 << 30);
    mallopt(M_TRIM_THRESHOLD, 1 << 30);
#endif
}

// xdg-open gets the path as its one argument; no shell sees it.
void OpenWithDefaultViewer(const std::string& path) {
    const std::string program = "xdg-open";
    std::vector<char*> argv{const_cast<char*>(program.c_str()), const_cast<char*>(path.c_str()),
                            nullptr};
    pid_t child = 0;
    if (::posix_spawnp(&child, program.c_str(), nullptr, nullptr, argv.data(), environ) == 0) {
        int status = 0;
        while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
        }
    }
}

}  // namespace cli
