#pragma once
// Captions that WinAnsiEncoding cannot show, drawn on the pages with embedded
// subsets of free fonts: DejaVu Sans (Latin, Greek, Cyrillic, Arabic, Hebrew
// and more), Droid Sans Fallback (Chinese, Japanese), NanumGothic (Korean,
// which Droid Sans Fallback lacks) and Symbola (emoji and other symbols, in
// outlines). FriBidi orders the runs of mixed-direction lines; HarfBuzz reads
// the fonts, shapes each run (so that Arabic joins and right-to-left scripts
// run right to left) and makes the subsets; each becomes a Type0 font with
// Identity-H, a CIDFontType2 with its widths, and a ToUnicode map so that
// text extraction returns the caption.

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "document/slidelayout.h"

namespace pdfexport {

// The font files, each tried in this order for a caption's characters. The
// last one has symbols and emoji: it draws only what the others lack, never
// a whole caption of letters the others have.
inline constexpr const char* kCaptionFontFiles[] = {"DejaVuSans.ttf", "DroidSansFallbackFull.ttf",
                                                    "NanumGothic.ttf", "Symbola_hint.ttf"};

// Where the font files are looked for, in order: only the folder named by
// the environment variable PICTAVIA_FONTS when it is set; else the "fonts"
// folder beside the program (where the Windows build and the release package
// put them), then Debian's folders of fonts-dejavu-core, fonts-droid-fallback,
// fonts-nanum and fonts-symbola.
std::vector<std::string> CaptionFontFolders();

// The caption fonts found in folders (the first folder holding a file wins);
// a file that is missing or not a font is left out.
class CaptionFonts {
  public:
    explicit CaptionFonts(const std::vector<std::string>& folders);
    ~CaptionFonts();
    CaptionFonts(const CaptionFonts&) = delete;
    CaptionFonts& operator=(const CaptionFonts&) = delete;

    // True when at least one font file was found.
    bool Any() const;

    // The caption laid out on its box as CaptionDrawing::Add lays it out (the
    // same lines, fonts and shaping), for drawing with the system's text
    // calls. None when no font was found or the text is not UTF-8.
    std::optional<pictavia::PlacedCaption> Place(std::string_view utf8,
                                                 const pictavia::TShowSettings& s,
                                                 const pictavia::SlideBox& box) const;

    struct Face;

  private:
    friend class CaptionDrawing;
    std::vector<std::unique_ptr<Face>> faces_;
};

// CaptionFonts::Place over the fonts found in folders, opened on the first
// call (from any one thread at a time or several: they are only read).
pictavia::CaptionPlacer MakeCaptionPlacer(std::vector<std::string> folders);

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
    explicit CaptionDrawing(const CaptionFonts& fonts);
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

    const CaptionFonts& fonts_;
    std::vector<std::unique_ptr<Caption>> captions_;
    std::vector<std::unique_ptr<Subset>> subsets_;  // one per font
};

}  // namespace pdfexport
