#pragma once
// The program's own artwork, drawn with GDI: the page decorations (header band,
// left column with its picture and title), the tab icons and the pictures of
// the two image buttons.

#include <windows.h>

#include "winui/handles.h"

namespace pictavia {

class TImageBtn;

inline constexpr int kHeaderHeight = 22;

struct PageDecoration {
    const char* Header;  // bold, on the band across the top
    const char* Title;   // on the band in the left column
    int Emblem;          // page index: what the column's picture shows
};

void DrawPageDecoration(HDC dc, const RECT& client, const PageDecoration& page, HFONT headerFont,
                        HFONT titleFont);
// A 16 x 16 icon for the page's tab.
winui::IconHandle MakeTabIcon(int page);
enum class ButtonGlyph { New, Open, Save };
// The 16 x 16 glyph of a top-bar button.
winui::IconHandle MakeButtonGlyph(ButtonGlyph glyph);
// The normal and pressed pictures (101 x 30) of an image button with a caption.
void SetImageButtonPictures(TImageBtn& button, const char* caption, HFONT font);

}  // namespace pictavia
