#include "pdfexport/pages.h"

#include <functional>
#include <memory>
#include <string>

#include "bildkit/bildkit.h"
#include "document/projecttext.h"
#include "document/slidelayout.h"
#include "document/slideshow.h"
#include "captiontext/fontfolders.h"
#include "pdfexport/captionfont.h"
#include "pdfexport/output.h"
#include "pdfexport/pagescript.h"
#include "pdfexport/textformat.h"
#include "pdfexport/xref.h"

namespace pdfexport {

namespace {

std::string Num(double value) {
    return DecimalText(value, 3);
}

// "r g b" of a Windows colour 0x00BBGGRR, each 0..1.
std::string RgbOperands(uint32_t color) {
    return Num((color & 0xFF) / 255.0) + " " + Num(((color >> 8) & 0xFF) / 255.0) + " " +
           Num(((color >> 16) & 0xFF) / 255.0);
}

// A PDF literal string of single-byte text; bytes outside printable ASCII
// are written as octal escapes, so the file stays plain text.
std::string LiteralString(std::string_view text) {
    std::string literal = "(";
    for (const char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        if (c == '(' || c == ')' || c == '\\') {
            literal += '\\';
            literal += c;
        } else if (byte < 0x20 || byte > 0x7E) {
            literal += '\\';
            literal += char('0' + (byte >> 6));
            literal += char('0' + ((byte >> 3) & 7));
            literal += char('0' + (byte & 7));
        } else {
            literal += c;
        }
    }
    return literal + ")";
}

std::string BackgroundOperators(uint32_t color, const PageSize& page) {
    return "q " + RgbOperands(color) + " rg 0 0 " + std::to_string(page.Width) + " " +
           std::to_string(page.Height) + " re f Q\n";
}

// Where a picture is drawn, in page units from the bottom left.
using Box = pictavia::SlideBox;

std::string PictureOperators(const Box& box, int32_t n) {
    return "q " + Num(box.Width) + " 0 0 " + Num(box.Height) + " " + Num(box.X) + " " + Num(box.Y) +
           " cm /Im" + std::to_string(n) + " Do Q\n";
}

// The caption filled in the text colour and outlined in the border colour
// (rendering mode 2, a line of one unit as in the animation), placed and
// broken into lines as Play shows it. textObject: the text object's inside.
std::string CaptionOperators(const pictavia::TShowSettings& s, const std::string& textObject) {
    if (textObject.empty()) {
        return {};
    }
    return "q " + Num(pictavia::kCaptionOutline) + " w " + RgbOperands(s.TextColor) + " rg " +
           RgbOperands(s.TextBorderColor) + " RG\nBT " + textObject + "ET Q\n";
}

// A WinAnsi caption in Helvetica (/F1).
std::string HelveticaText(const std::string& caption, const pictavia::TShowSettings& s,
                          const Box& box) {
    const pictavia::CaptionPlace place = pictavia::PlaceCaption(caption.c_str(), s, box);
    if (place.Lines.empty()) {
        return {};
    }
    std::string ops = "/F1 " + Num(place.FontSize) + " Tf 2 Tr " + Num(place.X) + " " +
                      Num(place.FirstBaseline) + " Td\n";
    for (size_t i = 0; i < place.Lines.size(); ++i) {
        if (i > 0) {
            ops += "0 " + Num(-place.Leading) + " Td ";
        }
        ops += LiteralString(place.Lines[i]) + " Tj\n";
    }
    return ops;
}

// Every caption's drawing: in Helvetica when WinAnsi has its characters (as
// Windows-1252 bytes), else in an embedded font, else, when no font file
// was found or a font it uses could not be embedded, in Helvetica with '?'
// for what WinAnsi lacks. The fonts are opened only for a show that needs them.
class Captions {
  public:
    Captions(const std::vector<std::string>& utf8, const std::vector<PictureImage>& images,
             const pictavia::TShowSettings& s, const PageSize& size)
        : s_(s), utf8_(utf8), winAnsi_(utf8.size()) {
        for (size_t i = 0; i < utf8.size(); ++i) {
            char32_t unstorable = 0;
            if (pictavia::Utf8ToWindows1252(utf8[i], winAnsi_[i], unstorable)) {
                continue;
            }
            if (!fonts_) {
                fonts_ =
                    std::make_unique<captiontext::CaptionFonts>(captiontext::CaptionFontFolders());
                drawing_ = std::make_unique<CaptionDrawing>(*fonts_);
            }
            if (drawing_->Add(int32_t(i + 1), utf8[i], s, BoxOf(images, i, size))) {
                added_.push_back(int32_t(i + 1));
            } else {
                fallback_.FontsMissing = true;
                winAnsi_[i] = WinAnsiOrQuestionMarks(utf8[i]);
            }
        }
    }

    // Called once, before any Operators: a caption whose font could not be
    // embedded falls back to Helvetica as a whole.
    std::vector<FontObject> FontObjects(const std::function<int32_t()>& allocate) {
        if (!drawing_) {
            return {};
        }
        std::vector<FontObject> objects = drawing_->MakeFontObjects(allocate);
        for (const int32_t n : added_) {
            if (!drawing_->Embedded(n)) {
                fallback_.PicturesNotEmbedded.push_back(n);
                winAnsi_[size_t(n - 1)] = WinAnsiOrQuestionMarks(utf8_[size_t(n - 1)]);
            } else if (std::u32string missing = drawing_->Undrawable(n); !missing.empty()) {
                fallback_.Undrawable.push_back({n, std::move(missing)});
            }
        }
        fallback_.FontsNotEmbedded = drawing_->FontsNotEmbedded();
        return objects;
    }
    std::string Resources(int32_t n) const { return drawing_ ? drawing_->FontResources(n) : ""; }
    std::string Operators(int32_t n, const Box& box) const {
        const std::string embedded = drawing_ ? drawing_->Operators(n) : std::string();
        return CaptionOperators(
            s_, embedded.empty() ? HelveticaText(winAnsi_[size_t(n - 1)], s_, box) : embedded);
    }
    const CaptionFallback& Fallback() const { return fallback_; }

    // Where picture i (0-based) is drawn on the page.
    static Box BoxOf(const std::vector<PictureImage>& images, size_t i, const PageSize& size) {
        const bool drawn = i < images.size() && images[i].Width > 0 && images[i].Height > 0;
        return pictavia::PictureBoxOnPage(
            drawn ? pictavia::PictureSize{images[i].Width, images[i].Height}
                  : pictavia::PictureSize{0, 0},
            size);
    }

  private:
    static std::string WinAnsiOrQuestionMarks(const std::string& utf8) {
        std::u32string characters;
        pictavia::Utf8ToCharacters(utf8, characters);
        std::string text;
        for (const char32_t c : characters) {
            std::string one;
            char32_t unstorable = 0;
            text +=
                pictavia::Utf8ToWindows1252(pictavia::CharactersToUtf8({&c, 1}), one, unstorable)
                    ? one
                    : "?";
        }
        return text;
    }

    const pictavia::TShowSettings& s_;
    const std::vector<std::string>& utf8_;
    std::vector<std::string> winAnsi_;
    std::unique_ptr<captiontext::CaptionFonts> fonts_;
    std::unique_ptr<CaptionDrawing> drawing_;
    std::vector<int32_t> added_;  // the pictures whose captions drawing_ holds
    CaptionFallback fallback_;
};

// One page of the new tree: a step of the show, as Play runs it too, with
// the /Dur that PDF viewers need.
using PlannedPage = pictavia::ShowStep;

// Viewers that honour /Dur count it differently: some from the page change,
// the fade included (a page whose time is up before its fade ends cuts the
// fade or waits for a key), others from the end of the fade. A background
// page's /Dur therefore outlasts its fade by a short pause. A picture's page
// holds the stop time and half its fade in: the picture stays on screen half
// a fade longer than in the animation where /Dur follows the fade, half a
// fade shorter where it includes it. The show opens on picture 1 itself, so
// that viewers that do not play and every first-page preview show it; it is
// shown at once, and holds the fade it does not have and the stop time.
constexpr double kBackgroundPauseSeconds = 0.5;

std::vector<PlannedPage> PlanPages(int32_t count, const pictavia::TShowSettings& s) {
    const double fade = s.FadeDuration / 1000.0;
    std::vector<PlannedPage> pages;
    for (PlannedPage page : pictavia::PlanShowSteps(count, s)) {
        if (page.Duration >= 0) {
            page.Duration = page.Picture == 0 ? fade + kBackgroundPauseSeconds
                            : pages.empty()   ? fade + s.StopTime / 1000.0
                                              : fade / 2 + s.StopTime / 1000.0;
        }
        pages.push_back(page);
    }
    return pages;
}

// How long the page turner lets each page stay. While it may still be in a
// viewer that plays the pages: the page's /Dur, its fade (which some viewers
// add to /Dur) and a margin, so that such a viewer always turns first. Once it
// turns the pages itself, in a viewer without fades: a picture as long as the
// animation shows it, fades included; a background page between two pictures
// is skipped, so that nothing blank stays up.
constexpr int64_t kTurnMarginMs = 250;

std::vector<TurnWait> TurnWaits(const std::vector<PlannedPage>& pages,
                                const pictavia::TShowSettings& s) {
    std::vector<TurnWait> waits;
    for (size_t i = 0; i < pages.size(); ++i) {
        const PlannedPage& page = pages[i];
        TurnWait wait;
        if (page.Duration >= 0) {
            wait.DurMs = int64_t(page.Duration * 1000 + 0.5);
            wait.ViewerMs = wait.DurMs + s.FadeDuration + kTurnMarginMs;
            const bool fadesOut = s.Bleeding || i + 2 == pages.size();
            wait.OwnMs =
                page.Picture == 0 ? 0 : int64_t(s.FadeDuration) * (fadesOut ? 2 : 1) + s.StopTime;
        }
        waits.push_back(wait);
    }
    return waits;
}

class UpdateWriter {
  public:
    UpdateWriter(CountedOutput& out, int32_t firstFree) : out_(out), next_(firstFree) {}

    int32_t Allocate() { return next_++; }
    int32_t NextFree() const { return next_; }

    void BeginObject(int32_t number) {
        table_.Add(number, out_.Position());
        out_.WriteLineCR(std::to_string(number) + " 0 obj");
    }
    void Object(int32_t number, const std::string& body) {
        BeginObject(number);
        out_.WriteLineCR(body);
        out_.WriteLineCR("endobj");
    }
    // extraEntries: more of the stream's dictionary, each with a space before it.
    void StreamObject(int32_t number, const std::string& data,
                      const std::string& extraEntries = {}) {
        BeginObject(number);
        out_.WriteLineCR("<< /Length " + std::to_string(data.size()) + extraEntries + " >>");
        out_.WriteLineLF("stream");
        out_.Write(data);
        out_.WriteLineCR("endstream");
        out_.WriteLineCR("endobj");
    }

    void WriteXrefAndTrailer(const PreviousTable& previous) {
        table_.Write(out_, "<< /Size " + std::to_string(next_) + " /Root 1 0 R /Prev " +
                               std::to_string(previous.XrefOffset) + " >>");
    }

  private:
    CountedOutput& out_;
    int32_t next_;
    XrefTable table_;
};

std::string PageDictionary(const PlannedPage& page, int32_t contents, int32_t font,
                           const std::string& moreFonts, const PictureImage* image,
                           const pictavia::TShowSettings& s, const PageSize& size) {
    std::string resources = "<< /ProcSet [/PDF /Text /ImageC] /Font << /F1 " +
                            std::to_string(font) + " 0 R" + moreFonts + " >>";
    if (image != nullptr && image->Width > 0) {
        resources += " /XObject << /Im" + std::to_string(page.Picture) + " " +
                     std::to_string(page.Picture + 19) + " 0 R >>";
    }
    std::string dict = "<< /Type /Page /Parent 3 0 R /MediaBox [0 0 " + std::to_string(size.Width) +
                       " " + std::to_string(size.Height) + "] /Contents " +
                       std::to_string(contents) + " 0 R\r   /Resources " + resources +
                       " >>\r   /Trans << /S /Fade /D " + SecondsText(s.FadeDuration / 1000.0) +
                       " >>";
    if (page.Duration >= 0) {
        dict += " /Dur " + SecondsText(page.Duration);
    }
    return dict + " >>";
}

// New revisions of the script name tree (object 9) and the start-up script
// (object 10), and the page turner beside it.
void WriteScripts(UpdateWriter& update, const std::vector<TurnWait>& waits, bool fullScreen) {
    const int32_t turner = update.Allocate();
    update.StreamObject(turner, PageTurnScript(waits));
    update.StreamObject(10, GuardedStartScript(fullScreen));
    update.Object(9,
                  "<< /Names [ (OnLoadJavaScript) << /S /JavaScript /JS 10 0 R >> "
                  "(PlayPages) << /S /JavaScript /JS " +
                      std::to_string(turner) + " 0 R >> ] >>");
}

}  // namespace

PageSize PageShapeOf(const pictavia::TSlideshow& doc, int32_t maxSide) {
    std::vector<pictavia::PictureSize> sizes;
    for (const pictavia::TPictureEntry& entry : doc.Pictures()) {
        const bildkit::PictureFacts facts = bildkit::ReadPictureFacts(entry.FileName, entry.Turn);
        sizes.push_back(facts.Problem == bildkit::PictureProblem::None
                            ? pictavia::FittedSize({facts.Width, facts.Height}, maxSide)
                            : pictavia::PictureSize{0, 0});
    }
    return pictavia::SlidePageSize(sizes);
}

CaptionFallback AppendPlayablePages(CountedOutput& out, const pictavia::TSlideshow& doc,
                                    const std::vector<PictureImage>& images, const PageSize& size,
                                    const PreviousTable& previous) {
    std::vector<std::string> captions;
    for (const pictavia::TPictureEntry& entry : doc.Pictures()) {
        // The document keeps its text in UTF-8, as the captions are drawn from it.
        captions.emplace_back(entry.Caption != nullptr ? entry.Caption : "");
    }
    return AppendPlayablePages(out, doc.Settings, captions, images, size, previous);
}

CaptionFallback AppendPlayablePages(CountedOutput& out, const pictavia::TShowSettings& s,
                                    const std::vector<std::string>& captions,
                                    const std::vector<PictureImage>& images, const PageSize& size,
                                    const PreviousTable& previous) {
    UpdateWriter update(out, previous.Size);

    const int32_t font = update.Allocate();
    update.Object(font,
                  "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica "
                  "/Encoding /WinAnsiEncoding >>");
    const int32_t background = update.Allocate();
    update.StreamObject(background, BackgroundOperators(s.BackgroundColor, size));

    Captions drawn(captions, images, s, size);
    for (const FontObject& object : drawn.FontObjects([&update] { return update.Allocate(); })) {
        if (object.IsStream) {
            update.StreamObject(object.Number, object.Stream, object.Dictionary);
        } else {
            update.Object(object.Number, object.Dictionary);
        }
    }

    std::string kids;
    const auto pages = PlanPages(int32_t(captions.size()), s);
    for (const PlannedPage& page : pages) {
        const int32_t pageNumber = update.Allocate();
        kids += (kids.empty() ? "" : " ") + std::to_string(pageNumber) + " 0 R";
        const PictureImage* image = page.Picture > 0 && size_t(page.Picture) <= images.size()
                                        ? &images[size_t(page.Picture - 1)]
                                        : nullptr;
        const int32_t contents = page.Picture > 0 ? update.Allocate() : background;
        update.Object(
            pageNumber,
            PageDictionary(page, contents, font,
                           page.Picture > 0 ? drawn.Resources(page.Picture) : "", image, s, size));
        if (page.Picture > 0) {
            const bool drawnImage = image != nullptr && image->Width > 0 && image->Height > 0;
            const Box box = Captions::BoxOf(images, size_t(page.Picture - 1), size);
            update.StreamObject(
                contents, BackgroundOperators(s.BackgroundColor, size) +
                              (drawnImage ? PictureOperators(box, page.Picture) : std::string()) +
                              drawn.Operators(page.Picture, box));
        }
    }
    WriteScripts(update, TurnWaits(pages, s), s.FullScreen);
    update.Object(
        3, "<< /Type /Pages /Kids [" + kids + "] /Count " + std::to_string(pages.size()) + " >>");
    update.Object(1, std::string("<< /Type /Catalog /Version /1.5 /Outlines 2 0 R /Pages 3 0 R "
                                 "/Names 8 0 R") +
                         (s.FullScreen ? " /PageMode /FullScreen" : "") + " >>");
    update.WriteXrefAndTrailer(previous);
    return drawn.Fallback();
}

}  // namespace pdfexport
