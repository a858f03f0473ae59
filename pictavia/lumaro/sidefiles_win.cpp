#include "lumaro/system.h"
#include "lumaro/tempname.h"

namespace lumaro {

// A side file being written is open without delete sharing, so removing it
// fails; only a killed program's file goes (a link itself, never its target;
// never a folder). The names are taken in the order CreateSideFile takes them,
// up to the first that does not exist.
void RemoveAbandonedSideFiles(const std::string& path, const std::string& tag,
                              const std::function<bool()>& cancelled) {
    const std::string stem = SideFileStem(path, tag);
    for (unsigned k = 0; k < kMaxNumberedNames; ++k) {
        const std::string name = stem + (k == 0 ? std::string() : std::to_string(k));
        const bool ask = k % kCancelCheckEvery == kCancelCheckEvery - 1 && cancelled;
        if ((ask && cancelled()) || IsSpecialFile(name) || !FileExists(name)) {
            return;
        }
        RemoveFile(name);
    }
}

void HoldSideFile(std::FILE* /*file*/) {}

}  // namespace lumaro
