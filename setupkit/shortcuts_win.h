#pragma once
// The steps of the install run that reach beyond copying: the uninstaller's entry in
// the list of installed programs, the Start-menu shortcuts and the opening of files.

#include <string>

#include "install_log.h"
#include "install_record.h"

namespace setupkit {

inline constexpr const char* kUninstallKey =
    "SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\";
inline constexpr const char* kShellFoldersKey =
    "SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Explorer\\Shell Folders";

// Machine-wide mode: "DisplayName" and "UninstallString" below the Uninstall key.
void RegisterUninstaller(const std::string& fileName, const std::string& destinationFolder);

// Machine-wide mode, once the files are in place: what the list of installed programs shows
// beside the name. Version and publisher come from the version resource of the product's
// program (MainProgramEntry), which also gives the icon; the size from the installed files.
void DescribeUninstallEntry(const InstallDescription& description, const InstallRecord& record);

// The product's menu folder and a link for every entry that asks for one.
void CreateMenuShortcuts(const InstallDescription& description,
                         const std::string& destinationFolder);

// Saves a shell link to target at linkPath; true when the save succeeded.
bool WriteShortcut(const std::string& linkPath, const std::string& targetPath);

// Opens every entry marked "EXEC!", in file order, owned by the progress window.
void OpenMarkedFiles(const InstallDescription& description, const std::string& destinationFolder);

}  // namespace setupkit
