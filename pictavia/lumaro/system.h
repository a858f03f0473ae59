#pragma once
// The few services of the operating system that the portable core needs.
// One implementation per platform: system_win.cpp and system_posix.cpp.
// Paths are UTF-8 on every platform.

#include <cstdio>
#include <string>

namespace lumaro {

// The system's folder for temporary files, ending in the path separator.
std::string TempFolder();

// True when a file (or folder) of that name exists.
bool FileExists(const std::string& path);

// Creates path as a new file and opens it for writing. Never opens an existing
// file or follows a link planted under that name. privateFile: readable by
// this user only. Null when nothing was created; existed tells whether the
// name was already taken.
std::FILE* CreateNewFile(const std::string& path, bool privateFile, bool& existed);

// As CreateNewFile, with the owner, group and mode of the file model (its ACL
// on Windows) when model is a plain file; readable by this user alone until
// they are set. A group that cannot be kept gets no rights.
std::FILE* CreateNewFileLike(const std::string& path, const std::string& model, bool& existed);

// The file that path finally names when it is a symbolic link (the path itself
// otherwise, and for a link that leads nowhere).
std::string FollowLinks(const std::string& path);

// True when path exists and is something other than a plain file (a device, a
// pipe, a folder), or on Windows is a name that leads to a device.
bool IsSpecialFile(const std::string& path);

// True when path is a device or a pipe (on Windows also a name that leads to a
// device): reading it may wait for good, and it is nothing to replace.
bool IsDeviceOrPipe(const std::string& path);

// False when path exists and this user could not write it.
bool MayReplace(const std::string& path);

// The folder of the running program's file, without a final separator; empty
// when the system does not tell.
std::string ProgramFolder();

// Deletes the file of that UTF-8 name; false when it could not.
bool RemoveFile(const std::string& path);

// The platform's path separator ('\\' on Windows, '/' elsewhere).
char PathSeparator();

}  // namespace lumaro
