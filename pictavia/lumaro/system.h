#pragma once
// The few services of the operating system that the portable core needs.
// One implementation per platform: system_win.cpp and system_posix.cpp.

#include <string>

namespace lumaro {

// The system's folder for temporary files, ending in the path separator.
std::string TempFolder();

// True when a file (or folder) of that name exists.
bool FileExists(const std::string& path);

// The platform's path separator ('\\' on Windows, '/' elsewhere).
char PathSeparator();

}  // namespace lumaro
