// The caption fonts found and laid out by the same code as the pages', so the
// frames break and shape captions exactly as the pages do.
#include "compositor/captionfonts.h"

#include "lumaro/system.h"
#include "captiontext/fontfolders.h"

namespace pictavia {

namespace {

constexpr const char* kWinAnsiFontFile = "LiberationSans-Regular.ttf";
// Debian's fonts-liberation2, after the folders the caption fonts are looked for in.
constexpr const char* kDebianLiberationFolder = "/usr/share/fonts/truetype/liberation2";

std::string FindWinAnsiFont(std::vector<std::string> folders) {
    folders.emplace_back(kDebianLiberationFolder);
    for (const std::string& folder : folders) {
        const std::string path = folder + lumaro::PathSeparator() + kWinAnsiFontFile;
        if (lumaro::FileExists(path)) {
            return path;
        }
    }
    return {};
}

}  // namespace

FrameCaptionFonts::FrameCaptionFonts()
    : Fonts(std::make_shared<const captiontext::CaptionFonts>(captiontext::CaptionFontFolders())),
      WinAnsiFont(FindWinAnsiFont(captiontext::CaptionFontFolders())) {}

std::optional<captiontext::PlacedCaption> FrameCaptionFonts::Place(std::string_view utf8,
                                                                   const TShowSettings& s,
                                                                   const SlideBox& box) const {
    return Fonts->Place(utf8, s, box);
}

}  // namespace pictavia
