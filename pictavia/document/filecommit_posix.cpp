/*
 * Syncs files and replaces them by rename.
 */
#include <unistd.h>

#include <cstdio>

#include "document/filecommit.h"

namespace pictavia {

bool FlushToDisk(std::FILE* file) {
    // fsync cannot see bytes still in the stdio buffer.
    return std::fflush(file) == 0 && ::fsync(::fileno(file)) == 0;
}

bool ReplaceFileWith(const std::string& from, const std::string& to) {
    return std::rename(from.c_str(), to.c_str()) == 0;
}

}  // namespace pictavia
