/*
 * Turns one line of text into a checked FileType. ParseFileTypeLine splits the line at its bars,
 * copies the four values out and checks them in written order, so the first bad field gives the
 * reason. The program name is only copied here; FileTypeProblem in install_log.cpp compares it
 * with the install's entries.
 */
#include "file_type.h"

#include <vector>

namespace setupkit {
namespace {

constexpr std::size_t kMaxExtension = 16;
constexpr std::size_t kMaxProgId = 39;
constexpr std::size_t kMaxDescription = 99;

bool IsAsciiLetter(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

bool IsAsciiLetterOrDigit(char c) {
    return IsAsciiLetter(c) || (c >= '0' && c <= '9');
}

bool IsDescription(std::string_view text) {
    if (text.empty() || text.size() > kMaxDescription) {
        return false;
    }
    for (char c : text) {
        // Without the cast a Windows-1252 letter such as 0xE4 would be negative where char is
        // signed, and be refused as a control character.
        if (static_cast<unsigned char>(c) < 0x20 || c == '|') {
            return false;
        }
    }
    return true;
}

// Empty fields are kept, so n bars give n + 1 fields: "a||b" gives "a", "" and "b". The views
// point into the caller's line.
std::vector<std::string_view> Fields(std::string_view line) {
    std::vector<std::string_view> fields;
    for (;;) {
        const std::size_t bar = line.find('|');
        fields.push_back(line.substr(0, bar));
        if (bar == std::string_view::npos) {
            return fields;
        }
        line.remove_prefix(bar + 1);
    }
}

}  // namespace

bool IsFileExtension(std::string_view text) {
    if (text.size() < 2 || text.size() > kMaxExtension || text.front() != '.') {
        return false;
    }
    for (char c : text.substr(1)) {
        if (!IsAsciiLetterOrDigit(c) && c != '_' && c != '-') {
            return false;
        }
    }
    return true;
}

bool IsProgId(std::string_view text) {
    if (text.empty() || text.size() > kMaxProgId || !IsAsciiLetter(text.front()) ||
        text.back() == '.' || text.find("..") != std::string_view::npos) {
        return false;
    }
    for (char c : text) {
        if (!IsAsciiLetterOrDigit(c) && c != '.') {
            return false;
        }
    }
    return true;
}

// Only the start is compared, so "FILETYPE!x|..." counts as a file type line and is then refused
// by ParseFileTypeLine.
bool IsFileTypeLine(std::string_view line) {
    return line.starts_with(kFileTypeKeyword);
}

std::optional<FileType> ParseFileTypeLine(std::string_view line, std::string& problem) {
    const std::vector<std::string_view> fields = Fields(line);
    // Exactly four bars: one inside the description makes a sixth field and fails here.
    if (fields.size() != 5 || fields[0] != kFileTypeKeyword) {
        problem = "a file type is written FILETYPE!|.ext|ProgID|description|program.exe.";
        return std::nullopt;
    }
    FileType type{std::string(fields[1]), std::string(fields[2]), std::string(fields[3]),
                  std::string(fields[4])};
    if (!IsFileExtension(type.Extension)) {
        problem = "the extension \"" + type.Extension +
                  "\" must be a dot and 1 to 15 letters, digits, \"_\" or \"-\".";
    } else if (!IsProgId(type.ProgId)) {
        problem = "the name \"" + type.ProgId +
                  "\" must be 1 to 39 letters, digits and dots, starting with a letter.";
    } else if (!IsDescription(type.Description)) {
        problem =
            "the description must be 1 to 99 characters, none of them a control "
            "character.";
    } else {
        return type;
    }
    return std::nullopt;
}

}  // namespace setupkit
