#pragma once
// The program's own artwork, drawn with GDI: the page decorations (header band,
// left column with its picture and title), the tab icons and the pictures of
// the two image buttons.

#include <windows.h>

#include "winui/handles.h"

namespace pictavia {

class TImageBtn;

inline constexpr int kHeaderHeight = 22;  // at 96 DPI, as every length here
inline constexpr int kImageButtonWidth = 101;
inline constexpr int kImageButtonHeight = 30;

struct PageDecoration {
    const char* Header;  // bold, on the band across the top
    const char* Title;   // on the band in the left column
    int Emblem;          // page index: what the column's picture shows
};

// The decoration at dpi; the fonts are made for that DPI.
void DrawPageDecoration(HDC dc, const RECT& client, const PageDecoration& page, HFONT headerFont,
                        HFONT titleFont, int dpi);
// A side x side icon for the page's tab.
winui::IconHandle MakeTabIcon(int page, int side);
enum class ButtonGlyph { New, Open, Save };
// The side x side glyph of a top-bar button.
winui::IconHandle MakeButtonGlyph(ButtonGlyph glyph, int side);
// The normal and pressed pictures (101 x 30 at 96 DPI) of an image button with a caption,
// drawn at dpi with a font made for it.
void SetImageButtonPictures(TImageBtn& button, const char* caption, HFONT font, int dpi);

}  // namespace pictavia
