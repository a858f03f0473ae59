#pragma once
// Install.log: the description of what the setup program installs. Read once at
// start-up; kept free of window-system calls so that it is tested natively.

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "file_type.h"
#include "registry.h"

namespace setupkit {

inline constexpr std::size_t kMaxEntries = 200;
inline constexpr std::size_t kMaxEntryText = 99;     // FileName and Marker
inline constexpr std::size_t kMaxProductName = 215;  // fits the 255-character welcome line
inline constexpr std::size_t kMaxFolderText = 255;   // what a folder field holds
inline constexpr std::size_t kMaxInstallLogSize = 1u << 20;

inline constexpr std::string_view kMarkerPlain = "NEIN!";
inline constexpr std::string_view kMarkerUninstaller = "DEINST!";
inline constexpr std::string_view kMarkerOpen = "EXEC!";

struct InstallEntry {
    std::string FileName;  // relative to the source and destination folders
    std::string Marker;    // a keyword above, or the name of the entry's Start-menu shortcut
};

struct InstallDescription {
    std::string ProductName;
    std::string ProgramFolder;
    std::string DefaultDestination;
    std::string MenuFolder;
    std::vector<InstallEntry> Entries;
    std::vector<FileType> FileTypes;  // from the optional lines after the entries
    bool PerUserMode = false;
};

// Parses the bytes of an Install.log; BaseFolder resolution runs once, after line 4.
// Every failure gives nullopt and, when problem is given, one line for the packager
// saying which line is wrong and why. Registry errors propagate as SetupError.
std::optional<InstallDescription> ParseInstallDescription(std::string_view data,
                                                          const Registry& registry,
                                                          std::string* problem = nullptr);

// Reads installerFolder + "Install.log" (the folder ends with its separator).
std::optional<InstallDescription> ReadInstallDescription(const std::string& installerFolder,
                                                         const Registry& registry,
                                                         std::string* problem = nullptr);

// base + programFolder, the default or browsed destination: nullopt when it would not fit
// a folder field (cutting it could end in "\..") or would not lie inside base.
std::optional<std::string> FolderBelow(const std::string& base, std::string_view programFolder);

// The uninstaller must land as one plain program file, in the Windows folder too.
bool IsPlainProgramName(std::string_view fileName);

// The link file of an entry, relative to the product's menu folder; empty when the
// entry gets none. "EXEC!" entries get none: a link named after the keyword helps nobody.
std::string ShortcutNameFor(const InstallEntry& entry, bool perUserMode);

// The product's program: the first entry with a Start-menu link of its own whose file is a
// program (".exe"); null when there is none. Its version resource and icon describe the
// product in the list of installed programs.
const InstallEntry* MainProgramEntry(const InstallDescription& description);

// Line 7: optional leading spaces, then [+-]decimal or $/x/X/0x/0X hexadecimal, nothing
// after the digits; the value as a signed 32-bit integer, nullopt on a syntax error.
std::optional<int32_t> ParseEntryCount(std::string_view line);

}  // namespace setupkit
