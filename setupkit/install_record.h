#pragma once
// The install record, Uninstall.dat in the installation folder: what one install run
// made, so that the uninstaller removes exactly that and nothing else. Written by the
// setup program, read by the uninstaller; portable so that it is tested and fuzzed natively.
//
// Text in the ANSI code page, one item per line, CR LF line ends, fields split by TAB:
//   Lumaro Setupkit 2.0 - Uninstall.dat
//   Product <TAB> product name
//   Folder  <TAB> installation folder, absolute, ending with a backslash
//   Key     <TAB> name below ...\CurrentVersion\Uninstall (machine-wide installs only)
//   Menu    <TAB> the product's Start-menu folder, absolute, ending with a backslash
//   Dir     <TAB> a folder the run made, relative to Folder (in the order made)
//   File    <TAB> size <TAB> FNV-1a 64 in 16 hex digits <TAB> path relative to Folder
//   Link    <TAB> size <TAB> FNV-1a 64 in 16 hex digits <TAB> link name relative to Menu
//   Type    <TAB> HKLM or HKCU <TAB> extension <TAB> ProgID   (a file type registered
//           below that root's Software\Classes)
// Product and Folder come first and once; the rest in any order, Key and Menu at most once.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace setupkit {

inline constexpr std::string_view kInstallRecordName = "Uninstall.dat";
inline constexpr std::size_t kMaxInstallRecordSize = 1u << 20;
inline constexpr std::size_t kMaxRecordedItems = 4096;

struct RecordedFile {
    std::string Name;
    uint64_t Size = 0;
    uint64_t Hash = 0;
    bool operator==(const RecordedFile&) const = default;
};

struct RecordedFileType {
    bool MachineWide = false;  // HKEY_LOCAL_MACHINE, else HKEY_CURRENT_USER
    std::string Extension;
    std::string ProgId;
    bool operator==(const RecordedFileType&) const = default;
};

struct InstallRecord {
    std::string ProductName;
    std::string Folder;
    std::string UninstallKey;
    std::string MenuFolder;
    std::vector<std::string> Folders;
    std::vector<RecordedFile> Files;
    std::vector<RecordedFile> Links;
    std::vector<RecordedFileType> FileTypes;
    bool operator==(const InstallRecord&) const = default;
};

// FNV-1a, 64 bits, fed in pieces: enough to tell a file changed since the install.
class ContentHash {
  public:
    void Add(std::string_view bytes);
    uint64_t Value() const { return value_; }

  private:
    uint64_t value_ = 0xCBF29CE484222325ull;
};

// The installed files' size in KiB, rounded up, as the list of installed programs shows it:
// at most 0xFFFFFFFF.
uint32_t InstalledSizeKiB(const InstallRecord& record);

std::string FormatInstallRecord(const InstallRecord& record);

// Nullopt for anything but a well-formed record whose every path stays where it
// belongs; problem then names the line and the cause.
std::optional<InstallRecord> ParseInstallRecord(std::string_view data, std::string* problem);

// An absolute folder path: drive letter, colon and backslash (or a \\server\share
// path), ending with a backslash, no "." or ".." component, no control characters.
bool IsAbsoluteFolder(std::string_view path);

}  // namespace setupkit
