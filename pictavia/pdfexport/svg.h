#pragma once
// The SVG animation that plays the slideshow, and its zlib stream.

#include <string>
#include <vector>

namespace pictavia {
class TSlideshow;
}

namespace pdfexport {

// The SVG document as lines, from the picture list and the show settings.
std::vector<std::string> BuildSvgLines(const pictavia::TSlideshow& doc);

// Every line followed by CR LF, the last one included.
std::string JoinSvgLines(const std::vector<std::string>& lines);

// One zlib stream: level 9, window 15 bits, memory level 8, default strategy.
// Throws ExportFailure (CompressFailed) when zlib refuses the bytes (the
// animation's text, a caption font).
std::string Deflate(const std::string& text);

}  // namespace pdfexport
