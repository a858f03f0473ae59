#pragma once
// The file types Install.log declares, registered for the installed program: below
// HKEY_LOCAL_MACHINE\Software\Classes when the install is machine-wide, below the user's
// own Software\Classes when it is per user, as the files themselves are placed.

#include <string>
#include <vector>

#include "install_log.h"
#include "install_record.h"

namespace setupkit {

// Each type's ProgID (description, the program's first icon, its "open" command with the
// file's path), and the extension pointed at it unless another program already holds
// it; the shell is told once. Returns what the uninstaller is to take back.
std::vector<RecordedFileType> RegisterFileTypes(const InstallDescription& description,
                                                const std::string& destinationFolder);

}  // namespace setupkit
