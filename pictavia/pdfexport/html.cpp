#include "pdfexport/html.h"

#include <cstdint>
#include <vector>

#include "document/captionwrap.h"
#include "document/projecttext.h"
#include "document/slideshow.h"
#include "pdfexport/export.h"
#include "pdfexport/jpegprep.h"
#include "pdfexport/output.h"
#include "pdfexport/textformat.h"
#include "pdfexport/writers.h"

namespace pdfexport {

namespace {

constexpr const char* kStyle = R"(<style>
html, body { margin: 0; height: 100%; overflow: hidden; background: #{background}; }
#show { position: fixed; inset: 0; background: #{background}; cursor: default; }
.slide { position: absolute; inset: 0; opacity: 0; visibility: hidden; }
.frame { position: absolute; left: 50%; top: 50%; transform: translate(-50%, -50%);
         width: min(100vw, calc(100vh * var(--w) / var(--h)));
         height: min(100vh, calc(100vw * var(--h) / var(--w))); }
.frame.whole { inset: 0; transform: none; width: auto; height: auto; }
.slide img, .slide svg { position: absolute; left: 0; top: 0; width: 100%; height: 100%; }
.slide svg { overflow: visible; }
.slide text { font-family: Verdana, sans-serif; font-size: {font}px; fill: #{fill};
              stroke: #{stroke}; stroke-width: 1px; white-space: pre; }
#hint { position: fixed; right: 1em; top: 1em; padding: 0.3em 0.6em; font: 14px sans-serif;
        color: #fff; background: rgba(0, 0, 0, 0.5); border-radius: 4px; transition: opacity 1s; }
</style>)";

// The timeline of the PDF's animation. "Bleeding": picture i fades in from
// i(2F + S), holds S and fades out before the next begins. "Cross fadeing":
// picture i fades in from i(F + S) over the one before, which stays opaque
// until it is covered. The last picture fades out to the background.
constexpr const char* kScript = R"(<script>
"use strict";
(() => {
  const slides = Array.from(document.querySelectorAll(".slide"));
  const count = slides.length;
  const period = BLEEDING ? 2 * F + S : F + S;
  function opacity(i, t) {
    const start = i * period, shown = start + F, out = shown + S;
    if (t < start || t >= out + F) return 0;
    if (t < shown) return (t - start) / F;
    if (t < out) return 1;
    return BLEEDING || i === count - 1 ? 1 - (t - out) / F : 1;
  }
  let origin = performance.now(), pausedAt = null;
  const now = () => (pausedAt !== null ? pausedAt : performance.now() - origin);
  function seek(t) {
    if (pausedAt !== null) pausedAt = t; else origin = performance.now() - t;
  }
  function togglePause() {
    if (pausedAt === null) { pausedAt = now(); return; }
    origin = performance.now() - pausedAt;
    pausedAt = null;
  }
  // To picture i + delta, fully shown.
  function step(delta) {
    if (count === 0) return;
    const i = Math.min(count - 1, Math.floor(now() / period));
    seek(Math.max(0, Math.min(count - 1, i + delta)) * period + F);
  }
  function draw() {
    const t = now();
    slides.forEach((slide, i) => {
      const o = opacity(i, t);
      slide.style.opacity = o;
      slide.style.visibility = o > 0 ? "visible" : "hidden";
    });
    requestAnimationFrame(draw);
  }
  const hint = document.getElementById("hint");
  function fullScreen() {
    if (!FULL_SCREEN || document.fullscreenElement || !document.documentElement.requestFullscreen) return;
    document.documentElement.requestFullscreen().catch(() => {});
    if (hint) hint.style.opacity = 0;
  }
  if (hint) setTimeout(() => { hint.style.opacity = 0; }, 6000);
  document.addEventListener("click", fullScreen);
  const keys = {
    " ": togglePause, ArrowRight: () => step(1), PageDown: () => step(1),
    ArrowLeft: () => step(-1), PageUp: () => step(-1), Home: () => seek(0),
  };
  document.addEventListener("keydown", (event) => {
    if (event.key !== "Escape") fullScreen();
    const action = keys[event.key];
    if (action) { action(); event.preventDefault(); }
  });
  requestAnimationFrame(draw);
})();
</script>)";

std::string Replaced(std::string text, const std::string& name, const std::string& value) {
    for (size_t at = text.find(name); at != std::string::npos; at = text.find(name, at)) {
        text.replace(at, name.size(), value);
        at += value.size();
    }
    return text;
}

std::string Style(const pictavia::TShowSettings& s) {
    std::string style = Replaced(kStyle, "{background}", ColorText(s.BackgroundColor));
    style = Replaced(style, "{font}", std::to_string(std::max<int32_t>(s.FontSize, 1)));
    style = Replaced(style, "{fill}", ColorText(s.TextColor));
    return Replaced(style, "{stroke}", ColorText(s.TextBorderColor));
}

void WriteHead(CountedOutput& out, const pictavia::TShowSettings& s) {
    out.WriteLineLF("<!DOCTYPE html>");
    out.WriteLineLF("<html lang=\"en\">");
    out.WriteLineLF("<head>");
    out.WriteLineLF("<meta charset=\"utf-8\">");
    // Nothing but the page itself and its inline pictures may be loaded.
    out.WriteLineLF(
        "<meta http-equiv=\"Content-Security-Policy\" content=\"default-src 'none'; img-src "
        "data:; style-src 'unsafe-inline'; script-src 'unsafe-inline'\">");
    out.WriteLineLF("<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">");
    out.WriteLineLF("<title>Slideshow</title>");
    out.WriteLineLF(Style(s));
    out.WriteLineLF("</head>");
    out.WriteLineLF("<body>");
    out.WriteLineLF("<div id=\"show\">");
}

// The caption at the X/Y percentages, one line per caption line.
std::string CaptionSvg(const char* caption, const pictavia::TShowSettings& s) {
    if (caption == nullptr || *caption == '\0') {
        return {};
    }
    const std::vector<std::string_view> lines = pictavia::CaptionLines(caption);
    const std::string x = std::to_string(s.TextPosX) + "%";
    std::string svg = "<svg><text x=\"" + x + "\" y=\"" + std::to_string(s.TextPosY) + "%\">";
    const size_t above = pictavia::CaptionLinesAbove(lines.size(), s.TextPosY);
    for (size_t i = 0; i < lines.size(); ++i) {
        const double dy =
            i == 0 ? -double(above) * pictavia::kCaptionLeading : pictavia::kCaptionLeading;
        svg += "<tspan x=\"" + x + "\" dy=\"" + DecimalText(dy, 3) + "em\">" + HtmlText(lines[i]) +
               "</tspan>";
    }
    return svg + "</text></svg>";
}

void WriteSlide(CountedOutput& out, const char* fileName, int32_t quarterTurns, int32_t n,
                const char* caption, ExportHost& host, const ExportOptions& options,
                const pictavia::TShowSettings& s) {
    out.Write("<div class=\"slide\">");
    // The frame is the picture's box, as large as fits and centred; the
    // caption's percentages are of it.
    PreparedJpeg jpeg;
    if (PrepareJpeg(fileName, quarterTurns, n, host, options.MaxSize, jpeg)) {
        std::string bytes;
        bytes.reserve(size_t(jpeg.Size));
        jpeg.CopyTo([&](const char* data, size_t size) { bytes.append(data, size); });
        out.Write("<div class=\"frame\" style=\"--w: " + std::to_string(jpeg.Width) +
                  "; --h: " + std::to_string(jpeg.Height) + "\">");
        out.Write("<img alt=\"\" width=\"" + std::to_string(jpeg.Width) + "\" height=\"" +
                  std::to_string(jpeg.Height) + "\" src=\"data:image/jpeg;base64,");
        out.Write(Base64(bytes));
        out.Write("\">");
    } else {
        out.Write("<div class=\"frame whole\">");
    }
    out.Write(CaptionSvg(caption, s));
    out.WriteLineLF("</div></div>");
}

// Throws ExportCancelled when the host asks to stop before a picture.
void WriteSlides(CountedOutput& out, const pictavia::TSlideshow& doc, ExportHost& host,
                 const ExportOptions& options) {
    const auto pictures = doc.Pictures();
    const int32_t count = int32_t(pictures.size());
    for (int32_t n = 1; n <= count; ++n) {
        if (host.Cancelled()) {
            throw ExportCancelled{};
        }
        const pictavia::TPictureEntry& entry = pictures[size_t(n - 1)];
        host.Progress(n, count, entry.FileName);
        WriteSlide(out, entry.FileName, entry.Turn, n,
                   entry.Caption != nullptr ? entry.Caption : "", host, options, doc.Settings);
    }
}

void WriteTail(CountedOutput& out, const pictavia::TShowSettings& s) {
    out.WriteLineLF("</div>");
    if (s.FullScreen) {
        out.WriteLineLF("<div id=\"hint\">Click or press a key for full screen</div>");
    }
    out.WriteLineLF("<script>");
    out.WriteLineLF("const F = " + std::to_string(s.FadeDuration) +
                    ", S = " + std::to_string(s.StopTime) + ";");
    out.WriteLineLF(std::string("const BLEEDING = ") + (s.Bleeding ? "true" : "false") +
                    ", FULL_SCREEN = " + (s.FullScreen ? "true" : "false") + ";");
    out.WriteLineLF("</script>");
    out.WriteLineLF(kScript);
    out.WriteLineLF("</body>");
    out.WriteLineLF("</html>");
}

}  // namespace

std::string HtmlText(std::string_view windows1252) {
    std::string out;
    out.reserve(windows1252.size());
    for (const char c : windows1252) {
        const auto byte = static_cast<unsigned char>(c);
        switch (c) {
            case '&':
                out += "&amp;";
                break;
            case '<':
                out += "&lt;";
                break;
            case '>':
                out += "&gt;";
                break;
            case '"':
                out += "&quot;";
                break;
            default:
                if (byte < 0x20 || byte == 0x7F) {
                    out += ' ';
                } else {
                    out += pictavia::Windows1252ToUtf8(std::string_view(&c, 1));
                }
        }
    }
    return out;
}

std::string Base64(std::string_view bytes) {
    static constexpr char kDigits[] =
        "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string out;
    out.reserve((bytes.size() + 2) / 3 * 4);
    size_t i = 0;
    for (; i + 2 < bytes.size(); i += 3) {
        const uint32_t v = uint32_t(uint8_t(bytes[i])) << 16 |
                           uint32_t(uint8_t(bytes[i + 1])) << 8 | uint8_t(bytes[i + 2]);
        out += kDigits[v >> 18];
        out += kDigits[(v >> 12) & 63];
        out += kDigits[(v >> 6) & 63];
        out += kDigits[v & 63];
    }
    if (i < bytes.size()) {
        const bool two = i + 1 < bytes.size();
        const uint32_t v =
            uint32_t(uint8_t(bytes[i])) << 16 | (two ? uint32_t(uint8_t(bytes[i + 1])) << 8 : 0);
        out += kDigits[v >> 18];
        out += kDigits[(v >> 12) & 63];
        out += two ? kDigits[(v >> 6) & 63] : '=';
        out += '=';
    }
    return out;
}

void WriteWebPage(CountedOutput& out, const pictavia::TSlideshow& doc, ExportHost& host,
                  const ExportOptions& options) {
    SetJPEGQual(kJpegQuality);
    WriteHead(out, doc.Settings);
    WriteSlides(out, doc, host, options);
    WriteTail(out, doc.Settings);
}

}  // namespace pdfexport
