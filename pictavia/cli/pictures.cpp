/*
 * Checks picture files and reads lists of their paths. Both examinations ask KindOfPath first, so
 * that only a regular file reaches the image library, and report failure through the problem text
 * with readable left false. For lists, ReadPathList takes in the whole stream, ListAsUtf8 settles
 * the encoding, and only then is the text split into lines.
 */
#include "cli/pictures.h"

#include <iterator>
#include <sstream>
#include <string_view>

#include "bildkit/bildkit.h"
#include "cli/platform.h"
#include "document/projecttext.h"

namespace cli {

PictureFacts ExaminePicture(const std::string& path, int32_t quarterTurns) {
    PictureFacts facts;
    switch (KindOfPath(path)) {
        case PathKind::Missing:
            facts.problem = "no such file";
            return facts;
        case PathKind::Folder:
            facts.problem = "is a folder";
            return facts;
        case PathKind::Special:
            facts.problem = kSpecialFileProblem;
            return facts;
        case PathKind::File:
            facts.present = true;
            break;
    }
    bildkit::DibOwner picture;
    int32_t kind = 0;
    const bildkit::PictureProblem problem =
        bildkit::OpenTurnedPicture(picture.Out(), path.c_str(), quarterTurns, 0, 0, kind);
    // Set before the problem is looked at, so a file that fails to read can still report its
    // format.
    facts.format = bildkit::KindName(kind);
    if (problem != bildkit::PictureProblem::None) {
        facts.problem = bildkit::ProblemText(problem, kind);
        return facts;
    }
    facts.readable = true;
    facts.width = picture.Get().Header->biWidth;
    facts.height = picture.Get().Header->biHeight;
    return facts;
}

PictureFacts ExaminePictureHeader(const std::string& path, int32_t quarterTurns) {
    if (KindOfPath(path) != PathKind::File) {
        return ExaminePicture(path, quarterTurns);  // says what is there instead, reading nothing
    }
    const bildkit::PictureFacts read = bildkit::ReadPictureFacts(path.c_str(), quarterTurns);
    PictureFacts facts;
    facts.present = true;
    facts.format = bildkit::KindName(read.Kind);
    if (read.Problem != bildkit::PictureProblem::None) {
        facts.problem = bildkit::ProblemText(read.Problem, read.Kind);
        return facts;
    }
    facts.readable = true;
    facts.width = read.Width;
    facts.height = read.Height;
    return facts;
}

namespace {

bool StartsWith(const std::string& text, std::string_view start) {
    return text.compare(0, start.size(), start) == 0;
}

// UTF-16 with its byte order mark as UTF-8; a unit pair broken or cut short
// becomes U+FFFD.
std::string Utf16AsUtf8(const std::string& bytes, bool bigEndian) {
    std::u32string characters;
    const auto unit = [&](size_t at) {
        // Through uint8_t because char may be signed: 0xFF would otherwise widen to -1 and spoil
        // the unit.
        const auto first = uint8_t(bytes[at]);
        const auto second = uint8_t(bytes[at + 1]);
        return char32_t(bigEndian ? first << 8 | second : second << 8 | first);
    };
    // Starts after the two-byte mark; at + 1 keeps the second byte of a unit inside the text.
    for (size_t at = 2; at + 1 < bytes.size(); at += 2) {
        const char32_t c = unit(at);
        // A high and a low surrogate make one character: D83D DE00 gives 0x10000 + (0x3D << 10) +
        // 0x200 = 0x1F600. Without a low one behind it, the high one is replaced alone and the
        // next unit is read afresh.
        if (c >= 0xD800 && c < 0xDC00 && at + 3 < bytes.size() && unit(at + 2) >= 0xDC00 &&
            unit(at + 2) < 0xE000) {
            characters += 0x10000 + ((c - 0xD800) << 10) + (unit(at + 2) - 0xDC00);
            at += 2;
        } else {
            characters += c >= 0xD800 && c < 0xE000 ? char32_t(0xFFFD) : c;
        }
    }
    if (bytes.size() % 2 != 0) {
        characters += 0xFFFD;
    }
    return pictavia::CharactersToUtf8(characters);
}

}  // namespace

std::string ListAsUtf8(const std::string& bytes) {
    // The mark is dropped, or it would become part of the first path.
    if (StartsWith(bytes, "\xEF\xBB\xBF")) {
        return bytes.substr(3);
    }
    if (StartsWith(bytes, "\xFF\xFE") || StartsWith(bytes, "\xFE\xFF")) {
        return Utf16AsUtf8(bytes, bytes[0] == '\xFE');
    }
    // One byte sequence that is not UTF-8 sends the whole list through the code page conversion.
    return pictavia::IsUtf8(bytes) ? bytes : ListTextAsUtf8(bytes);
}

std::vector<std::string> ReadPathList(std::istream& in) {
    const std::string bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    // Converted before splitting, since a UTF-16 line end is two bytes and std::getline looks for
    // one.
    std::istringstream text(ListAsUtf8(bytes));
    std::vector<std::string> paths;
    std::string line;
    while (std::getline(text, line)) {
        if (!line.empty() && line.back() == '\r') {
            line.pop_back();
        }
        if (!line.empty()) {
            paths.push_back(line);
        }
    }
    return paths;
}

}  // namespace cli
