#pragma once
// Captions laid out for the pages: the caption's own lines, control
// characters shown as spaces, each line broken at spaces where it would run
// past the room it has, measured in the pages' font (Helvetica).

#include <string>
#include <string_view>
#include <vector>

namespace pdfexport {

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

}  // namespace pdfexport
