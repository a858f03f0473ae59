#include "display/playcaption.h"

#include <algorithm>
#include <utility>

#include "document/projecttext.h"
#include "document/slideshow.h"
#include "lumaro/widename_win.h"
#include "winui/ansitext.h"
#include "winui/handles.h"

namespace pictavia {

PageOnScreen::PageOnScreen(PictureSize page, int width, int height) : Page(page) {
    Scale = std::min(double(width) / page.Width, double(height) / page.Height);
    Left = (width - page.Width * Scale) / 2;
    Top = (height - page.Height * Scale) / 2;
}

// A font file registered for this process only while Play uses it.
class TPlayCaptions::PrivateFontFile {
  public:
    explicit PrivateFontFile(const std::string& utf8Path)
        : Path(lumaro::WidePath(utf8Path)),
          Added(AddFontResourceExW(Path.c_str(), FR_PRIVATE, nullptr) > 0) {}
    ~PrivateFontFile() {
        if (Added) {
            RemoveFontResourceExW(Path.c_str(), FR_PRIVATE, nullptr);
        }
    }
    PrivateFontFile(const PrivateFontFile&) = delete;
    PrivateFontFile& operator=(const PrivateFontFile&) = delete;

  private:
    const std::wstring Path;
    const bool Added;
};

// A part of a line in one font, Offset font sizes from the line's start.
struct ScreenRun {
    std::wstring Text;
    std::wstring Family;
    BYTE Charset = DEFAULT_CHARSET;
    double Offset = 0;
    // The layout gives runs of one direction each, in their order from the
    // left; GDI only orders the letters within one, from the right for these.
    bool RightToLeft = false;
};

struct TPlayCaptions::Line {
    std::string Utf8;
    std::vector<ScreenRun> Runs;
};

namespace {

constexpr const wchar_t* kArial = L"Arial";

// A font of family at the caption's size on the screen.
winui::FontHandle CaptionFont(const ScreenRun& run, int pixels) {
    return winui::FontHandle(CreateFontW(
        -pixels, 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE, run.Charset, OUT_TT_ONLY_PRECIS,
        CLIP_DEFAULT_PRECIS, ANTIALIASED_QUALITY, DEFAULT_PITCH | FF_SWISS, run.Family.c_str()));
}

// The lines' runs as a path, then filled and outlined at once, so that the
// outline of one letter never covers the fill of the next.
void Stroke(HDC dc, const CaptionPlace& place, const std::vector<TPlayCaptions::Line>& lines,
            const TShowSettings& s, const PageOnScreen& screen) {
    const int pixels = std::max(1, int(place.FontSize * screen.Scale + 0.5));
    winui::BrushHandle fill(CreateSolidBrush(s.TextColor));
    winui::PenHandle outline(CreatePen(
        PS_SOLID, std::max(1, int(kCaptionOutline * screen.Scale + 0.5)), s.TextBorderColor));
    const HGDIOBJ oldBrush = SelectObject(dc, fill.Get());
    const HGDIOBJ oldPen = SelectObject(dc, outline.Get());
    const HGDIOBJ oldFont = GetCurrentObject(dc, OBJ_FONT);
    SetBkMode(dc, TRANSPARENT);
    SetTextAlign(dc, TA_BASELINE | TA_LEFT);
    std::map<std::pair<std::wstring, BYTE>, winui::FontHandle> fonts;
    BeginPath(dc);
    for (size_t i = 0; i < lines.size(); ++i) {
        const double baseline = place.FirstBaseline - place.Leading * double(i);
        for (const ScreenRun& run : lines[i].Runs) {
            winui::FontHandle& font = fonts[{run.Family, run.Charset}];
            if (!font) {
                font = CaptionFont(run, pixels);
            }
            SelectObject(dc, font.Get());
            ExtTextOutW(dc, screen.X(place.X + run.Offset * place.FontSize), screen.Y(baseline),
                        run.RightToLeft ? ETO_RTLREADING : 0, nullptr, run.Text.data(),
                        UINT(run.Text.size()), nullptr);
        }
    }
    EndPath(dc);
    StrokeAndFillPath(dc);
    SelectObject(dc, oldFont);
    SelectObject(dc, oldPen);
    SelectObject(dc, oldBrush);
}

// A character's advance in the dc's font of the given size, in font sizes.
double MeasuredWidth(HDC dc, char32_t c, int size) {
    const std::wstring wide = winui::WideText(CharactersToUtf8({&c, 1}));
    SIZE extent{};
    GetTextExtentPoint32W(dc, wide.data(), int(wide.size()), &extent);
    return double(extent.cx) / size;
}

}  // namespace

TPlayCaptions::TPlayCaptions(std::vector<std::string> fontFolders)
    : FontFolders(std::move(fontFolders)) {}

TPlayCaptions::~TPlayCaptions() = default;

std::vector<std::string> TPlayCaptions::Draw(HDC dc, const std::string& utf8,
                                             const TShowSettings& s, const SlideBox& box,
                                             const PageOnScreen& screen) {
    CaptionPlace place;
    std::vector<Line> lines;
    std::string ansi;
    char32_t unstorable = 0;
    std::optional<captiontext::PlacedCaption> placed;
    if (Utf8ToWindows1252(utf8, ansi, unstorable)) {
        lines = WinAnsiLines(ansi, s, box, place);
    } else if ((placed = PlaceInFonts(utf8, s, box))) {
        place = placed->Place;
        lines = LinesInFonts(*placed);
    } else {
        lines = LinesInArial(dc, utf8, s, box, place);
    }
    if (!lines.empty()) {
        Stroke(dc, place, lines, s, screen);
    }
    std::vector<std::string> utf8Lines;
    for (Line& line : lines) {
        utf8Lines.push_back(std::move(line.Utf8));
    }
    return utf8Lines;
}

// Laid out as the pages lay it out in their fonts; none without the fonts.
std::optional<captiontext::PlacedCaption> TPlayCaptions::PlaceInFonts(const std::string& utf8,
                                                                      const TShowSettings& s,
                                                                      const SlideBox& box) {
    if (!Fonts) {
        Fonts = std::make_unique<captiontext::CaptionFonts>(FontFolders);
    }
    return Fonts->Place(utf8, s, box);
}

// Laid out from the Windows-1252 bytes in Helvetica's widths, as the pages
// lay out such a caption.
std::vector<TPlayCaptions::Line> TPlayCaptions::WinAnsiLines(const std::string& ansi,
                                                             const TShowSettings& s,
                                                             const SlideBox& box,
                                                             CaptionPlace& place) const {
    place = PlaceCaption(ansi.c_str(), s, box);
    std::vector<Line> lines;
    for (const std::string& line : place.Lines) {
        lines.push_back({Windows1252ToUtf8(line),
                         {{lumaro::Utf16OfCodePage(line, 1252), kArial, ANSI_CHARSET, 0, false}}});
    }
    return lines;
}

// Each run in its font, registered on first use, one after another by the
// advances the pages give them.
std::vector<TPlayCaptions::Line> TPlayCaptions::LinesInFonts(
    const captiontext::PlacedCaption& placed) {
    std::vector<Line> lines;
    for (size_t i = 0; i < placed.Place.Lines.size() && i < placed.Runs.size(); ++i) {
        Line& line = lines.emplace_back();
        line.Utf8 = placed.Place.Lines[i];
        double offset = 0;
        for (const captiontext::CaptionRun& run : placed.Runs[i]) {
            std::unique_ptr<PrivateFontFile>& file = Loaded[run.FontFile];
            if (!file) {
                file = std::make_unique<PrivateFontFile>(run.FontFile);
            }
            line.Runs.push_back({winui::WideText(run.Text), winui::WideText(run.Family),
                                 DEFAULT_CHARSET, offset, run.RightToLeft});
            offset += run.Width;
        }
    }
    return lines;
}

// Without the pages' fonts: Arial's widths as GDI gives them, each line one
// run, broken between characters.
std::vector<TPlayCaptions::Line> TPlayCaptions::LinesInArial(HDC dc, const std::string& utf8,
                                                             const TShowSettings& s,
                                                             const SlideBox& box,
                                                             CaptionPlace& place) {
    // Measured at a large size so that the rounding to pixels does not count.
    constexpr int kMeasureSize = 1000;
    const winui::FontHandle font =
        CaptionFont({{}, kArial, DEFAULT_CHARSET, 0, false}, kMeasureSize);
    const HGDIOBJ old = SelectObject(dc, font.Get());
    place = PlaceCaption(utf8, s, box, [this, dc](char32_t c) {
        const auto known = ArialWidths.find(c);
        return known != ArialWidths.end() ? known->second
                                          : (ArialWidths[c] = MeasuredWidth(dc, c, kMeasureSize));
    });
    SelectObject(dc, old);
    std::vector<Line> lines;
    for (const std::string& line : place.Lines) {
        lines.push_back({line, {{winui::WideText(line), kArial, DEFAULT_CHARSET, 0, false}}});
    }
    return lines;
}

}  // namespace pictavia
