#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <vector>

#include "cli/platform.h"

extern char** environ;

namespace cli {

bool StderrIsTerminal() {
    return ::isatty(STDERR_FILENO) == 1;
}

std::string FullPathOf(const std::string& path) {
    if (!path.empty() && path[0] == '/') {
        return path;
    }
    std::vector<char> buffer(PATH_MAX);
    if (::getcwd(buffer.data(), buffer.size()) == nullptr) {
        return path;
    }
    std::string full = buffer.data();
    if (full.empty() || full.back() != '/') {
        full += '/';
    }
    return full + path;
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
