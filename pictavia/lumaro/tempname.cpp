#include "lumaro/tempname.h"

#include "lumaro/cfile.h"
#include "lumaro/system.h"

namespace lumaro {

namespace {

// The digits of the largest number a side file's name may carry.
constexpr size_t kNumberBytes = 3;
static_assert(kMaxNumberedNames <= 1000, "the numbers must fit kNumberBytes digits");

// Where the text may be cut, at or before at but not before from, without
// splitting a UTF-8 character.
size_t WholeCharacterCut(const std::string& text, size_t from, size_t at) {
    while (at > from && (static_cast<unsigned char>(text[at]) & 0xC0) == 0x80) {
        --at;
    }
    return at;
}

}  // namespace

std::string UniqueTempFileName(const std::string& prefix, const std::string& suffix) {
    const std::string folder = TempFolder();
    for (unsigned k = 0; k < kMaxNumberedNames; ++k) {
        std::string name = folder + prefix + std::to_string(k) + suffix;
        bool existed = false;
        if (const FilePtr made{CreateNewFile(name, true, existed)}) {
            return name;  // made empty to claim the name; closed at once
        }
        if (!existed) {
            return {};
        }
    }
    return {};
}

std::string SideFileStem(const std::string& path, const std::string& tag) {
    const size_t separator = path.find_last_of(PathSeparator() == '/' ? "/" : "\\/");
    const size_t start = separator == std::string::npos ? 0 : separator + 1;
    const size_t room = kMaxNamePartBytes - tag.size() - kNumberBytes;
    if (path.size() - start <= room) {
        return path + tag;
    }
    return path.substr(0, WholeCharacterCut(path, start, start + room)) + tag;
}

std::FILE* CreateSideFile(const std::string& path, const std::string& tag, std::string& name,
                          SideAccess access) {
    const std::string stem = SideFileStem(path, tag);
    for (unsigned k = 0; k < kMaxNumberedNames; ++k) {
        name = stem + (k == 0 ? std::string() : std::to_string(k));
        bool existed = false;
        std::FILE* file = access == SideAccess::AsOriginal ? CreateNewFileLike(name, path, existed)
                                                           : CreateNewFile(name, false, existed);
        if (file != nullptr) {
            return file;
        }
        if (!existed) {
            break;
        }
    }
    name.clear();
    return nullptr;
}

}  // namespace lumaro
