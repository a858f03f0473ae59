#include "cli/music.h"

#include "cli/commands.h"
#include "cli/platform.h"
#include "document/projectfile.h"
#include "lumaro/cfile.h"
#include "videoexport/musictrack.h"

namespace cli {

namespace {

// The first minute decoded tells a sound from anything else and finds most
// damage at once; the rest is read when a video is made.
constexpr double kMusicCheckSeconds = 60;

std::optional<std::string> CheckMusicSound(const std::string& path) {
    switch (videoexport::ReadMusicFile(path, kMusicCheckSeconds).Error) {
        case videoexport::MusicError::None:
            return std::nullopt;
        case videoexport::MusicError::NotFound:
            return "cannot be read";
        case videoexport::MusicError::NotASound:
            return "is not a sound file that can be read (MP3, AAC/M4A, FLAC, Ogg Vorbis or Opus, "
                   "WAV)";
        case videoexport::MusicError::Damaged:
            return "is damaged: its sound cannot be read whole";
    }
    return "cannot be read";
}

}  // namespace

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
    return CheckMusicSound(path);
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
