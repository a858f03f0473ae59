#include "lumaro/system.h"

#include <sys/stat.h>

#include <cstdlib>

namespace lumaro {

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

char PathSeparator() { return '/'; }

}  // namespace lumaro
