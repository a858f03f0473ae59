#pragma once

#include <cstdio>
#include <functional>
#include <string>

namespace lumaro {

// Creates the first free name TempFolder() + prefix + k + suffix (k = 0, 1,
// 2, ...) as an empty file of this user's alone and returns it, so that
// exports running side by side never share a file. The caller removes it.
// Empty when no file can be created there (no such folder, no rights, every
// one of kMaxNumberedNames names taken).
std::string UniqueTempFileName(const std::string& prefix, const std::string& suffix);

// How many numbered names a search for a free one tries before it gives up:
// a name that never becomes free (a device answers to every name) must not
// keep it going for good.
inline constexpr unsigned kMaxNumberedNames = 1000;

// The longest file name (one part of a path) the file systems take, in bytes
// of UTF-8 (never fewer UTF-16 units).
inline constexpr size_t kMaxNamePartBytes = 255;

inline constexpr unsigned kCancelCheckEvery = 64;

// What a side file's name begins with: path + tag, the file's own name cut
// (at a whole character) so that it still fits the longest name with the
// number that may follow it. Only a name near the limit is cut.
std::string SideFileStem(const std::string& path, const std::string& tag);

// Who may read and change a new side file.
enum class SideAccess {
    Default,     // as any new file of this user's
    AsOriginal,  // as the file at path (owner, group and mode; its ACL on Windows)
};

// Creates a new file beside path, named SideFileStem(path, tag) (+ 1, 2, ...
// when taken), for the caller alone, and opens it for writing; name receives
// its name. Null when no file can be created there.
std::FILE* CreateSideFile(const std::string& path, const std::string& tag, std::string& name,
                          SideAccess access = SideAccess::Default);

// Removes the side files of path and tag (exactly the names CreateSideFile
// makes) that no running program holds: the leftovers of one that was killed.
// Only plain files, never a link. Every kCancelCheckEvery names it asks
// cancelled and stops when told (a folder of a few names is never held up by
// the question). One implementation per platform.
void RemoveAbandonedSideFiles(const std::string& path, const std::string& tag,
                              const std::function<bool()>& cancelled = {});

// Marks a new side file as held by this program, so that another one does not
// take it for a leftover while it is being written.
void HoldSideFile(std::FILE* file);

}  // namespace lumaro
