#pragma once
// Where the caption fonts are found: free fonts for the text WinAnsiEncoding
// cannot show, DejaVu Sans (Latin, Greek, Cyrillic, Arabic, Hebrew and more),
// Droid Sans Fallback (Chinese, Japanese), NanumGothic (Korean, which Droid
// Sans Fallback lacks) and Symbola (emoji and other symbols, in outlines).

#include <string>
#include <vector>

namespace captiontext {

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

}  // namespace captiontext
