#include "document/captionwrap.h"

#include <array>
#include <cstdint>

#include "document/projecttext.h"

namespace pictavia {

namespace {

// Helvetica's advance widths (thousandths of the font size) of WinAnsi codes
// 0x20 to 0xFF; unused codes are drawn as the bullet.
constexpr std::array<uint16_t, 224> kHelveticaWidths = {
    278,  278, 355, 556, 556, 889,  667,  191,  333, 333,  389, 584, 278,  333, 278, 278,  // 0x20
    556,  556, 556, 556, 556, 556,  556,  556,  556, 556,  278, 278, 584,  584, 584, 556,  // 0x30
    1015, 667, 667, 722, 722, 667,  611,  778,  722, 278,  500, 667, 556,  833, 722, 778,  // 0x40
    667,  778, 722, 667, 611, 722,  667,  944,  667, 667,  611, 278, 278,  278, 469, 556,  // 0x50
    333,  556, 556, 500, 556, 556,  278,  556,  556, 222,  222, 500, 222,  833, 556, 556,  // 0x60
    556,  556, 333, 500, 278, 556,  500,  722,  500, 500,  500, 334, 260,  334, 584, 350,  // 0x70
    556,  350, 222, 556, 333, 1000, 556,  556,  333, 1000, 667, 333, 1000, 350, 611, 350,  // 0x80
    350,  222, 222, 333, 333, 350,  556,  1000, 333, 1000, 500, 333, 944,  350, 500, 667,  // 0x90
    278,  333, 556, 556, 556, 556,  260,  556,  333, 737,  370, 556, 584,  333, 737, 333,  // 0xa0
    400,  584, 333, 333, 333, 556,  537,  278,  333, 333,  365, 556, 834,  834, 834, 611,  // 0xb0
    667,  667, 667, 667, 667, 667,  1000, 722,  667, 667,  667, 667, 278,  278, 278, 278,  // 0xc0
    722,  722, 778, 778, 778, 778,  778,  584,  778, 722,  722, 722, 722,  667, 667, 611,  // 0xd0
    556,  556, 556, 556, 556, 556,  889,  500,  556, 556,  556, 556, 278,  278, 278, 278,  // 0xe0
    556,  556, 556, 556, 556, 556,  556,  584,  611, 556,  556, 556, 556,  500, 556, 500,  // 0xf0
};

double CharWidth(char c) {
    const auto byte = static_cast<unsigned char>(c);
    return byte < 0x20 ? kHelveticaWidths[0] / 1000.0 : kHelveticaWidths[byte - 0x20] / 1000.0;
}

// The longest part of a line, from Start, that fits in the room (at least one
// character, so that every call moves on), and the last space within it or
// right after it (npos: none after Start). Found in one pass over the part, so
// that breaking a line costs as much as measuring it.
struct Fit {
    size_t End;
    size_t LastSpace;
};

template <class Char, class Width>
Fit FittingPart(std::basic_string_view<Char> line, size_t start, double room, const Width& width) {
    constexpr size_t kNone = std::basic_string_view<Char>::npos;
    double used = 0;
    Fit fit{start, kNone};
    for (; fit.End < line.size(); ++fit.End) {
        const double advance = width(line[fit.End]);
        if (fit.End > start && used + advance > room) {
            break;
        }
        if (line[fit.End] == Char(' ') && fit.End > start) {
            fit.LastSpace = fit.End;
        }
        used += advance;
    }
    if (fit.End < line.size() && line[fit.End] == Char(' ') && fit.End > start) {
        fit.LastSpace = fit.End;
    }
    return fit;
}

// Breaks line into lines at most room wide, measured character by character
// with width: bytes of WinAnsi text, or the characters of Unicode text.
template <class Char, class Width>
void AppendWrapped(std::basic_string_view<Char> line, double room, const Width& width,
                   std::vector<std::basic_string<Char>>& lines) {
    constexpr size_t kNone = std::basic_string_view<Char>::npos;
    if (line.empty()) {
        lines.emplace_back();
        return;
    }
    size_t start = 0;
    while (start < line.size()) {
        const Fit fit = FittingPart(line, start, room, width);
        if (fit.End == line.size()) {
            lines.emplace_back(line.substr(start));
            break;
        }
        // Break at the last space that fits; a word wider than the room is cut.
        size_t cut = fit.LastSpace != kNone ? fit.LastSpace : fit.End;
        while (cut > start + 1 && line[cut - 1] == Char(' ')) {
            --cut;  // the whole run of spaces is the break
        }
        lines.emplace_back(line.substr(start, cut - start));
        start = line.find_first_not_of(Char(' '), cut);
        if (start == kNone) {
            break;
        }
    }
}

}  // namespace

std::string ControlsAsSpaces(std::string_view text) {
    std::string out(text);
    for (char& c : out) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte < 0x20 || byte == 0x7F) {
            c = ' ';
        }
    }
    return out;
}

double HelveticaWidth(std::string_view text) {
    double width = 0;
    for (const char c : text) {
        width += CharWidth(c);
    }
    return width;
}

std::vector<std::string> WrappedCaptionLines(std::string_view caption, double fontSize,
                                             double room) {
    std::vector<std::string> lines;
    const double roomInFontSizes = fontSize > 0 ? room / fontSize : room;
    for (const std::string_view line : CaptionLines(caption)) {
        AppendWrapped(std::string_view(ControlsAsSpaces(line)), roomInFontSizes, CharWidth, lines);
    }
    return lines;
}

std::vector<std::string> WrappedCaptionLines(std::string_view utf8, double fontSize, double room,
                                             const CharacterWidth& width,
                                             std::vector<size_t>* paragraphs) {
    std::vector<std::string> lines;
    const double roomInFontSizes = fontSize > 0 ? room / fontSize : room;
    const std::vector<std::string_view> own = CaptionLines(utf8);
    for (size_t paragraph = 0; paragraph < own.size(); ++paragraph) {
        const std::string_view line = own[paragraph];
        std::u32string characters;
        if (!Utf8ToCharacters(ControlsAsSpaces(line), characters)) {
            characters = U"\uFFFD";
        }
        std::vector<std::u32string> wrapped;
        AppendWrapped(std::u32string_view(characters), roomInFontSizes, width, wrapped);
        for (const std::u32string& part : wrapped) {
            lines.push_back(CharactersToUtf8(part));
        }
        if (paragraphs != nullptr) {
            paragraphs->resize(lines.size(), paragraph);
        }
    }
    return lines;
}

std::vector<std::string_view> CaptionLines(std::string_view caption) {
    std::vector<std::string_view> lines;
    size_t start = 0;
    for (size_t i = 0; i < caption.size(); ++i) {
        if (caption[i] == '\r' || caption[i] == '\n') {
            lines.push_back(caption.substr(start, i - start));
            if (caption[i] == '\r' && i + 1 < caption.size() && caption[i + 1] == '\n') {
                ++i;
            }
            start = i + 1;
        }
    }
    lines.push_back(caption.substr(start));
    return lines;
}

}  // namespace pictavia
