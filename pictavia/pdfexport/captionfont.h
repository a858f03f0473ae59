#pragma once
// Captions that WinAnsiEncoding cannot show, drawn on the pages with embedded
// subsets of the caption fonts (captiontext/fontfolders.h), laid out and
// shaped as captiontext lays them out. HarfBuzz makes the subsets; each
// becomes a Type0 font with Identity-H, a CIDFontType2 with its widths, and a
// ToUnicode map so that text extraction returns the caption.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "captiontext/layout.h"
#include "document/slidelayout.h"

namespace pdfexport {

// One PDF object the caption fonts need, numbered by the caller's allocator.
struct FontObject {
    int32_t Number = 0;
    std::string Dictionary;  // the whole object for a non-stream, else the stream's extra entries
    std::string Stream;      // empty: not a stream
    bool IsStream = false;
};

// The captions of one export that need the embedded fonts: each is laid out
// and shaped when added; the fonts' objects are made once every caption is
// known, so that each font's one subset holds exactly the glyphs shown.
class CaptionDrawing {
  public:
    explicit CaptionDrawing(const captiontext::CaptionFonts& fonts);
    ~CaptionDrawing();
    CaptionDrawing(const CaptionDrawing&) = delete;
    CaptionDrawing& operator=(const CaptionDrawing&) = delete;

    // Lays out and shapes picture n's UTF-8 caption on its box. False (nothing
    // kept) when no font was found.
    bool Add(int32_t n, std::string_view utf8, const pictavia::TShowSettings& s,
             const pictavia::SlideBox& box);

    // The objects of every font the added captions use, numbered from
    // allocate(); none when no caption was added. Called once, after the
    // last Add. A font whose subset cannot be made is not embedded, and
    // neither is any caption that uses it, also in other fonts (the caller
    // draws those); the other subsets hold only the glyphs still shown.
    std::vector<FontObject> MakeFontObjects(const std::function<int32_t()>& allocate);

    // True when picture n's caption was added and every font it uses is
    // embedded (known once MakeFontObjects has run).
    bool Embedded(int32_t n) const;

    // The characters of picture n's caption that none of the fonts has, each
    // once, in the order they come: they are left blank.
    std::u32string Undrawable(int32_t n) const;

    // The file names of the fonts whose subsets could not be made.
    std::vector<std::string> FontsNotEmbedded() const;

    // " /F2 12 0 R ..." for the fonts picture n's caption uses (empty when it
    // is not Embedded).
    std::string FontResources(int32_t n) const;

    // The text object's operators that draw picture n's caption (rendering
    // mode and place, then each line's runs); empty when it is not Embedded.
    std::string Operators(int32_t n) const;

    struct Caption;
    struct Subset;

  private:
    // Each font's subset of the glyphs the embedded captions show; empty
    // when they show none or it could not be made (then marked failed).
    std::vector<std::string> MakeSubsetFiles();
    // Marks the captions that use a failed font as not embedded; true when
    // there was one.
    bool LeaveOutFailedFonts();

    const captiontext::CaptionFonts& fonts_;
    std::vector<std::unique_ptr<Caption>> captions_;
    std::vector<std::unique_ptr<Subset>> subsets_;  // one per font
};

}  // namespace pdfexport
