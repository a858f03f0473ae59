#pragma once

#include <cstdio>
#include <string>

namespace lumaro {

// Creates the first free name TempFolder() + prefix + k + suffix (k = 0, 1,
// 2, ...) as an empty file of this user's alone and returns it, so that
// exports running side by side never share a file. The caller removes it.
// Empty when no file can be created there (no such folder, no rights).
std::string UniqueTempFileName(const std::string& prefix, const std::string& suffix);

// Creates a new file beside path, named path + tag (+ 1, 2, ... when taken),
// for the caller alone, and opens it for writing; name receives its name.
// Null when no file can be created there.
std::FILE* CreateSideFile(const std::string& path, const std::string& tag, std::string& name);

}  // namespace lumaro
