#pragma once
// A file type an install registers: files of its extension open in one of the installed
// programs. Declared by optional lines after the entries of Install.log, which files
// written before them never hold, so every such file installs as it always did:
//   FILETYPE!|.pdi|Pictavia.Project|Pictavia project|pictavia.exe
// (extension, programmatic name, the shell's description, the entry that opens them).

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace setupkit {

inline constexpr std::string_view kFileTypeKeyword = "FILETYPE!";
inline constexpr std::size_t kMaxFileTypes = 16;

struct FileType {
    std::string Extension;    // ".pdi"
    std::string ProgId;       // the key below Software\Classes that describes the type
    std::string Description;  // what the shell calls such files
    std::string Program;      // an installed .exe entry, started with the file's path
    bool operator==(const FileType&) const = default;
};

// "." and 1 to 15 letters, digits, "_" or "-".
bool IsFileExtension(std::string_view text);

// 1 to 39 letters, digits and single dots inside, starting with a letter: a plain key
// name that never looks like an extension.
bool IsProgId(std::string_view text);

bool IsFileTypeLine(std::string_view line);

// Nullopt, with the reason in problem, for a line that is not
// "FILETYPE!|extension|ProgID|description|program" with each field as above (the
// description 1 to 99 characters, no control character or "|").
std::optional<FileType> ParseFileTypeLine(std::string_view line, std::string& problem);

}  // namespace setupkit
