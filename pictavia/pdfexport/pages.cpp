#include "pdfexport/pages.h"

#include <algorithm>
#include <map>
#include <string>
#include <utility>

#include "document/slideshow.h"
#include "pdfexport/captionwrap.h"
#include "pdfexport/output.h"
#include "pdfexport/textformat.h"
#include "pdfexport/xref.h"

namespace pdfexport {

namespace {

// A background page between two pictures in "Bleeding" mode only carries the
// fade out; it advances at once. Not 0, which a viewer may read as "never".
constexpr double kBetweenPicturesSeconds = 0.01;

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
struct Box {
    double X, Y, Width, Height;
};

// As large as it fits, aspect kept, centred; the whole page without a picture.
Box PictureBox(const PictureImage* image, const PageSize& page) {
    if (image == nullptr || image->Width <= 0 || image->Height <= 0) {
        return {0, 0, double(page.Width), double(page.Height)};
    }
    const double scale =
        std::min(double(page.Width) / image->Width, double(page.Height) / image->Height);
    const double width = image->Width * scale;
    const double height = image->Height * scale;
    return {(page.Width - width) / 2, (page.Height - height) / 2, width, height};
}

std::string PictureOperators(const Box& box, int32_t n) {
    return "q " + Num(box.Width) + " 0 0 " + Num(box.Height) + " " + Num(box.X) + " " + Num(box.Y) +
           " cm /Im" + std::to_string(n) + " Do Q\n";
}

// The caption filled in the text colour and outlined in the border colour
// (rendering mode 2, a line of one unit as in the animation). The first
// baseline lies at the X/Y percentages; a caption of several lines in the
// lower half grows upwards so that its last line keeps that place. The
// percentages are of the picture's box, so the caption stays on the picture
// whatever its shape; lines are broken where they would leave the box.
std::string CaptionOperators(const char* caption, const pictavia::TShowSettings& s,
                             const Box& box) {
    if (caption == nullptr || *caption == '\0') {
        return {};
    }
    const double size = std::max<int32_t>(s.FontSize, 1);
    const double x = box.X + box.Width * (s.TextPosX / 100.0);
    const double outline = 1;  // half the outline on either side
    const std::vector<std::string> lines =
        WrappedCaptionLines(caption, size, box.X + box.Width - x - outline);
    const double leading = size * kCaptionLeading;
    const double baseline = box.Y + box.Height * (1.0 - s.TextPosY / 100.0) +
                            leading * double(CaptionLinesAbove(lines.size(), s.TextPosY));
    std::string ops = "q 1 w " + RgbOperands(s.TextColor) + " rg " +
                      RgbOperands(s.TextBorderColor) + " RG\nBT /F1 " + Num(size) + " Tf 2 Tr " +
                      Num(x) + " " + Num(baseline) + " Td\n";
    for (size_t i = 0; i < lines.size(); ++i) {
        if (i > 0) {
            ops += "0 " + Num(-leading) + " Td ";
        }
        ops += LiteralString(lines[i]) + " Tj\n";
    }
    return ops + "ET Q\n";
}

// One page of the new tree, as planned before anything is written.
struct PlannedPage {
    int32_t Picture = 0;   // 1-based; 0 for a background page
    double Duration = -1;  // /Dur in seconds; negative: none (the last page stays)
};

// "Bleeding": every picture fades out to a background page before the next
// fades in. "Cross fadeing": each picture fades straight into the next. Both
// end on the background, as the animation does.
std::vector<PlannedPage> PlanPages(int32_t count, const pictavia::TShowSettings& s) {
    std::vector<PlannedPage> pages;
    for (int32_t n = 1; n <= count; ++n) {
        pages.push_back({n, s.StopTime / 1000.0});
        if (s.Bleeding && n < count) {
            pages.push_back({0, kBetweenPicturesSeconds});
        }
    }
    pages.push_back({0, -1});
    return pages;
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
    void StreamObject(int32_t number, const std::string& data) {
        BeginObject(number);
        out_.WriteLineCR("<< /Length " + std::to_string(data.size()) + " >>");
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
                           const PictureImage* image, const pictavia::TShowSettings& s,
                           const PageSize& size) {
    std::string resources =
        "<< /ProcSet [/PDF /Text /ImageC] /Font << /F1 " + std::to_string(font) + " 0 R >>";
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

}  // namespace

PageSize PageSizeFor(const std::vector<PictureImage>& images) {
    // Shapes are told apart to a thousandth of the width (4000 x 3000 and
    // 4032 x 3024 are one shape); on a tie the shape seen first wins.
    std::map<int64_t, int32_t> counts;
    int64_t best = 0;
    int32_t bestCount = 0;
    for (const PictureImage& image : images) {
        if (image.Width <= 0 || image.Height <= 0) {
            continue;
        }
        const int64_t shape = (int64_t(image.Height) * 1000 + image.Width / 2) / image.Width;
        if (++counts[shape] > bestCount) {
            best = shape;
            bestCount = counts[shape];
        }
    }
    if (bestCount == 0) {
        return {kPageWidth, kPageHeight};
    }
    const int64_t height = (best * kPageWidth + 500) / 1000;
    return {kPageWidth, int32_t(std::clamp<int64_t>(height, kPageWidth / kMaxPageAspect,
                                                    int64_t(kPageWidth) * kMaxPageAspect))};
}

void AppendPlayablePages(CountedOutput& out, const pictavia::TSlideshow& doc,
                         const std::vector<PictureImage>& images, const PreviousTable& previous) {
    const pictavia::TShowSettings& s = doc.Settings;
    const auto pictures = doc.Pictures();
    const PageSize size = PageSizeFor(images);
    UpdateWriter update(out, previous.Size);

    const int32_t font = update.Allocate();
    update.Object(font,
                  "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica "
                  "/Encoding /WinAnsiEncoding >>");
    const int32_t background = update.Allocate();
    update.StreamObject(background, BackgroundOperators(s.BackgroundColor, size));

    std::string kids;
    const auto pages = PlanPages(int32_t(pictures.size()), s);
    for (const PlannedPage& page : pages) {
        const int32_t pageNumber = update.Allocate();
        kids += (kids.empty() ? "" : " ") + std::to_string(pageNumber) + " 0 R";
        const PictureImage* image = page.Picture > 0 && size_t(page.Picture) <= images.size()
                                        ? &images[size_t(page.Picture - 1)]
                                        : nullptr;
        const int32_t contents = page.Picture > 0 ? update.Allocate() : background;
        update.Object(pageNumber, PageDictionary(page, contents, font, image, s, size));
        if (page.Picture > 0) {
            const bool drawn = image != nullptr && image->Width > 0 && image->Height > 0;
            const Box box = PictureBox(drawn ? image : nullptr, size);
            update.StreamObject(
                contents, BackgroundOperators(s.BackgroundColor, size) +
                              (drawn ? PictureOperators(box, page.Picture) : std::string()) +
                              CaptionOperators(pictures[size_t(page.Picture - 1)].Caption, s, box));
        }
    }
    update.Object(
        3, "<< /Type /Pages /Kids [" + kids + "] /Count " + std::to_string(pages.size()) + " >>");
    update.Object(1, std::string("<< /Type /Catalog /Version /1.5 /Outlines 2 0 R /Pages 3 0 R "
                                 "/Names 8 0 R") +
                         (s.FullScreen ? " /PageMode /FullScreen" : "") + " >>");
    update.WriteXrefAndTrailer(previous);
}

}  // namespace pdfexport
