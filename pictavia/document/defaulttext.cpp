/*
 * Builds a caption from a path: folder cut off, then CRs inserted.
 */
#include "document/defaulttext.h"

#include "lumaro/system.h"

namespace pictavia {

namespace {

std::string NameWithoutFolder(const std::string& path) {
    // find_last_of reads this as a C string, hence the NUL.
    const char separators[] = {'/', lumaro::PathSeparator(), '\0'};
    const size_t cut = path.find_last_of(separators);
    return cut == std::string::npos ? path : path.substr(cut + 1);
}

}  // namespace

std::string FileNameDefaultText(const std::string& path) {
    const std::string name = NameWithoutFolder(path);
    std::string text;
    text.reserve(name.size() + name.size() / 50);
    for (size_t i = 0; i < name.size(); ++i) {
        // Counted in bytes: the first line holds 49, later full ones 50.
        if ((i + 1) % 50 == 0) {
            text += '\r';
        }
        text += name[i];
    }
    return text;
}

}  // namespace pictavia
