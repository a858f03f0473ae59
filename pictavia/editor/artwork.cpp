/*
 * Paints the window's artwork with GDI in two layers: small shape helpers, and public functions
 * that combine them into page backgrounds, icons and button pictures. The picture helpers take a
 * position and a size and derive their proportions by integer division, so the same photo or
 * emblem serves a 16-unit tab icon and the large column picture. Lengths given for 96 DPI go
 * through a TScale before they reach a helper. Nothing is kept between calls, and later shapes
 * cover earlier ones, so the order of drawing matters throughout.
 */
#include "editor/artwork.h"

#include <commctrl.h>

#include "display/ImageBtnUnit.h"
#include "editor/MainUnit.h"
#include "winui/dpi.h"
#include "winui/icons.h"
#include "winui/window.h"

namespace pictavia {
namespace {

constexpr COLORREF kSky = RGB(150, 200, 245);
constexpr COLORREF kHill = RGB(70, 150, 70);
constexpr COLORREF kSun = RGB(255, 210, 60);
constexpr COLORREF kTransparent = winui::kIconTransparent;

// FillRect leaves out the right and bottom edges, so {0, 0, w, h} covers exactly w by h pixels and
// adjoining rectangles do not overlap.
void Fill(HDC dc, RECT r, COLORREF color) {
    winui::BrushHandle brush(CreateSolidBrush(color));
    FillRect(dc, &r, brush.Get());
}

// The selections are declared after the brush and pen and so end before them: GDI must not delete
// an object that is still selected. The :: on the GDI call is needed because this function hides
// the global one of the same name.
void Ellipse(HDC dc, RECT r, COLORREF fill, COLORREF line) {
    winui::BrushHandle brush(CreateSolidBrush(fill));
    winui::PenHandle pen(CreatePen(PS_SOLID, 1, line));
    winui::SelectIn b(dc, brush.Get());
    winui::SelectIn p(dc, pen.Get());
    ::Ellipse(dc, r.left, r.top, r.right, r.bottom);
}

// LineTo stops short of its end point: a 1-pixel line from x 9 to 13 colours 9 to 12, which
// matches the open right edge of Fill.
void Line(HDC dc, int x1, int y1, int x2, int y2, int width, COLORREF color) {
    winui::PenHandle pen(CreatePen(PS_SOLID, width, color));
    winui::SelectIn p(dc, pen.Get());
    MoveToEx(dc, x1, y1, nullptr);
    LineTo(dc, x2, y2);
}

// A framed photo: white border, sky, sun and a hill.
void Photo(HDC dc, RECT r) {
    // Each fill leaves a rim of the one before. A photo 120 wide is 118 inside the grey line, and
    // its white border is 118 / 12 + 1 = 10; the + 1 keeps a border on the smallest icons.
    Fill(dc, r, RGB(90, 90, 90));
    InflateRect(&r, -1, -1);
    Fill(dc, r, RGB(255, 255, 255));
    const int border = (r.right - r.left) / 12 + 1;
    InflateRect(&r, -border, -border);
    Fill(dc, r, kSky);
    const int w = r.right - r.left;
    const int h = r.bottom - r.top;
    // Both sides use h / 3, so the sun stays round whatever the photo's shape.
    Ellipse(dc,
            RECT{r.left + w * 6 / 10, r.top + h / 8, r.left + w * 6 / 10 + h / 3,
                 r.top + h / 8 + h / 3},
            kSun, kSun);
    // Fractions of the sky area, starting and ending on its bottom edge; Polygon closes the
    // outline itself. Drawn after the sun, the hill would cover it where they meet.
    const POINT hill[] = {{r.left, r.bottom},
                          {r.left, r.top + h * 6 / 10},
                          {r.left + w / 3, r.top + h / 3},
                          {r.left + w * 2 / 3, r.top + h * 7 / 10},
                          {r.right, r.top + h / 2},
                          {r.right, r.bottom}};
    winui::BrushHandle brush(CreateSolidBrush(kHill));
    winui::PenHandle pen(CreatePen(PS_SOLID, 1, kHill));
    winui::SelectIn b(dc, brush.Get());
    winui::SelectIn p(dc, pen.Get());
    Polygon(dc, hill, int(std::size(hill)));
}

void Magnifier(HDC dc, int x, int y, int size) {
    const int glass = size * 2 / 3;
    // The handle comes first so that the lens, painted next, hides its inner end.
    Line(dc, x + glass - size / 10, y + glass - size / 10, x + size, y + size, size / 6 + 1,
         RGB(90, 60, 30));
    Ellipse(dc, RECT{x, y, x + glass, y + glass}, RGB(220, 240, 255), RGB(40, 40, 40));
}

void Sliders(HDC dc, int x, int y, int size) {
    for (int i = 0; i < 3; ++i) {
        // The rows lie at 1/6, 3/6 and 5/6 of the height: for size 15 at 2, 7 and 12.
        const int row = y + size * (2 * i + 1) / 6;
        Line(dc, x, row, x + size, row, size / 12 + 1, RGB(60, 60, 60));
        // Spreads the knobs unevenly but repeatably, at 30, 67 and 24 percent of the track; the
        // remainder plus 10 stays within 10 to 89, clear of both ends.
        const int knob = x + size * ((i * 37 + 20) % 80 + 10) / 100;
        Fill(dc, RECT{knob - size / 12, row - size / 8, knob + size / 12 + 1, row + size / 8 + 1},
             RGB(0, 0, 128));
    }
}

void PdfPage(HDC dc, int x, int y, int size) {
    const int w = size * 3 / 4;
    Fill(dc, RECT{x, y, x + w, y + size}, RGB(90, 90, 90));
    Fill(dc, RECT{x + 1, y + 1, x + w - 1, y + size - 1}, RGB(255, 255, 255));
    Fill(dc, RECT{x + 1, y + size / 3, x + w - 1, y + size / 3 + size / 4}, RGB(200, 30, 30));
    // The + 1 keeps the step above zero for sizes under 8, where the loop would otherwise never
    // end. Size 56 gives lines at 37, 45 and 53; size 15 gives 10 and 12.
    for (int line = y + size * 2 / 3; line < y + size - 2; line += size / 8 + 1) {
        Line(dc, x + 3, line, x + w - 3, line, 1, RGB(150, 150, 150));
    }
}

// Both callers draw kPicturesPage themselves, so the default branch serves only an index that is
// none of the four pages.
void Emblem(HDC dc, int page, int x, int y, int size) {
    switch (page) {
        case kFindPage:
            Magnifier(dc, x, y, size);
            break;
        case kSettingsPage:
            Sliders(dc, x, y, size);
            break;
        case kPdfPage:
            PdfPage(dc, x, y, size);
            break;
        default:
            Photo(dc, RECT{x, y, x + size, y + size * 3 / 4});
            break;
    }
}

void ColumnPicture(HDC dc, const RECT& area, int page, const winui::TScale& px) {
    const int cx = (area.left + area.right) / 2;
    // The second photo lies 28 right and 24 below the first and partly covers it. The emblem,
    // drawn last, ends level with the second photo's right edge and hangs 20 below it, all at 96
    // DPI.
    Photo(dc, RECT{cx - px(78), area.top + px(6), cx + px(42), area.top + px(96)});
    Photo(dc, RECT{cx - px(50), area.top + px(30), cx + px(70), area.top + px(120)});
    if (page != kPicturesPage) {
        Emblem(dc, page, cx + px(14), area.top + px(84), px(56));
    }
}

}  // namespace

void DrawPageDecoration(HDC dc, const RECT& client, const PageDecoration& page, HFONT headerFont,
                        HFONT titleFont, int dpi) {
    const winui::TScale px(dpi);
    RECT header{client.left, client.top, client.right, client.top + px(kHeaderHeight)};
    Fill(dc, header, kBandColor);
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, RGB(0, 0, 0));
    {
        // The block ends the header font's selection before the title font is selected.
        winui::SelectIn font(dc, headerFont);
        RECT text = header;
        text.left += px(8);
        DrawTextA(dc, page.Header, -1, &text,
                  DT_LEFT | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX | DT_END_ELLIPSIS);
    }
    RECT column{client.left, header.bottom, client.left + px(kLeftColumnWidth), client.bottom};
    Fill(dc, column, kColumnColor);
    winui::SelectIn font(dc, titleFont);
    const int inset = px(8);
    RECT title{column.left + inset, column.top + inset, column.right - inset, column.top + inset};
    // DT_CALCRECT only measures: the band's height depends on how the title wraps, and the band
    // must be filled before the text is drawn on it. A title 40 high at 96 DPI gives a band of 8 +
    // 40 + 8 = 56.
    DrawTextA(dc, page.Title, -1, &title, DT_WORDBREAK | DT_NOPREFIX | DT_CALCRECT);
    // Measuring can also change the right edge; restoring it makes the drawing wrap at the full
    // column width.
    title.right = column.right - inset;
    RECT band{column.left, column.top, column.right, title.bottom + inset};
    Fill(dc, band, kBandColor);
    SetTextColor(dc, RGB(128, 0, 0));  // maroon
    DrawTextA(dc, page.Title, -1, &title, DT_WORDBREAK | DT_NOPREFIX);
    ColumnPicture(dc, RECT{column.left, band.bottom + px(12), column.right, column.bottom},
                  page.Emblem, px);
}

winui::IconHandle MakeTabIcon(int page, int side) {
    // The painter draws on a fixed 16-unit grid and ignores side, which goes to PaintedIcon alone.
    // The PDF page is 15 * 3 / 4 = 11 wide, so starting at 2 roughly centres it.
    return winui::PaintedIcon(side, [page](HDC dc) {
        if (page == kPicturesPage) {
            Photo(dc, RECT{0, 2, 16, 14});
        } else {
            Emblem(dc, page, page == kPdfPage ? 2 : 0, 0, 15);
        }
    });
}

winui::IconHandle MakeButtonGlyph(ButtonGlyph glyph, int side) {
    return winui::PaintedIcon(side, [glyph](HDC dc) {
        switch (glyph) {
            case ButtonGlyph::New:
                Fill(dc, RECT{3, 1, 13, 15}, RGB(90, 90, 90));
                Fill(dc, RECT{4, 2, 12, 14}, RGB(255, 255, 255));
                // Cuts the corner out of the finished sheet; the three lines then outline the
                // fold, so this must come between them.
                Fill(dc, RECT{9, 1, 13, 5}, kTransparent);
                Line(dc, 9, 1, 9, 5, 1, RGB(90, 90, 90));
                Line(dc, 9, 5, 13, 5, 1, RGB(90, 90, 90));
                Line(dc, 9, 1, 13, 5, 1, RGB(90, 90, 90));
                break;
            case ButtonGlyph::Open:
                Fill(dc, RECT{1, 3, 7, 6}, RGB(200, 160, 40));
                Fill(dc, RECT{1, 5, 15, 14}, RGB(200, 160, 40));
                Fill(dc, RECT{2, 7, 14, 13}, RGB(250, 215, 90));
                break;
            case ButtonGlyph::Save:
                Fill(dc, RECT{1, 1, 15, 15}, RGB(40, 60, 140));
                Fill(dc, RECT{4, 2, 12, 7}, RGB(240, 240, 240));
                Fill(dc, RECT{5, 10, 11, 15}, RGB(180, 180, 180));
                break;
        }
    });
}

void SetImageButtonPictures(TImageBtn& button, const char* caption, HFONT font, int dpi) {
    const winui::TScale px(dpi);
    const int width = px(kImageButtonWidth);
    const int height = px(kImageButtonHeight);
    const int corner = px(10);
    const winui::WindowDc screen(nullptr);
    const winui::DcHandle memory = winui::CreateMemoryDc(screen.Get());
    HDC dc = memory.Get();
    for (int pressed = 0; pressed < 2; ++pressed) {
        // Made from the screen's DC, because a bitmap compatible with a new memory DC would be
        // monochrome.
        winui::BitmapHandle bitmap(CreateCompatibleBitmap(screen.Get(), width, height));
        {
            // This scope takes the bitmap out of the DC before the button receives its handle, as
            // a bitmap can be selected into only one DC at a time.
            winui::SelectIn select(dc, bitmap.Get());
            // The rounded rectangle leaves the corners uncovered, so they show this face colour.
            Fill(dc, RECT{0, 0, width, height}, winui::FaceColor());
            const COLORREF face = pressed ? RGB(120, 150, 200) : kBandColor;
            winui::BrushHandle brush(CreateSolidBrush(face));
            winui::PenHandle pen(CreatePen(PS_SOLID, 1, RGB(60, 80, 120)));
            winui::SelectIn b(dc, brush.Get());
            winui::SelectIn p(dc, pen.Get());
            RoundRect(dc, 1, 1, width - 1, height - 1, corner, corner);
            winui::SelectIn f(dc, font);
            SetBkMode(dc, TRANSPARENT);
            SetTextColor(dc, pressed ? RGB(255, 255, 255) : RGB(0, 0, 80));
            // Zero for the normal picture; the pressed caption moves right and down by one scaled
            // pixel, as if pushed in.
            const int shift = pressed * px(1);
            RECT text{shift, shift, width + shift, height + shift};
            DrawTextA(dc, caption, -1, &text, DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
        }
        pressed ? button.SetPicture2(bitmap.Get()) : button.SetPicture(bitmap.Get());
    }
}

}  // namespace pictavia
