/*
 * Reads Install.log into an InstallDescription, or gives the reason it can't.
 * ReadInstallDescription loads the file under a size limit, ParseInstallDescription makes the
 * problem text optional, and Parse walks the lines in file order. The readers share one
 * LineReader, whose position moves on with every line taken, so lines must be read in turn, even
 * one without effect. The first fault ends the parse and no partial description is returned. File
 * types come last because they are checked against the entries.
 */
#include "install_log.h"

#include <cstdint>
#include <fstream>

#include "base_folder.h"
#include "safe_path.h"

namespace setupkit {
namespace {

constexpr std::string_view kHeaderLine = "Lumaro Setupkit 2.0 - Install.log";
// The escapes are the Windows-1252 bytes of two umlauts. UTF-8 writes each as two bytes, the first
// of them 0xC3, which is what FixedLineProblem looks for.
constexpr std::string_view kKeepLine = "Nicht ver\xE4ndern, nicht l\xF6schen!";
constexpr std::string_view kProgramPrefix = "C:\\PROGRAMME\\";
constexpr char kEndOfData = 0x1A;

// Lines end at CR; one LF right after the CR belongs to the line end, a lone LF is
// text. Nothing after the byte 0x1A is data.
class LineReader {
  public:
    // The views point into the caller's data, which must outlive the reader. With no 0x1A present,
    // find gives npos and the whole text is kept.
    explicit LineReader(std::string_view data) : data_(data.substr(0, data.find(kEndOfData))) {}

    // At the end this keeps returning empty text instead of failing, so a caller that must tell a
    // missing line from an empty one asks AtEnd first. "a" CR CR LF "b" reads as "a", "" and "b".
    std::string_view Next() {
        std::size_t end = data_.find('\r', pos_);
        if (end == std::string_view::npos) {
            end = data_.size();
        }
        std::string_view line = data_.substr(pos_, end - pos_);
        pos_ = end;
        if (pos_ < data_.size()) {
            ++pos_;  // the CR
            if (pos_ < data_.size() && data_[pos_] == '\n') {
                ++pos_;
            }
        }
        return line;
    }

    bool AtEnd() const { return pos_ >= data_.size(); }

  private:
    std::string_view data_;
    std::size_t pos_ = 0;
};

bool StartsWithProgramPrefix(std::string_view line) {
    if (line.size() < kProgramPrefix.size()) {
        return false;
    }
    for (std::size_t i = 0; i < kProgramPrefix.size(); ++i) {
        char c = line[i];
        if (c >= 'a' && c <= 'z') {
            c = static_cast<char>(c - 'a' + 'A');
        }
        if (c != kProgramPrefix[i]) {
            return false;
        }
    }
    return true;
}

int HexDigit(char c) {
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

std::optional<int32_t> ParseDecimal(std::string_view digits, bool negative) {
    if (digits.empty()) {
        return std::nullopt;
    }
    int64_t value = 0;
    for (char c : digits) {
        if (c < '0' || c > '9') {
            return std::nullopt;
        }
        value = value * 10 + (c - '0');
        // Checked at each digit, so the 64-bit value can't overflow however long the text is. The
        // one extra value, 2147483648, is let through for -2147483648; without the sign the check
        // below refuses it.
        if (value > int64_t{INT32_MAX} + 1) {
            return std::nullopt;
        }
    }
    value = negative ? -value : value;
    if (value > INT32_MAX) {
        return std::nullopt;
    }
    return static_cast<int32_t>(value);
}

// Hexadecimal covers the full 32 bits, as the bit pattern of a signed value.
std::optional<int32_t> ParseHex(std::string_view digits) {
    if (digits.empty()) {
        return std::nullopt;
    }
    uint64_t value = 0;
    for (char c : digits) {
        int digit = HexDigit(c);
        if (digit < 0) {
            return std::nullopt;
        }
        // The value before this step is at most UINT32_MAX, so 16 times it still fits 64 bits.
        // "FFFFFFFF" ends as 4294967295 and is returned as -1; "100000000" is refused.
        value = value * 16 + static_cast<uint64_t>(digit);
        if (value > UINT32_MAX) {
            return std::nullopt;
        }
    }
    return static_cast<int32_t>(static_cast<uint32_t>(value));
}

std::size_t HexPrefixLength(std::string_view text) {
    if (text.starts_with("0x") || text.starts_with("0X"))
        return 2;
    if (text.starts_with('$') || text.starts_with('x') || text.starts_with('X'))
        return 1;
    return 0;
}

// A marker is either one of these fixed words or the name of a shortcut; the checks on shortcut
// names apply only to the second kind.
bool IsKeyword(std::string_view marker) {
    return marker == kMarkerPlain || marker == kMarkerUninstaller || marker == kMarkerOpen;
}

std::string Quoted(std::string_view text) {
    return "\"" + std::string(text) + "\"";
}

std::string LineText(std::size_t line) {
    return "Line " + std::to_string(line) + ": ";
}

// A line that is not the fixed text: say why when the cause is a usual editor setting.
std::string FixedLineProblem(std::size_t line, std::string_view text, std::string_view expected) {
    if (line == 1 && text.starts_with("\xEF\xBB\xBF")) {
        return LineText(line) +
               "the file starts with a UTF-8 byte-order mark; save it as Windows-1252 (ANSI).";
    }
    // LineReader takes a lone LF as text, so a file with LF endings arrives here as one long first
    // line holding them.
    if (text.find('\n') != std::string_view::npos) {
        return LineText(line) + "lines end with LF instead of CR LF.";
    }
    if (text.find("\xC3") != std::string_view::npos) {
        return LineText(line) + "the text is UTF-8; save the file as Windows-1252 (ANSI).";
    }
    return LineText(line) + "must read " + Quoted(expected) + ".";
}

std::string DeviceText() {
    return " names a device of the system (CON, PRN, AUX, NUL, COM1 to COM9, LPT1 to LPT9, "
           "CONIN$, CONOUT$), not a file.";
}

// A name that would put a file or a link outside its folder makes the description
// corrupted: nothing has been changed on the machine at that point.
std::optional<std::string> EntryProblem(const InstallEntry& entry, std::size_t fileLine) {
    if (NamesDevice(entry.FileName)) {
        return LineText(fileLine) + "the file name " + Quoted(entry.FileName) + DeviceText();
    }
    // Tested with ".lnk" added, the name ShortcutNameFor will give it. The marker stands one line
    // below the file name, hence fileLine + 1.
    if (!IsKeyword(entry.Marker) && NamesDevice(entry.Marker + ".lnk")) {
        return LineText(fileLine + 1) + "the shortcut name " + Quoted(entry.Marker) + DeviceText();
    }
    if (!StaysInsideFolder(entry.FileName) || entry.FileName.empty()) {
        return LineText(fileLine) + "the file name " + Quoted(entry.FileName) +
               " must be a relative path inside the product folder.";
    }
    if (entry.Marker == kMarkerUninstaller && !IsPlainProgramName(entry.FileName)) {
        return LineText(fileLine) + "the uninstall program " + Quoted(entry.FileName) +
               " must be a plain file name ending in .exe.";
    }
    if (!IsKeyword(entry.Marker) && !StaysInsideFolder(entry.Marker)) {
        return LineText(fileLine + 1) + "the shortcut name " + Quoted(entry.Marker) +
               " must stay inside the product's Start-menu folder.";
    }
    return std::nullopt;
}

// The product folder becomes a folder below the base folder and a key below the
// system's list of installed programs: only a relative name that stays there will do.
std::optional<std::string> ProgramFolderProblem(std::string_view programFolder) {
    if (!programFolder.empty() && StaysInsideFolder(programFolder)) {
        return std::nullopt;
    }
    return LineText(4) + "the program folder " + Quoted(programFolder) +
           " must be a folder name: not empty, no drive, no leading backslash, no \"..\".";
}

// The entries follow line 7. A last marker line without anything after it is
// accepted: most editors end a file right after its last line.
class EntryReader {
  public:
    explicit EntryReader(LineReader& reader) : reader_(reader) {}

    // The number only serves line numbers and messages; the reader's position decides which entry
    // is read, so calls must follow the file's order.
    std::optional<InstallEntry> Next(std::size_t number, std::size_t count, std::string& problem) {
        const std::size_t fileLine = 6 + 2 * number;
        auto fileName = Line(fileLine, "file name", number, count, problem);
        if (!fileName) {
            return std::nullopt;
        }
        auto marker = Line(fileLine + 1, "marker", number, count, problem);
        if (!marker) {
            return std::nullopt;
        }
        InstallEntry entry{std::move(*fileName), std::move(*marker)};
        if (auto entryProblem = EntryProblem(entry, fileLine)) {
            problem = *entryProblem;
            return std::nullopt;
        }
        return entry;
    }

  private:
    // A longer name is refused rather than cut: a cut name is another file, or none.
    std::optional<std::string> Line(std::size_t line, const char* what, std::size_t number,
                                    std::size_t count, std::string& problem) {
        // Asked before reading, because Next would give empty text at the end. An empty last
        // marker needs its own line end: after "a.txt" CR LF it is missing, after "a.txt" CR LF CR
        // LF it is empty.
        if (reader_.AtEnd()) {
            problem = LineText(line) + "missing: the file ends inside entry " +
                      std::to_string(number) + " of " + std::to_string(count) +
                      " (the count on line 7 is too high, or lines are missing).";
            return std::nullopt;
        }
        const std::string_view text = reader_.Next();
        if (text.size() > kMaxEntryText) {
            problem = LineText(line) + "the " + what + " is " + std::to_string(text.size()) +
                      " characters long; at most " + std::to_string(kMaxEntryText) +
                      " are allowed.";
            return std::nullopt;
        }
        return std::string(text);
    }

    LineReader& reader_;
};

// With equal sizes the ending is the whole text, so this compares full names ignoring case.
bool SameName(std::string_view a, std::string_view b) {
    return a.size() == b.size() && EndsWithIgnoringCase(a, b);
}

// A file type opens in an installed program, never in the uninstaller, and claims its
// extension once.
std::optional<std::string> FileTypeProblem(const FileType& type,
                                           const InstallDescription& description) {
    // Holds the types accepted so far; ReadFileTypes adds the new one only after this check.
    // ".PDI" after ".pdi" is a repeat.
    for (const FileType& earlier : description.FileTypes) {
        if (SameName(earlier.Extension, type.Extension)) {
            return "the extension " + Quoted(type.Extension) + " is registered twice.";
        }
    }
    // The match is on the full entry name, with any subfolder, and an entry that fails one
    // condition does not end the search.
    for (const InstallEntry& entry : description.Entries) {
        if (SameName(entry.FileName, type.Program) && entry.Marker != kMarkerUninstaller &&
            EndsWithIgnoringCase(entry.FileName, ".exe")) {
            return std::nullopt;
        }
    }
    return "the program " + Quoted(type.Program) +
           " must be an installed .exe entry (not the uninstall program).";
}

// The lines after the entries: file types; anything else there is passed over, as it
// always was.
bool ReadFileTypes(LineReader& reader, std::size_t line, InstallDescription& description,
                   std::string& problem) {
    // The count goes up in the loop head so that a line passed over is counted too, and a reported
    // number stays that of the file.
    for (; !reader.AtEnd(); ++line) {
        const std::string_view text = reader.Next();
        if (!IsFileTypeLine(text)) {
            continue;
        }
        std::string why;
        auto type = ParseFileTypeLine(text, why);
        if (type && description.FileTypes.size() == kMaxFileTypes) {
            why = "more than " + std::to_string(kMaxFileTypes) + " file types.";
        } else if (type) {
            why = FileTypeProblem(*type, description).value_or("");
        }
        // ParseFileTypeLine gives a reason whenever it gives no type, so an empty why proves that
        // type holds a value and may be dereferenced below.
        if (!why.empty()) {
            problem = LineText(line) + why;
            return false;
        }
        description.FileTypes.push_back(std::move(*type));
    }
    return true;
}

std::optional<std::size_t> EntryCount(std::string_view line, std::string& problem) {
    std::optional<int32_t> count = ParseEntryCount(line);
    if (!count) {
        problem = LineText(7) + "the entry count " + Quoted(line) +
                  " is not a number (spaces may come before the digits, nothing after them).";
        return std::nullopt;
    }
    // Only the low 16 bits count: 65538 is taken as 2 entries, and -1 becomes 65535 before it
    // meets the limit.
    const auto entryCount = static_cast<std::size_t>(static_cast<uint32_t>(*count) & 0xFFFFu);
    if (entryCount > kMaxEntries) {
        // The value as written, not its low 16 bits: "-1" is no count of 65535.
        problem = LineText(7) + "the entry count " + std::to_string(*count) +
                  (*count < 0 ? std::string(" is negative.")
                              : " is above the limit of " + std::to_string(kMaxEntries) + ".");
        return std::nullopt;
    }
    return entryCount;
}

bool ReadHead(LineReader& reader, std::string& problem) {
    if (reader.AtEnd()) {
        problem = "The file is empty.";
        return false;
    }
    const std::string_view header = reader.Next();
    if (header != kHeaderLine) {
        problem = FixedLineProblem(1, header, kHeaderLine);
        return false;
    }
    const std::string_view keep = reader.Next();
    if (keep != kKeepLine) {
        problem = FixedLineProblem(2, keep, kKeepLine);
        return false;
    }
    return true;
}

std::optional<InstallDescription> Parse(std::string_view data, const Registry& registry,
                                        std::string& problem) {
    LineReader reader(data);
    if (!ReadHead(reader, problem)) {
        return std::nullopt;
    }
    InstallDescription description;
    description.ProductName = std::string(reader.Next().substr(0, kMaxProductName));
    std::string_view programLine = reader.Next();
    // "C:\Programme\Tools" becomes "Tools". The prefix must go before the check below, which
    // refuses a name with a drive.
    if (StartsWithProgramPrefix(programLine)) {
        programLine.remove_prefix(kProgramPrefix.size());
    }
    description.ProgramFolder = std::string(programLine);
    if (auto folderProblem = ProgramFolderProblem(description.ProgramFolder)) {
        problem = *folderProblem;
        return std::nullopt;
    }

    BaseFolderChoice base = ResolveBaseFolder(registry);
    auto destination = FolderBelow(base.BaseFolder, description.ProgramFolder);
    // ProgramFolderProblem has already refused empty names and names that leave the folder, so
    // FolderBelow can fail here only for length, and the message says just that. Without the
    // earlier check the message could be wrong.
    if (!destination) {
        problem = LineText(4) + "the program folder " + Quoted(description.ProgramFolder) +
                  " makes the destination folder longer than " + std::to_string(kMaxFolderText) +
                  " characters.";
        return std::nullopt;
    }
    description.DefaultDestination = std::move(*destination);
    description.PerUserMode = base.PerUserMode;

    description.MenuFolder = std::string(reader.Next());
    if (!StaysInsideFolder(description.MenuFolder)) {
        problem = LineText(5) + "the Start-menu folder " + Quoted(description.MenuFolder) +
                  " must stay inside the Programs folder.";
        return std::nullopt;
    }
    reader.Next();  // line 6 has no effect
    const auto count = EntryCount(reader.Next(), problem);
    if (!count) {
        return std::nullopt;
    }
    EntryReader entries(reader);
    for (std::size_t k = 1; k <= *count; ++k) {
        auto entry = entries.Next(k, *count, problem);
        if (!entry) {
            return std::nullopt;
        }
        description.Entries.push_back(std::move(*entry));
    }
    if (!ReadFileTypes(reader, 8 + 2 * *count, description, problem)) {
        return std::nullopt;
    }
    return description;
}

}  // namespace

// An empty result means no shortcut. The uninstaller gets one only in per-user mode; a marker that
// is no keyword names its own, so "Editor" gives "Editor.lnk".
std::string ShortcutNameFor(const InstallEntry& entry, bool perUserMode) {
    if (entry.Marker == kMarkerPlain || entry.Marker == kMarkerOpen) {
        return {};
    }
    if (entry.Marker == kMarkerUninstaller) {
        return perUserMode ? "Uninstall.lnk" : std::string();
    }
    return entry.Marker + ".lnk";
}

// The first .exe entry with a shortcut of its own, in file order, or null. The pointer leads into
// description.Entries and must not be used after that vector changes or is destroyed.
const InstallEntry* MainProgramEntry(const InstallDescription& description) {
    for (const InstallEntry& entry : description.Entries) {
        if (EndsWithIgnoringCase(entry.FileName, ".exe") && entry.Marker != kMarkerUninstaller &&
            !ShortcutNameFor(entry, false).empty()) {
            return &entry;
        }
    }
    return nullptr;
}

// "  12" gives 12, "$10" and "0x10" give 16, "-5" gives -5. "12 " is refused, and so is "-0x10",
// as only decimal digits may follow a sign. Only spaces are skipped in front, not tabs.
std::optional<int32_t> ParseEntryCount(std::string_view line) {
    std::size_t spaces = line.find_first_not_of(' ');
    if (spaces == std::string_view::npos) {
        return std::nullopt;
    }
    std::string_view text = line.substr(spaces);
    if (text.front() == '+' || text.front() == '-') {
        return ParseDecimal(text.substr(1), text.front() == '-');
    }
    if (std::size_t prefix = HexPrefixLength(text)) {
        return ParseHex(text.substr(prefix));
    }
    return ParseDecimal(text, false);
}

// Joined without adding a separator, so base must bring its own at the end. The length limit
// applies to the joined text, base included.
std::optional<std::string> FolderBelow(const std::string& base, std::string_view programFolder) {
    std::string folder = base + std::string(programFolder);
    if (folder.size() > kMaxFolderText || !folder.starts_with(base) || programFolder.empty() ||
        !StaysInsideFolder(folder.substr(base.size()))) {
        return std::nullopt;
    }
    return folder;
}

// More than four characters, so ".exe" with no name before it is refused. Either slash is refused
// too, so the program lies directly in its folder.
bool IsPlainProgramName(std::string_view fileName) {
    return fileName.size() > 4 && StaysInsideFolder(fileName) &&
           fileName.find_first_of("\\/") == std::string_view::npos &&
           EndsWithIgnoringCase(fileName, ".exe");
}

// The description holds copies, so data may go once this returns. On success a given problem is
// set to empty text, since Parse writes a reason only when it fails.
std::optional<InstallDescription> ParseInstallDescription(std::string_view data,
                                                          const Registry& registry,
                                                          std::string* problem) {
    std::string found;
    auto description = Parse(data, registry, found);
    if (problem) {
        *problem = std::move(found);
    }
    return description;
}

std::optional<InstallDescription> ReadInstallDescription(const std::string& installerFolder,
                                                         const Registry& registry,
                                                         std::string* problem) {
    const std::string path = installerFolder + "Install.log";
    // Binary mode keeps the CR bytes at which LineReader splits lines; text mode on Windows would
    // turn CR LF into a lone LF.
    std::ifstream file(path, std::ios::binary);
    if (!file) {
        if (problem) {
            *problem = "The file " + path + " is missing or can not be opened.";
        }
        return std::nullopt;
    }
    // One byte more than the limit tells an oversized file from one of the limit's size.
    std::string data(kMaxInstallLogSize + 1, '\0');
    file.read(data.data(), static_cast<std::streamsize>(data.size()));
    // A file shorter than the buffer ends the read early and sets the fail bit, which is normal
    // here, so only bad() counts as an error; gcount() tells how much arrived.
    if (file.bad() || static_cast<std::size_t>(file.gcount()) > kMaxInstallLogSize) {
        if (problem) {
            *problem = "The file " + path + " can not be read or is larger than 1 MiB.";
        }
        return std::nullopt;
    }
    data.resize(static_cast<std::size_t>(file.gcount()));
    return ParseInstallDescription(data, registry, problem);
}

}  // namespace setupkit
