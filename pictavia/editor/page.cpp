/*
 * Gives the frame what its four tabs share: fonts, icons, painted headers and the area left for
 * controls. Lengths are 96-DPI values scaled on use. AddPageTabs pairs caption, icon and header by
 * tab index and hands the tab control a painter that reads the fonts and the DPI at each paint.
 * The last three functions pass the show settings through a list of pages, so a caller need not
 * know which page holds a control.
 */
#include "editor/page.h"

#include "editor/MainUnit.h"
#include "editor/artwork.h"
#include "winui/dpi.h"
#include "winui/icons.h"

namespace pictavia {
namespace {

constexpr int kMargin = 8;  // at 96 DPI

// Indexed by tab number like kPageCaptions: a further page needs a row at the same place in both,
// and a higher bound in AddPageTabs.
constexpr PageDecoration kDecorations[] = {
    {"Manage pictures - add and delete pictures and write comments", "Manage pictures",
     kPicturesPage},
    {"Find picture - find a keyword inside the picture descriptions", "Find pictures...",
     kFindPage},
    {"Settings - choose the page layout here", "Settings", kSettingsPage},
    {"Create PDF file - here you can create the PDF file", "Create PDF file...", kPdfPage},
};
constexpr const char* kPageCaptions[] = {"Pictures", "Find", "Settings", "Create PDF file"};

}  // namespace

RECT PageWorkArea(HWND page, int dpi) {
    const winui::TScale px(dpi);
    RECT client;
    GetClientRect(page, &client);
    // Each sum is scaled as a whole, so it is rounded once. At 144 DPI the margin of 8 becomes 12.
    return RECT{px(kLeftColumnWidth + kMargin), px(kHeaderHeight + kMargin),
                client.right - px(kMargin), client.bottom - px(kMargin)};
}

TFrameFonts MakeFrameFonts(int dpi) {
    TFrameFonts fonts;
    fonts.Font.Reset(winui::CreatePointFont("MS Sans Serif", 8, dpi));
    fonts.BoldFont.Reset(winui::CreatePointFont("MS Sans Serif", 8, dpi, FW_BOLD));
    fonts.TitleFont.Reset(winui::CreatePixelFont("Arial Black", winui::Scale(19, dpi), FW_BLACK));
    return fonts;
}

void AddPageTabs(winui::TPageControl& tabs, HWND frame, const TFrameFonts& fonts, const int& dpi) {
    const int iconSide = winui::IconSide(dpi);
    tabs.Create(frame, IdPageControl1, fonts.Font.Get(), iconSide);
    for (int page = 0; page < 4; ++page) {
        const winui::IconHandle icon = MakeTabIcon(page, iconSide);
        const PageDecoration decoration = kDecorations[page];
        // The painter refers to fonts and dpi, so both must outlive the tabs, and a new DPI shows
        // at the next paint. The decoration is copied because the local ends with this turn of the
        // loop.
        tabs.AddPage(kPageCaptions[page], icon.Get(),
                     [&fonts, &dpi, decoration](HDC dc, const RECT& client) {
                         DrawPageDecoration(dc, client, decoration, fonts.BoldFont.Get(),
                                            fonts.TitleFont.Get(), dpi);
                     });
    }
}

void ReplacePageIcons(winui::TPageControl& tabs, int dpi) {
    const int iconSide = winui::IconSide(dpi);
    // Owns the new icons until ReplaceIcons has returned; the second list merely borrows their
    // handles.
    std::vector<winui::IconHandle> icons;
    std::vector<HICON> handles;
    for (int page = 0; page < tabs.PageCount(); ++page) {
        icons.push_back(MakeTabIcon(page, iconSide));
        handles.push_back(icons.back().Get());
    }
    tabs.ReplaceIcons(iconSide, handles);
}

void ShowSettings(const TPageList& pages, const TShowSettings& settings) {
    for (TPage* page : pages) {
        page->ShowSettings(settings);
    }
}

// The pages write into the same settings in list order; a field that no page writes keeps its
// value.
void ReadSettings(const TPageList& pages, TShowSettings& settings) {
    for (const TPage* page : pages) {
        page->ReadSettings(settings);
    }
}

bool ShowsSetting(const TPageList& pages, int id) {
    return std::any_of(pages.begin(), pages.end(),
                       [id](const TPage* page) { return page->ShowsSetting(id); });
}

}  // namespace pictavia
