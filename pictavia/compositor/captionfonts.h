#pragma once
// The caption fonts the frames draw with, found and laid out as the pages
// find and lay them out.

#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "captiontext/layout.h"
#include "document/slidelayout.h"

namespace pictavia {

class FrameCaptionFonts {
  public:
    FrameCaptionFonts();

    // A caption beyond WinAnsi laid out on its box in the fonts the pages
    // embed: the same lines, fonts and runs. None when no font is found.
    std::optional<captiontext::PlacedCaption> Place(std::string_view utf8, const TShowSettings& s,
                                                    const SlideBox& box) const;

    // The font that draws a WinAnsi caption: Liberation Sans, which has the
    // widths of the pages' Helvetica; empty when it is not found.
    const std::string& WinAnsiFontFile() const { return WinAnsiFont; }

  private:
    // Shared: the fonts are only read once made, so copies may lay out at once.
    std::shared_ptr<const captiontext::CaptionFonts> Fonts;
    std::string WinAnsiFont;
};

}  // namespace pictavia
