/*
 * Paints the viewer's button icons from filled rectangles and polygons with fixed coordinates
 * between 1 and 15. The requested side goes only to PaintedIcon, which receives the drawing as a
 * callback. Later shapes cover earlier ones, so the order of calls forms the picture.
 */
#include "display/viewglyphs.h"

#include "winui/icons.h"
#include "winui/window.h"

namespace pictavia {
namespace {

// FillRect leaves out the right and bottom edges, so a rectangle from 4 to 12 covers 4 to 11.
void Fill(HDC dc, RECT r, COLORREF color) {
    winui::BrushHandle brush(CreateSolidBrush(color));
    FillRect(dc, &r, brush.Get());
}

void Shape(HDC dc, const POINT* points, int count, COLORREF color) {
    winui::BrushHandle brush(CreateSolidBrush(color));
    // Polygon outlines with the selected pen; giving it the fill colour avoids an edge in another
    // colour.
    winui::PenHandle pen(CreatePen(PS_SOLID, 1, color));
    // The selections are declared after the brush and pen and so end before them; a GDI object
    // must not be deleted while selected.
    winui::SelectIn b(dc, brush.Get());
    winui::SelectIn p(dc, pen.Get());
    Polygon(dc, points, count);
}

// An arrow pointing left: back to the main window.
void BackArrow(HDC dc, COLORREF color) {
    const POINT arrow[] = {{1, 8}, {7, 2}, {7, 5}, {14, 5}, {14, 11}, {7, 11}, {7, 14}};
    Shape(dc, arrow, 7, color);
}

// A printer with a sheet coming out of it.
void Printer(HDC dc, COLORREF color) {
    Fill(dc, RECT{4, 1, 12, 7}, RGB(255, 255, 255));
    // The body covers the bottom row of the upper sheet, and the lower sheet then covers the
    // body's last two rows.
    Fill(dc, RECT{1, 6, 15, 12}, color);
    Fill(dc, RECT{4, 10, 12, 15}, RGB(255, 255, 255));
    Fill(dc, RECT{12, 7, 14, 8}, RGB(0, 200, 0));
}

// An open folder: the picture handed to its program.
void Folder(HDC dc, COLORREF color) {
    Fill(dc, RECT{1, 3, 7, 5}, RGB(150, 110, 20));
    Fill(dc, RECT{1, 4, 14, 14}, RGB(150, 110, 20));
    // The slanted flap leaves the darker back visible above it and at its upper left.
    const POINT flap[] = {{3, 7}, {15, 7}, {13, 14}, {1, 14}};
    Shape(dc, flap, 4, color);
}

}  // namespace

COLORREF ViewerGlyphColor(ViewerGlyph glyph) {
    switch (glyph) {
        case ViewerGlyph::Back:
            return RGB(0, 128, 0);
        case ViewerGlyph::Print:
            return RGB(70, 70, 90);
        case ViewerGlyph::Open:
            return RGB(250, 200, 60);
    }
    // Reached only for a value outside the enumeration.
    return RGB(0, 0, 0);
}

winui::IconHandle MakeViewerGlyph(ViewerGlyph glyph, int side) {
    const COLORREF color = ViewerGlyphColor(glyph);
    return winui::PaintedIcon(side, [glyph, color](HDC dc) {
        switch (glyph) {
            case ViewerGlyph::Back:
                BackArrow(dc, color);
                break;
            case ViewerGlyph::Print:
                Printer(dc, color);
                break;
            case ViewerGlyph::Open:
                Folder(dc, color);
                break;
        }
    });
}

}  // namespace pictavia
