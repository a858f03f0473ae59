/*
 * Turns an InstallRecord into the text of Uninstall.dat and back again. Writing is one pass that
 * puts header, product and folder first and the optional items after them. Reading cuts the text
 * at CR LF, compares the first line itself and gives later lines to RecordParser, which goes by
 * line number for the head and by tag for the items. The first bad line ends the reading, so a
 * caller gets a complete record or nullopt. Both directions share the header, field order and
 * number forms: a change on one side needs the same on the other.
 */
#include "install_record.h"

#include <algorithm>
#include <array>

#include "file_type.h"
#include "safe_path.h"

namespace setupkit {
namespace {

constexpr std::string_view kRecordHeader = "Lumaro Setupkit 2.0 - Uninstall.dat";

std::string Hex16(uint64_t value) {
    static constexpr char kDigits[] = "0123456789ABCDEF";
    std::string text(16, '0');
    // Filled from the right, lowest four bits first, so leading zeros stay: 0x1F gives
    // "000000000000001F", the fixed width that ParseHex16 insists on.
    for (int i = 15; i >= 0; --i, value >>= 4) {
        text[static_cast<std::size_t>(i)] = kDigits[value & 0xF];
    }
    return text;
}

// Nothing is escaped, so a value must hold no CR LF, and a tab only where the reader expects a
// field to end.
void AddLine(std::string& out, std::string_view tag, std::string_view value) {
    out.append(tag).append("\t").append(value).append("\r\n");
}

void AddFileLine(std::string& out, std::string_view tag, const RecordedFile& file) {
    AddLine(out, tag, std::to_string(file.Size) + "\t" + Hex16(file.Hash) + "\t" + file.Name);
}

bool HasControlCharacter(std::string_view text) {
    for (char c : text) {
        // Without the cast, a signed char would make ANSI letters from 0x80 up negative and count
        // them as control characters.
        if (static_cast<unsigned char>(c) < 0x20) {
            return true;
        }
    }
    return false;
}

std::optional<uint64_t> ParseDecimal(std::string_view digits) {
    // Nineteen digits reach at most 9999999999999999999, which is below 2^64, so the loop needs no
    // overflow check; twenty digits could exceed it.
    if (digits.empty() || digits.size() > 19) {
        return std::nullopt;
    }
    uint64_t value = 0;
    for (char c : digits) {
        if (c < '0' || c > '9') {
            return std::nullopt;
        }
        value = value * 10 + static_cast<uint64_t>(c - '0');
    }
    return value;
}

std::optional<uint64_t> ParseHex16(std::string_view digits) {
    if (digits.size() != 16) {
        return std::nullopt;
    }
    uint64_t value = 0;
    for (char c : digits) {
        // Stays -1 for any other character, lower-case a to f included, since Hex16 writes
        // capitals only.
        int digit = -1;
        if (c >= '0' && c <= '9')
            digit = c - '0';
        else if (c >= 'A' && c <= 'F')
            digit = c - 'A' + 10;
        if (digit < 0) {
            return std::nullopt;
        }
        value = value << 4 | static_cast<uint64_t>(digit);
    }
    return value;
}

// A relative name that stays inside its folder and names something.
bool IsInsideName(std::string_view name) {
    return !name.empty() && StaysInsideFolder(name);
}

bool EndsWithLink(std::string_view name) {
    // The length test refuses a bare ".lnk", which has no name in front; "a.lnk" passes.
    return name.size() > 4 && EndsWithIgnoringCase(name, ".lnk");
}

// "a TAB b TAB c", the last field taking any further tabs (a name may hold none anyway).
std::optional<std::array<std::string_view, 3>> ThreeFields(std::string_view value) {
    const std::size_t first = value.find('\t');
    // A missing first tab is passed on as npos, so one test covers both. For "5 TAB AB TAB x"
    // first is 1 and second is 4, and the middle field is 4 - 1 - 1 = 2 characters long.
    const std::size_t second =
        first == std::string_view::npos ? first : value.find('\t', first + 1);
    if (second == std::string_view::npos) {
        return std::nullopt;
    }
    return std::array{value.substr(0, first), value.substr(first + 1, second - first - 1),
                      value.substr(second + 1)};
}

// "size TAB hash TAB name".
std::optional<RecordedFile> ParseFileValue(std::string_view value) {
    const auto fields = ThreeFields(value);
    if (!fields) {
        return std::nullopt;
    }
    const auto size = ParseDecimal((*fields)[0]);
    const auto hash = ParseHex16((*fields)[1]);
    const std::string_view name = (*fields)[2];
    if (!size || !hash || !IsInsideName(name)) {
        return std::nullopt;
    }
    return RecordedFile{std::string(name), *size, *hash};
}

// "HKLM|HKCU TAB extension TAB ProgID".
std::optional<RecordedFileType> ParseFileTypeValue(std::string_view value) {
    const auto fields = ThreeFields(value);
    if (!fields) {
        return std::nullopt;
    }
    const std::string_view root = (*fields)[0];
    // MachineWide is merely false for a root other than HKLM, so the test below must still demand
    // HKCU by name.
    RecordedFileType type{root == "HKLM", std::string((*fields)[1]), std::string((*fields)[2])};
    if ((root != "HKLM" && root != "HKCU") || !IsFileExtension(type.Extension) ||
        !IsProgId(type.ProgId)) {
        return std::nullopt;
    }
    return type;
}

// Checks the lines after the header and fills the caller's record as it goes. A refused line
// leaves the earlier ones in the record, so the caller must drop it after a failure. The record
// must outlive the parser, which keeps only a reference.
class RecordParser {
  public:
    explicit RecordParser(InstallRecord& record) : record_(record) {}

    // An empty result means the line was taken; otherwise it says what is wrong with it.
    std::string Take(std::size_t number, std::string_view line) {
        const std::size_t tab = line.find('\t');
        if (tab == std::string_view::npos) {
            return "no field separator";
        }
        const std::string_view tag = line.substr(0, tab);
        const std::string_view value = line.substr(tab + 1);
        if (number == 2 || number == 3) {
            return TakeHead(number, tag, value);
        }
        return TakeItem(tag, value);
    }

  private:
    std::string TakeHead(std::size_t number, std::string_view tag, std::string_view value) {
        if (number == 2) {
            if (tag != "Product" || HasControlCharacter(value)) {
                return "the product name must come here";
            }
            record_.ProductName = value;
            return {};
        }
        if (tag != "Folder" || !IsAbsoluteFolder(value)) {
            return "the installation folder must come here, absolute and ending with a backslash";
        }
        record_.Folder = value;
        return {};
    }

    std::string TakeItem(std::string_view tag, std::string_view value) {
        // Counts before looking at the tag: with the limit of 4096, item 4097 is refused. Product
        // and Folder are not counted.
        if (++items_ > kMaxRecordedItems) {
            return "more than " + std::to_string(kMaxRecordedItems) + " items";
        }
        if (tag == "Key") {
            // A non-empty field stands for "already seen", which works because IsInsideName
            // refuses an empty value; Menu relies on IsAbsoluteFolder in the same way.
            if (!record_.UninstallKey.empty() || !IsInsideName(value)) {
                return "a second key or a key name that leaves the list of installed programs";
            }
            record_.UninstallKey = value;
        } else if (tag == "Menu") {
            if (!record_.MenuFolder.empty() || !IsAbsoluteFolder(value)) {
                return "a second menu folder or one that is not absolute";
            }
            record_.MenuFolder = value;
        } else if (tag == "Dir") {
            if (!IsInsideName(value)) {
                return "a folder that leaves the installation folder";
            }
            record_.Folders.emplace_back(value);
        } else if (tag == "File" || tag == "Link") {
            return TakeFile(tag, value);
        } else if (tag == "Type") {
            auto type = ParseFileTypeValue(value);
            if (!type) {
                return "HKLM or HKCU, an extension and a ProgID expected";
            }
            record_.FileTypes.push_back(std::move(*type));
        } else {
            return "unknown item \"" + std::string(tag) + "\"";
        }
        return {};
    }

    std::string TakeFile(std::string_view tag, std::string_view value) {
        auto file = ParseFileValue(value);
        if (!file) {
            return "size, hash and a name inside its folder expected";
        }
        if (tag == "Link") {
            if (!EndsWithLink(file->Name)) {
                return "a link must end in .lnk";
            }
            record_.Links.push_back(std::move(*file));
        } else {
            record_.Files.push_back(std::move(*file));
        }
        return {};
    }

    InstallRecord& record_;
    std::size_t items_ = 0;
};

}  // namespace

void ContentHash::Add(std::string_view bytes) {
    for (char c : bytes) {
        // XOR before multiply is what makes this FNV-1a. The product wraps modulo 2^64 and the
        // state carries over between calls, so the size of the pieces does not alter the result.
        // The cast keeps bytes from 0x80 up from being sign-extended into the upper bits.
        value_ ^= static_cast<unsigned char>(c);
        value_ *= 0x100000001B3ull;
    }
}

bool IsAbsoluteFolder(std::string_view path) {
    if (path.size() < 3 || path.back() != '\\' || HasControlCharacter(path)) {
        return false;
    }
    std::string_view rest;
    // Setting bit 0x20 folds capitals to small letters ('C' 0x43 becomes 'c' 0x63), and only
    // letters land between a and z.
    const char drive = static_cast<char>(path[0] | 0x20);
    if (drive >= 'a' && drive <= 'z' && path[1] == ':' && path[2] == '\\') {
        rest = path.substr(3);
    } else if (path.starts_with("\\\\")) {
        rest = path.substr(2);
        if (rest.empty() || rest.front() == '\\') {
            return false;
        }
    } else {
        return false;
    }
    return StaysInsideFolder(rest);
}

uint32_t InstalledSizeKiB(const InstallRecord& record) {
    uint64_t bytes = 0;  // each file counted as at most 2^50 bytes: no sum of them overflows
    for (const RecordedFile& file : record.Files) {
        bytes += std::min<uint64_t>(file.Size, uint64_t{1} << 50);
    }
    // Adding 1023 rounds up: 1024 bytes give 1 and 1025 give 2. The cap comes before the cast,
    // which would otherwise cut off the upper bits.
    return static_cast<uint32_t>(std::min<uint64_t>((bytes + 1023) / 1024, 0xFFFFFFFFu));
}

std::string FormatInstallRecord(const InstallRecord& record) {
    std::string out(kRecordHeader);
    out += "\r\n";
    // The name comes from Install.log's line 3, where any byte but CR is text.
    std::string product = record.ProductName;
    // Works on a copy, so the record keeps its own name. A tab becomes a space, as TakeHead would
    // otherwise refuse the line.
    for (char& c : product) {
        if (static_cast<unsigned char>(c) < 0x20) {
            c = ' ';
        }
    }
    AddLine(out, "Product", product);
    AddLine(out, "Folder", record.Folder);
    // An empty key or menu folder gets no line at all, because the parser refuses an empty value.
    if (!record.UninstallKey.empty()) {
        AddLine(out, "Key", record.UninstallKey);
    }
    if (!record.MenuFolder.empty()) {
        AddLine(out, "Menu", record.MenuFolder);
    }
    for (const std::string& folder : record.Folders) {
        AddLine(out, "Dir", folder);
    }
    for (const RecordedFile& file : record.Files) {
        AddFileLine(out, "File", file);
    }
    for (const RecordedFile& link : record.Links) {
        AddFileLine(out, "Link", link);
    }
    for (const RecordedFileType& type : record.FileTypes) {
        AddLine(out, "Type",
                (type.MachineWide ? "HKLM\t" : "HKCU\t") + type.Extension + "\t" + type.ProgId);
    }
    return out;
}

std::optional<InstallRecord> ParseInstallRecord(std::string_view data, std::string* problem) {
    auto fail = [problem](std::size_t line, const std::string& why) {
        if (problem) {
            *problem = "line " + std::to_string(line) + ": " + why;
        }
        return std::nullopt;
    };
    if (data.size() > kMaxInstallRecordSize) {
        return fail(1, "the record is larger than 1 MiB");
    }
    InstallRecord record;
    RecordParser parser(record);
    std::size_t number = 0;
    while (!data.empty()) {
        // The last line needs its CR LF too, so a record cut off in mid-line is refused. The
        // number still counts the line before, hence the + 1.
        const std::size_t end = data.find("\r\n");
        if (end == std::string_view::npos) {
            return fail(number + 1, "the line does not end with CR LF");
        }
        const std::string_view line = data.substr(0, end);
        data.remove_prefix(end + 2);
        ++number;
        if (number == 1) {
            if (line != kRecordHeader) {
                return fail(1, "not an install record");
            }
            continue;
        }
        if (std::string why = parser.Take(number, line); !why.empty()) {
            return fail(number, why);
        }
    }
    if (number < 3) {
        return fail(number + 1, "the record ends before the installation folder");
    }
    return record;
}

}  // namespace setupkit
