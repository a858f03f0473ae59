// Writes a show whose pages carry captions in many scripts, so that the
// native and the Windows build can be compared byte for byte.
//   caption_pages PICTURE WIDTH HEIGHT OUT.pdf
// WIDTH and HEIGHT are the picture's size in pixels.
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "utf8pages.h"

int main(int argc, char** argv) {
    if (argc != 5) {
        std::fprintf(stderr, "usage: caption_pages PICTURE WIDTH HEIGHT OUT.pdf\n");
        return 2;
    }
    const std::vector<std::string> captions = {
        "Καλημέρα κόσμε",  "Привет, мир", "東京の夜景",        "你好世界", "안녕하세요",
        "مرحبا بالعالم",   "שלום עולם",   "Αθήνα 東京 Москва", "Café 5 €", "",
        "שלום 2024 (abc)", "مرحبا 123",   "Party 🎉",
    };
    const std::vector<std::string> pictures(captions.size(), argv[1]);
    pictavia::TShowSettings settings = pictavia::DefaultShowSettings();
    settings.FontSize = 36;
    pdfexport::CaptionFallback fallback;
    if (!utf8pages::Export(pictures, captions, {std::atoi(argv[2]), std::atoi(argv[3])}, settings,
                           argv[4], &fallback)) {
        std::fprintf(stderr, "caption_pages: the export failed\n");
        return 1;
    }
    if (fallback.FontsMissing) {
        std::fprintf(stderr, "caption_pages: no font files found\n");
        return 1;
    }
    if (!fallback.PicturesNotEmbedded.empty()) {
        std::fprintf(stderr, "caption_pages: a font could not be embedded\n");
        return 1;
    }
    return 0;
}
