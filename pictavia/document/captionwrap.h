#pragma once
// Captions laid out for the pages and for Play: the caption's own lines,
// control characters shown as spaces, each line broken at spaces where it
// would run past the room it has, measured in the pages' font (Helvetica, whose
// widths Arial shares). Portable: no window-system calls.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace pictavia {

// The lines of a caption: CR LF, CR and LF each end a line.
std::vector<std::string_view> CaptionLines(std::string_view caption);

// How many lines a caption block starts above the X/Y place: none when the
// place lies in the upper half (the block grows downwards), all but the last
// in the lower half, so that a caption at the bottom stays on the page.
inline size_t CaptionLinesAbove(size_t lineCount, int32_t textPosY) {
    return textPosY > 50 && lineCount > 0 ? lineCount - 1 : 0;
}

// Line distance of captions, in font sizes.
inline constexpr double kCaptionLeading = 1.2;

// The caption text with tabs and the other control characters as spaces, as
// the web page shows them (the pages' font has no glyph for them).
std::string ControlsAsSpaces(std::string_view text);

// The advance width of single-byte (WinAnsi) text in Helvetica, in units of
// the font size.
double HelveticaWidth(std::string_view text);

// The caption's lines (CR LF, CR and LF each end one), control characters as
// spaces, each broken so that it is at most `room` units wide at `fontSize`:
// at the last space that fits, or inside a word that alone is wider.
std::vector<std::string> WrappedCaptionLines(std::string_view caption, double fontSize,
                                             double room);

// A character's advance width in units of the font size.
using CharacterWidth = std::function<double(char32_t)>;

// The same breaking for UTF-8 text drawn in another font, measured with
// width; never inside a character. Text that is not UTF-8 is one U+FFFD.
// paragraphs, when given, receives for each line the caption's own line
// (0-based) it was broken from: a bidirectional layout orders all the parts
// of one such line in the same direction.
std::vector<std::string> WrappedCaptionLines(std::string_view utf8, double fontSize, double room,
                                             const CharacterWidth& width,
                                             std::vector<size_t>* paragraphs = nullptr);

}  // namespace pictavia
