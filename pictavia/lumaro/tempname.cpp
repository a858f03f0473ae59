#include "lumaro/tempname.h"

#include "lumaro/cfile.h"
#include "lumaro/system.h"

namespace lumaro {

std::string UniqueTempFileName(const std::string& prefix, const std::string& suffix) {
    const std::string folder = TempFolder();
    for (unsigned long long k = 0;; ++k) {
        std::string name = folder + prefix + std::to_string(k) + suffix;
        bool existed = false;
        if (const FilePtr made{CreateNewFile(name, true, existed)}) {
            return name;  // made empty to claim the name; closed at once
        }
        if (!existed) {
            return {};
        }
    }
}

std::FILE* CreateSideFile(const std::string& path, const std::string& tag, std::string& name) {
    for (unsigned long long k = 0;; ++k) {
        name = path + tag + (k == 0 ? std::string() : std::to_string(k));
        bool existed = false;
        if (std::FILE* file = CreateNewFile(name, false, existed)) {
            return file;
        }
        if (!existed) {
            name.clear();
            return nullptr;
        }
    }
}

}  // namespace lumaro
