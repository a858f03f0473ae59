#pragma once
// Captions drawn into frames where and as the pages draw them: broken into the
// same lines, each run shaped by HarfBuzz in its font file and rasterised by
// FreeType without hinting (so every build makes the same pixels), filled in
// the text colour and outlined in the border colour. Portable.

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "compositor/captionfonts.h"
#include "compositor/framegeometry.h"

namespace pictavia {

class CaptionPainter {
  public:
    CaptionPainter();
    ~CaptionPainter();
    CaptionPainter(const CaptionPainter&) = delete;
    CaptionPainter& operator=(const CaptionPainter&) = delete;

    // Draws the UTF-8 caption on the picture's box; returns its lines (UTF-8).
    // One thread at a time.
    std::vector<std::string> Draw(const std::string& utf8, const TShowSettings& s,
                                  const SlideBox& box, const PageInFrame& page, RgbFrame& frame);

    struct Font;
    struct Library;
    // A part of a line in one font, Offset font sizes from the line's start.
    struct Run {
        std::string Text;  // UTF-8, in reading order
        std::string FontFile;
        double Offset = 0;
        bool RightToLeft = false;
    };

  private:
    Font* FontOf(const std::string& file);

    FrameCaptionFonts Fonts;
    std::unique_ptr<Library> FreeType;
    std::map<std::string, std::unique_ptr<Font>> Opened;  // by file; null: not a font
};

}  // namespace pictavia
