#pragma once
// Takes back the file types an install registered, as far as they are still its own.

#include "install_record.h"
#include "removal_win.h"

namespace uninstall {

// A ProgID goes while its "open" command still starts a program of the installation
// folder (a later install elsewhere keeps it, and is named in report.Refused); the
// extension's pointer to it and its "Open with" entry go once the ProgID is gone. An
// extension's key goes only when nothing else is left in it: another program's
// association is never touched.
void RemoveFileTypes(const setupkit::InstallRecord& record, RemovalReport& report);

}  // namespace uninstall
