#pragma once
// Replacing a file in one step, so that a save never leaves a half-written
// project behind. One implementation per platform.

#include <cstdio>
#include <string>

namespace pictavia {

// Pushes the written bytes to the medium (fflush plus fsync / _commit).
bool FlushToDisk(std::FILE* file);

// Moves from over to (replacing it) in one step. False on failure, when to is unchanged.
bool ReplaceFileWith(const std::string& from, const std::string& to);

}  // namespace pictavia
