#pragma once
// The uninstaller's command line, read raw: the system's list of installed programs
// starts it as  <program> "<installation folder>\"  and the C runtime's own parser
// would take the closing \" for an escaped quote. Portable, so that it is tested natively.

#include <optional>
#include <string>
#include <string_view>

namespace uninstall {

struct UninstallArguments {
    // The installation folder, ending with a backslash; empty when the program was
    // started without an argument (from "Uninstall.lnk", lying in that folder itself).
    std::string Folder;
    // Set for the helper that removes the uninstaller's own file after it has ended:
    // the inherited process handle to wait for, the file, and a folder to remove if empty.
    bool Cleanup = false;
    unsigned long long WaitHandle = 0;
    std::string CleanupFile;
    std::string CleanupFolder;
};

// Nullopt when the arguments are not one folder (quoted or not), nor the helper's form.
std::optional<UninstallArguments> ParseUninstallCommandLine(std::string_view commandLine);

// The program that an uninstall entry's command starts, as the command spells it: the
// quoted path, or else the text up to the first ".exe" followed by a blank or the end
// (an unquoted path may hold blanks); the whole command when neither fits.
std::string ProgramOfCommand(std::string_view command);

// The helper's command line for program, in the form the parser reads back.
std::string CleanupCommandLine(const std::string& program, unsigned long long waitHandle,
                               const std::string& file, const std::string& folder);

}  // namespace uninstall
