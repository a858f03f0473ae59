/*
 * Turns a slide show into an SVG animation that needs no script, and packs text with zlib.
 * BuildSvgLines walks the pictures in order, works out each one's start times from its number and
 * a running overlap, and writes an image and a caption that share those times. JoinSvgLines makes
 * one text of the lines, and Deflate compresses a text in one call. A failure to compress leaves
 * as an ExportFailure.
 */
#include "pdfexport/svg.h"

#include <zlib.h>

#include <algorithm>
#include <cstdint>
#include <limits>

#include "document/slideshow.h"
#include "pdfexport/export.h"
#include "pdfexport/textformat.h"

namespace pdfexport {

namespace {

[[noreturn]] void ThrowCompressFailure() {
    throw ExportFailure({ExportProblem::CompressFailed, ExportKind::Pdf, {}, {}});
}

// SVG rejects a font size below 1; an older project may still hold one.
constexpr int32_t kMinFontSize = 1;

// Times in milliseconds become texts in seconds here, without a unit: the lines that use them
// append the "s".
struct PictureTimes {
    std::string FadeInBegin;
    std::string FadeOutBegin;
    std::string VisibleDuration;
};

// n is 1-based; products of integers are formed before the division.
PictureTimes TimesOf(int64_t n, int64_t fade, int64_t stop, double crossOffset) {
    // With fade 1000, stop 3000 and no offset, picture 1 fades in at 0 s and out at 4 s, and is
    // visible for 5 s; picture 2 fades in at 5 s, just as picture 1 is gone.
    PictureTimes t;
    t.FadeInBegin = SecondsText((double(fade * (2 * (n - 1))) / 1000 - crossOffset) +
                                double(stop * (n - 1)) / 1000);
    t.FadeOutBegin = SecondsText((double(fade * (2 * (n - 1) + 1)) / 1000 - crossOffset) +
                                 double(stop * n) / 1000);
    t.VisibleDuration = SecondsText(double(fade * 2 + stop) / 1000);
    return t;
}

std::string FadeLine(const char* from, const char* to, const std::string& begin,
                     const std::string& fadeSeconds) {
    return std::string("<animate attributeName=\"opacity\" attributeType=\"CSS\" from=\"") + from +
           "\" to=\"" + to + "\" begin=\"" + begin + "s\" dur=\"" + fadeSeconds +
           "s\" fill=\"freeze\" />";
}

void AddAnimations(std::vector<std::string>& lines, const PictureTimes& t,
                   const std::string& fadeSeconds) {
    // Both fades freeze their last value: without that the opacity would fall back to the
    // element's own 0.0 as soon as the fade-in ends.
    lines.push_back(FadeLine("0.0", "1.0", t.FadeInBegin, fadeSeconds));
    lines.push_back(FadeLine("1.0", "0.0", t.FadeOutBegin, fadeSeconds));
    lines.push_back(
        "<set attributeName=\"visibility\" attributeType=\"CSS\" to=\"visible\" begin=\"" +
        t.FadeInBegin + "s\" dur=\"" + t.VisibleDuration + "s\" fill=\"freeze\" />");
}

void AddHeader(std::vector<std::string>& lines, const pictavia::TShowSettings& s) {
    lines.push_back("<?xml version=\"1.0\" encoding=\"ISO-8859-1\" standalone=\"no\"?>");
    lines.push_back("<!DOCTYPE svg PUBLIC \"-//W3C//DTD SVG 20010904//EN\"");
    lines.push_back("    \"http://www.w3.org/TR/2001/REC-SVG-20010904/DTD/svg10.dtd\">");
    lines.push_back("<svg xmlns=\"http://www.w3.org/2000/svg\"");
    lines.push_back("     xmlns:xlink=\"http://www.w3.org/1999/xlink\">");
    lines.push_back("<rect x=\"0\" y=\"0\" width=\"100%\" height=\"100%\" fill=\"#" +
                    ColorText(s.BackgroundColor) + "\" stroke=\"none\" stroke-width=\"0\" />");
}

void AddPicture(std::vector<std::string>& lines, const pictavia::TShowSettings& s, int32_t n,
                const char* caption, const PictureTimes& t, const std::string& fadeSeconds) {
    lines.push_back("<image x=\"0\" y=\"0\" width=\"100%\" height=\"100%\"");
    // The image tag is still open from the line before; the line break that JoinSvgLines adds is
    // the space between the two attributes.
    lines.push_back(
        "xlink:href=\"image" + std::to_string(n) +
        ".jpg\" preserveAspectRatio=\"xMinYMin meet\" opacity=\"0.0\" visibility=\"hidden\">");
    AddAnimations(lines, t, fadeSeconds);
    lines.push_back("</image>");
    lines.push_back("<text x=\"" + std::to_string(s.TextPosX) + "%\" y=\"" +
                    std::to_string(s.TextPosY) + "%\" font-family=\"Verdana\" font-size=\"" +
                    std::to_string(std::max(s.FontSize, kMinFontSize)) +
                    "\" opacity=\"0.0\" visibility=\"hidden\" fill=\"#" + ColorText(s.TextColor) +
                    "\" stroke=\"#" + ColorText(s.TextBorderColor) + "\">");
    // A picture without a caption still gets its text element, with an empty line inside.
    lines.push_back(caption != nullptr ? XmlEscape(caption) : std::string());
    AddAnimations(lines, t, fadeSeconds);
    lines.push_back("</text>");
}

}  // namespace

std::vector<std::string> BuildSvgLines(const pictavia::TSlideshow& doc) {
    const pictavia::TShowSettings& s = doc.Settings;
    const int64_t fade = s.FadeDuration;
    const int64_t stop = s.StopTime;
    const std::string fadeSeconds = SecondsText(double(fade) / 1000);
    double crossOffset = 0;

    std::vector<std::string> lines;
    AddHeader(lines, s);
    int32_t n = 0;
    for (const pictavia::TPictureEntry& entry : doc.Pictures()) {
        ++n;
        AddPicture(lines, s, n, entry.Caption, TimesOf(n, fade, stop, crossOffset), fadeSeconds);
        // Without Bleeding each picture starts one more fade earlier, so its fade-in runs during
        // the fade-out before it. With fade 1000 and stop 3000 the offset is 1 s at picture 2,
        // which then starts at 4 s instead of 5 s. It grows after the picture is added, so picture
        // 1 still starts at 0.
        if (!s.Bleeding) {
            crossOffset += double(fade) / 1000;
        }
    }
    lines.emplace_back();
    lines.emplace_back("</svg>");
    return lines;
}

std::string JoinSvgLines(const std::vector<std::string>& lines) {
    size_t size = 0;
    for (const auto& line : lines) {
        // The 2 is for CR and LF, which makes the reservation exact.
        size += line.size() + 2;
    }
    std::string text;
    text.reserve(size);
    for (const auto& line : lines) {
        text += line;
        text += "\r\n";
    }
    return text;
}

std::string Deflate(const std::string& text) {
    // zlib counts in uInt: half its range leaves room for the output bound, which can exceed the
    // input's size.
    if (text.size() > std::numeric_limits<uInt>::max() / 2) {
        ThrowCompressFailure();
    }
    z_stream stream{};
    if (deflateInit2(&stream, Z_BEST_COMPRESSION, Z_DEFLATED, 15, 8, Z_DEFAULT_STRATEGY) != Z_OK) {
        ThrowCompressFailure();
    }
    // A buffer of deflateBound bytes lets a single call with Z_FINISH take the whole input, so any
    // status but Z_STREAM_END is a failure.
    std::string out(deflateBound(&stream, uLong(text.size())), '\0');
    stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(text.data()));
    stream.avail_in = uInt(text.size());
    stream.next_out = reinterpret_cast<Bytef*>(out.data());
    stream.avail_out = uInt(out.size());
    const int status = deflate(&stream, Z_FINISH);
    const size_t produced = stream.total_out;
    // Released before the status is checked, so that the throw below does not leak zlib's state.
    deflateEnd(&stream);
    if (status != Z_STREAM_END) {
        ThrowCompressFailure();
    }
    out.resize(produced);
    return out;
}

}  // namespace pdfexport
