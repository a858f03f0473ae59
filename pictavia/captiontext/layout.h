#pragma once
// Captions beyond WinAnsi laid out in the caption fonts, the same for the
// exported pages and for Play: broken into the lines PlaceCaption breaks them
// into (measured in these fonts), each line cut into runs of one font, one
// script and one direction. FriBidi orders the runs of mixed-direction lines;
// HarfBuzz shapes each run, so that Arabic joins and right-to-left scripts
// run right to left.

#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "captiontext/font.h"
#include "document/slidelayout.h"

namespace captiontext {

// A glyph as shaped, in font units: its advance and how far it is moved from
// where the advances put it.
struct ShapedGlyph {
    uint32_t Glyph = 0;
    int32_t Advance = 0;
    int32_t OffsetX = 0;
    int32_t OffsetY = 0;
};

// Characters of one font, one script and one direction, shaped; the glyphs
// stand from the left whatever the direction.
struct ShapedRun {
    size_t Font = 0;  // its index among CaptionFonts::Fonts()
    std::vector<ShapedGlyph> Glyphs;
    std::u32string Text;  // the characters it shows, in reading order
    bool RightToLeft = false;
};

// The glyphs of one font a caption shows, each with the characters it stands
// for (a ligature several, a mark's glyph none of its own).
using GlyphTexts = std::map<uint32_t, std::u32string>;

struct ShapedCaption {
    // Where it stands on the page and its line breaks.
    pictavia::CaptionPlace Place;
    // One list per line of Place.Lines: the runs in drawing order, left to right.
    std::vector<std::vector<ShapedRun>> Lines;
    // By font index: every glyph shown, with its text at its first use.
    std::map<size_t, GlyphTexts> Glyphs;
    // The characters none of the fonts has, each once, in the order they come:
    // they are left blank.
    std::u32string Undrawable;
};

// A run as the system's text calls draw it: text in one font from a place.
struct CaptionRun {
    std::string Text;          // UTF-8, in reading order
    std::string FontFile;      // the font file's path
    std::string Family;        // its family name, as the system's font list names it
    double Width = 0;          // the shaped advance, in font sizes
    bool RightToLeft = false;  // its letters run from the right (glyphs come shaped so)
};
struct PlacedCaption {
    pictavia::CaptionPlace Place;
    std::vector<std::vector<CaptionRun>> Runs;  // one list per line of Place.Lines
};

// The caption fonts found in folders (the first folder holding a file wins);
// a file that is missing or not a font is left out. Once made, only read: it
// may lay out captions on several threads at once.
class CaptionFonts {
  public:
    explicit CaptionFonts(const std::vector<std::string>& folders);
    ~CaptionFonts();
    CaptionFonts(const CaptionFonts&) = delete;
    CaptionFonts& operator=(const CaptionFonts&) = delete;

    // True when at least one font file was found.
    bool Any() const { return !Fonts_.empty(); }
    // In the order of kCaptionFontFiles, those found.
    const std::vector<std::unique_ptr<CaptionFont>>& Fonts() const { return Fonts_; }

    // The UTF-8 caption laid out and shaped on the picture's box. None when
    // no font was found or the text is not UTF-8.
    std::optional<ShapedCaption> Shape(std::string_view utf8, const pictavia::TShowSettings& s,
                                       const pictavia::SlideBox& box) const;

    // The same layout as runs for the system's text calls.
    std::optional<PlacedCaption> Place(std::string_view utf8, const pictavia::TShowSettings& s,
                                       const pictavia::SlideBox& box) const;

  private:
    std::vector<std::unique_ptr<CaptionFont>> Fonts_;
};

}  // namespace captiontext
