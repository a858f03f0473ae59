#pragma once
// The install run started by "Next >": the copy pass, the shortcut and open steps
// and the final message.

#include <string>

#include "install_log.h"

namespace setupkit {

void RunInstallation(const std::string& sourceText, const std::string& destinationText,
                     const InstallDescription& description);

// Copies one file in 2048-byte blocks; reports its own failure and returns nothing.
void CopyInstallFile(const std::string& source, const std::string& destination);

// The folder part of a path: up to and including its last backslash or colon.
std::string FolderOf(const std::string& path);

}  // namespace setupkit
