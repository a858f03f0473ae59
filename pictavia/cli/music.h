#pragma once
// The show's music file: what pictavia-cli checks before a project takes it.

#include <optional>
#include <string>

#include "cli/cli.h"
#include "cli/options.h"

namespace cli {

// Why the file cannot be the show's music ("no such file", ...), or nothing
// when it can.
std::optional<std::string> CheckMusicFile(const std::string& path);

// Turns a music file given on the command line into the path the project
// keeps (its full path, as for pictures); a file that cannot be the music, or
// whose path the project cannot keep, gets one line and the result is false.
// Changes without music, or to no music, are left as they are.
bool TakeMusicFile(SettingsChanges& changes, Environment& env);

}  // namespace cli
