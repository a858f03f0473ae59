#pragma once
// The SVG animation that plays the slideshow, and its zlib stream.

#include <stdexcept>
#include <string>
#include <vector>

namespace pictavia {
class TSlideshow;
}

namespace pdfexport {

// zlib refused the text; its message is the one the user sees.
class CompressError : public std::runtime_error {
  public:
    CompressError() : std::runtime_error("error") {}
};

// The SVG document as lines, from the picture list and the show settings.
// Walks doc.PicList with First/Next.
std::vector<std::string> BuildSvgLines(pictavia::TSlideshow& doc);

// Every line followed by CR LF, the last one included.
std::string JoinSvgLines(const std::vector<std::string>& lines);

// One zlib stream: level 9, window 15 bits, memory level 8, default strategy.
std::string CompressSvg(const std::string& text);

}  // namespace pdfexport
