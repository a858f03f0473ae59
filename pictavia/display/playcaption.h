#pragma once
// Play's captions drawn with GDI where the pages draw them, broken into the
// same lines: a caption WinAnsi can show in Arial (Helvetica's widths); any
// other in the fonts the pages embed, loaded for this program only and drawn
// run by run; without those fonts in Arial, measured by GDI.

#include <windows.h>

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "captiontext/layout.h"
#include "document/slidelayout.h"

namespace pictavia {

// Where the page lies on the screen: fitted and centred, as a viewer shows it.
struct PageOnScreen {
    double Scale = 1, Left = 0, Top = 0;
    PictureSize Page{kPageWidth, kPageHeight};

    PageOnScreen() = default;
    PageOnScreen(PictureSize page, int width, int height);
    int X(double pageX) const { return int(Left + pageX * Scale + 0.5); }
    // Page units count from the bottom, the screen from the top.
    int Y(double pageY) const { return int(Top + (Page.Height - pageY) * Scale + 0.5); }
};

class TPlayCaptions {
  public:
    // fontFolders: where the pages' caption fonts are found; they are opened
    // for the first caption that needs them.
    explicit TPlayCaptions(std::vector<std::string> fontFolders);
    ~TPlayCaptions();
    TPlayCaptions(const TPlayCaptions&) = delete;
    TPlayCaptions& operator=(const TPlayCaptions&) = delete;

    // Draws the UTF-8 caption on the picture's box, filled in the text colour
    // and outlined in the border colour; returns its lines (UTF-8). One
    // thread at a time.
    std::vector<std::string> Draw(HDC dc, const std::string& utf8, const TShowSettings& s,
                                  const SlideBox& box, const PageOnScreen& screen);

    class PrivateFontFile;
    struct Line;

  private:
    std::vector<Line> WinAnsiLines(const std::string& ansi, const TShowSettings& s,
                                   const SlideBox& box, CaptionPlace& place) const;
    std::optional<captiontext::PlacedCaption> PlaceInFonts(const std::string& utf8,
                                                           const TShowSettings& s,
                                                           const SlideBox& box);
    std::vector<Line> LinesInFonts(const captiontext::PlacedCaption& placed);
    std::vector<Line> LinesInArial(HDC dc, const std::string& utf8, const TShowSettings& s,
                                   const SlideBox& box, CaptionPlace& place);

    const std::vector<std::string> FontFolders;
    std::unique_ptr<captiontext::CaptionFonts> Fonts;                // once a caption needed them
    std::map<std::string, std::unique_ptr<PrivateFontFile>> Loaded;  // by file
    std::map<char32_t, double> ArialWidths;                          // in font sizes
};

}  // namespace pictavia
