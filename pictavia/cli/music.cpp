#include "cli/music.h"

#include "cli/commands.h"
#include "cli/platform.h"
#include "document/projectfile.h"
#include "lumaro/cfile.h"

namespace cli {

std::optional<std::string> CheckMusicFile(const std::string& path) {
    switch (KindOfPath(path)) {
        case PathKind::Missing:
            return "no such file";
        case PathKind::Folder:
            return "is a folder, not a sound file";
        case PathKind::Special:
            // Never opened: reading a device or a pipe could wait for good.
            return "is a device or a pipe, not a sound file";
        case PathKind::File:
            break;
    }
    if (lumaro::OpenFile(path.c_str(), "rb") == nullptr) {
        return "cannot be read";
    }
    return std::nullopt;
}

bool TakeMusicFile(SettingsChanges& changes, Environment& env) {
    if (!changes.music || changes.music->empty()) {
        return true;
    }
    const std::string& given = *changes.music;
    if (const auto problem = CheckMusicFile(given)) {
        Complain(env, given, *problem);
        return false;
    }
    const std::string full = env.fullPath(given);
    if (full.empty() || !pictavia::ProjectKeepsName(full)) {
        // Stored otherwise, it would name another file or none.
        Complain(env, given,
                 "the path is not UTF-8 text or has no absolute form, which a project can not "
                 "keep; rename the file or its folder");
        return false;
    }
    changes.music = full;
    return true;
}

}  // namespace cli
