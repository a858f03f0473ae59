#pragma once
// A running program file cannot be deleted. The uninstaller's own file goes after it has
// ended: a copy of the program in the temporary folder waits for it and removes it.

#include <string>

namespace uninstall {

// The path of this program's own file.
std::string OwnProgramPath();

// Starts the helper: it waits for this process, then deletes file (when it is a copy of
// this program) and removes folder when empty (an empty text: none). False if it cannot start.
bool StartSelfRemoval(const std::string& ownPath, const std::string& file,
                      const std::string& folder);

// The helper's part; returns its exit code.
int RunCleanup(unsigned long long waitHandle, const std::string& file, const std::string& folder);

}  // namespace uninstall
