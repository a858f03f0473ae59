#pragma once
// The install run started by "Next >": the copy pass, the shortcut and open steps
// and the final message.

#include <string>
#include <vector>

#include "install_log.h"
#include "install_record.h"

namespace setupkit {

void RunInstallation(const std::string& sourceText, const std::string& destinationText,
                     const InstallDescription& description);

// Copies one file in 2048-byte blocks; reports its own failure. True when it was copied.
bool CopyInstallFile(const std::string& source, const std::string& destination);

// Makes every missing level of a folder, outermost first (as installers do), and adds
// the levels it made to made when given. True when the folder exists afterwards.
bool MakeFolderPath(const std::string& folder, std::vector<std::string>* made);

// Adds (or renews) name in list with the size and hash of the file at path as it is now.
void RecordInstalledFile(std::vector<RecordedFile>& list, const std::string& name,
                         const std::string& path);

// The folder part of a path: up to and including its last backslash or colon.
std::string FolderOf(const std::string& path);

}  // namespace setupkit
