#pragma once
// What the uninstaller removes: exactly the items of the install record that are still
// as the install left them, and nothing else.

#include <string>
#include <vector>

#include "install_record.h"

namespace uninstall {

struct RemovalReport {
    std::vector<std::string> Changed;   // listed, but changed since the install: kept
    std::vector<std::string> Unlisted;  // in the installation folder, not the install's: kept
    std::vector<std::string> Failed;    // ours, but the system refused to remove them
    // listed, but reached through a link or junction, or a link that is not the product's:
    // the record was edited, and these are left alone
    std::vector<std::string> Refused;
    std::string KeptKey;  // the uninstall entry, kept: it names another folder
    bool FolderRemoved = false;
};

// Why the record must not be used at all, or empty: a Start-menu folder outside the
// Start menu's Programs folders (after resolving links) is not one an install made.
std::string RecordProblem(const setupkit::InstallRecord& record);

// Removes the record's files, links, folders, menu folder, uninstall entry and the record
// itself. ownPath (this program's file) is left for the helper that runs after the end.
RemovalReport RemoveInstallation(const setupkit::InstallRecord& record, const std::string& ownPath);

// Whether the file at path still has the recorded size and content hash.
bool IsUnchanged(const std::string& path, const setupkit::RecordedFile& recorded);

// Whether any entry in the system's list of installed programs still starts this file,
// however its command spells the path (quoted, with environment references, short names).
bool AnyUninstallEntryNames(const std::string& programPath);

}  // namespace uninstall
