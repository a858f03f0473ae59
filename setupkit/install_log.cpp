#include "install_log.h"

#include <cstdint>
#include <fstream>

#include "base_folder.h"
#include "safe_path.h"

namespace setupkit {
namespace {

constexpr std::string_view kHeaderLine = "Lumaro Setupkit 2.0 - Install.log";
constexpr std::string_view kKeepLine = "Nicht ver\xE4ndern, nicht l\xF6schen!";
constexpr std::string_view kProgramPrefix = "C:\\PROGRAMME\\";
constexpr char kEndOfData = 0x1A;

// Lines end at CR; one LF right after the CR belongs to the line end, a lone LF is
// text. Nothing after the byte 0x1A is data.
class LineReader {
  public:
    explicit LineReader(std::string_view data) : data_(data.substr(0, data.find(kEndOfData))) {}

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

bool IsKeyword(std::string_view marker) {
    return marker == kMarkerPlain || marker == kMarkerUninstaller || marker == kMarkerOpen;
}

// A name that would put a file or a link outside its folder makes the description
// corrupted: nothing has been changed on the machine at that point.
bool EntryStaysInside(const InstallEntry& entry) {
    return StaysInsideFolder(entry.FileName) &&
           (IsKeyword(entry.Marker) || StaysInsideFolder(entry.Marker));
}

// Entry lines are read while data is left; the last marker line must not be the
// last line of the data.
std::optional<std::string> ReadEntryLine(LineReader& reader) {
    std::string_view line = reader.Next();
    if (reader.AtEnd()) {
        return std::nullopt;
    }
    return std::string(line.substr(0, kMaxEntryText));
}

bool ReadEntries(LineReader& reader, std::size_t count, std::vector<InstallEntry>& entries) {
    bool ok = true;
    // Every entry is read even after a failure, as a failure anywhere fails the whole.
    for (std::size_t k = 0; k < count; ++k) {
        auto fileName = ReadEntryLine(reader);
        auto marker = ReadEntryLine(reader);
        if (!fileName || !marker) {
            ok = false;
            continue;
        }
        InstallEntry entry{std::move(*fileName), std::move(*marker)};
        ok = ok && EntryStaysInside(entry);
        entries.push_back(std::move(entry));
    }
    return ok;
}

}  // namespace

std::string ShortcutNameFor(const InstallEntry& entry, bool perUserMode) {
    if (entry.Marker == kMarkerPlain || entry.Marker == kMarkerOpen) {
        return {};
    }
    if (entry.Marker == kMarkerUninstaller) {
        return perUserMode ? "Uninstall.lnk" : std::string();
    }
    return entry.Marker + ".lnk";
}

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

std::optional<InstallDescription> ParseInstallDescription(std::string_view data,
                                                          const Registry& registry) {
    LineReader reader(data);
    if (reader.Next() != kHeaderLine || reader.Next() != kKeepLine) {
        return std::nullopt;
    }
    InstallDescription description;
    description.ProductName = std::string(reader.Next().substr(0, kMaxProductName));
    std::string_view programLine = reader.Next();
    if (StartsWithProgramPrefix(programLine)) {
        programLine.remove_prefix(kProgramPrefix.size());
    }
    description.ProgramFolder = std::string(programLine);

    BaseFolderChoice base = ResolveBaseFolder(registry);
    description.DefaultDestination =
        (base.BaseFolder + description.ProgramFolder).substr(0, kMaxFolderText);
    description.PerUserMode = base.PerUserMode;

    description.MenuFolder = std::string(reader.Next());
    reader.Next();  // line 6 has no effect
    std::optional<int32_t> count = ParseEntryCount(reader.Next());
    if (!count) {
        return std::nullopt;
    }
    const auto entryCount = static_cast<std::size_t>(static_cast<uint32_t>(*count) & 0xFFFFu);
    if (entryCount > kMaxEntries || !StaysInsideFolder(description.MenuFolder)) {
        return std::nullopt;
    }
    if (!ReadEntries(reader, entryCount, description.Entries)) {
        return std::nullopt;
    }
    return description;
}

std::optional<InstallDescription> ReadInstallDescription(const std::string& installerFolder,
                                                         const Registry& registry) {
    std::ifstream file(installerFolder + "Install.log", std::ios::binary);
    if (!file) {
        return std::nullopt;
    }
    // One byte more than the limit tells an oversized file from one of the limit's size.
    std::string data(kMaxInstallLogSize + 1, '\0');
    file.read(data.data(), static_cast<std::streamsize>(data.size()));
    if (file.bad() || static_cast<std::size_t>(file.gcount()) > kMaxInstallLogSize) {
        return std::nullopt;
    }
    data.resize(static_cast<std::size_t>(file.gcount()));
    return ParseInstallDescription(data, registry);
}

}  // namespace setupkit
