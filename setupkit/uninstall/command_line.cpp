/*
 * Turns the uninstaller's raw command line into arguments and builds the line for its cleanup
 * mode. After the program path, ParseUninstallCommandLine accepts nothing at all, the cleanup
 * switch with a number and two quoted texts, or a single folder. The Take functions cut their part
 * off the front of the same view, so the order of the calls is the order of the arguments.
 * CleanupCommandLine writes the form that ParseCleanup reads, so the two must change together.
 */
#include "command_line.h"

#include "safe_path.h"

namespace uninstall {
namespace {

constexpr std::string_view kCleanupSwitch = "/cleanup";

bool IsBlank(char c) {
    return c == ' ' || c == '\t';
}

std::string_view TrimBlanks(std::string_view text) {
    while (!text.empty() && IsBlank(text.front())) {
        text.remove_prefix(1);
    }
    while (!text.empty() && IsBlank(text.back())) {
        text.remove_suffix(1);
    }
    return text;
}

// The program's own path comes first, quoted or up to the first blank.
std::string_view SkipProgram(std::string_view line) {
    if (!line.empty() && line.front() == '"') {
        const std::size_t close = line.find('"', 1);
        // An unclosed quote takes up the whole line, which leaves no arguments.
        return close == std::string_view::npos ? std::string_view() : line.substr(close + 1);
    }
    std::size_t end = 0;
    while (end < line.size() && !IsBlank(line[end])) {
        ++end;
    }
    return line.substr(end);
}

// One double-quoted text without quotes inside; a backslash before the closing quote
// is part of the text. The rest of the line after it is returned in rest.
std::optional<std::string> TakeQuoted(std::string_view& rest) {
    rest = TrimBlanks(rest);
    if (rest.empty() || rest.front() != '"') {
        return std::nullopt;
    }
    const std::size_t close = rest.find('"', 1);
    if (close == std::string_view::npos) {
        return std::nullopt;
    }
    std::string text(rest.substr(1, close - 1));
    rest.remove_prefix(close + 1);
    // The closing quote must be followed by a blank or the end, so "a"b is refused. By then rest
    // has already moved on, so a caller must not go on parsing after nullopt.
    if (!rest.empty() && !IsBlank(rest.front())) {
        return std::nullopt;
    }
    return text;
}

std::optional<unsigned long long> TakeNumber(std::string_view& rest) {
    rest = TrimBlanks(rest);
    std::size_t end = 0;
    unsigned long long value = 0;
    // Nineteen digits reach at most 9999999999999999999, which fits in 64 bits, so value cannot
    // overflow. A twentieth digit stays in rest and fails the blank check below.
    while (end < rest.size() && rest[end] >= '0' && rest[end] <= '9' && end < 19) {
        value = value * 10 + static_cast<unsigned long long>(rest[end] - '0');
        ++end;
    }
    if (end == 0 || (end < rest.size() && !IsBlank(rest[end]))) {
        return std::nullopt;
    }
    rest.remove_prefix(end);
    return value;
}

std::optional<UninstallArguments> ParseCleanup(std::string_view rest) {
    UninstallArguments arguments;
    arguments.Cleanup = true;
    const auto handle = TakeNumber(rest);
    // Each part is taken only if the one before it succeeded, so testing folder covers all three.
    // The file must not be empty, but the folder may be.
    auto file = handle ? TakeQuoted(rest) : std::nullopt;
    auto folder = file ? TakeQuoted(rest) : std::nullopt;
    if (!folder || !TrimBlanks(rest).empty() || file->empty()) {
        return std::nullopt;
    }
    arguments.WaitHandle = *handle;
    arguments.CleanupFile = std::move(*file);
    arguments.CleanupFolder = std::move(*folder);
    return arguments;
}

std::string WithBackslash(std::string folder) {
    // An empty folder stays empty; a lone backslash would mean the root of the current drive.
    if (!folder.empty() && folder.back() != '\\') {
        folder += '\\';
    }
    return folder;
}

}  // namespace

std::optional<UninstallArguments> ParseUninstallCommandLine(std::string_view commandLine) {
    std::string_view rest = TrimBlanks(SkipProgram(commandLine));
    if (rest.empty()) {
        // No arguments is a valid call and gives the defaults, unlike an explicitly empty folder
        // "", which is refused below.
        return UninstallArguments{};
    }
    if (rest.starts_with(kCleanupSwitch)) {
        return ParseCleanup(rest.substr(kCleanupSwitch.size()));
    }
    UninstallArguments arguments;
    if (rest.front() == '"') {
        auto folder = TakeQuoted(rest);
        if (!folder || !TrimBlanks(rest).empty()) {
            return std::nullopt;
        }
        arguments.Folder = std::move(*folder);
    } else {
        // Unquoted: the whole rest, for a folder without blanks typed by hand.
        if (rest.find('"') != std::string_view::npos) {
            return std::nullopt;
        }
        arguments.Folder = std::string(rest);
    }
    if (arguments.Folder.empty()) {
        return std::nullopt;
    }
    arguments.Folder = WithBackslash(std::move(arguments.Folder));
    return arguments;
}

std::string ProgramOfCommand(std::string_view command) {
    command = TrimBlanks(command);
    if (command.starts_with('"')) {
        const std::size_t close = command.find('"', 1);
        // Without a closing quote, close is npos and everything after the opening quote is taken.
        return std::string(command.substr(1, close == std::string_view::npos ? close : close - 1));
    }
    for (std::size_t end = 4; end <= command.size(); ++end) {
        if (setupkit::EndsWithIgnoringCase(command.substr(0, end), ".exe") &&
            (end == command.size() || IsBlank(command[end]))) {
            return std::string(command.substr(0, end));
        }
    }
    return std::string(command);
}

std::string CleanupCommandLine(const std::string& program, unsigned long long waitHandle,
                               const std::string& file, const std::string& folder) {
    // A folder ending in a backslash puts \" at the end of the line, which TakeQuoted reads back
    // unchanged because it knows no escapes. For the same reason neither path may contain a quote.
    return "\"" + program + "\" " + std::string(kCleanupSwitch) + " " + std::to_string(waitHandle) +
           " \"" + file + "\" \"" + folder + "\"";
}

}  // namespace uninstall
