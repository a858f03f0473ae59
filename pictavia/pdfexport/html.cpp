/*
 * Writes the slideshow as one self-contained web page: pictures sit in it as base64 data, and its
 * styles, captions and player script are inline. WriteWebPage writes it strictly front to back
 * into one CountedOutput: WriteHead leaves the body and the show's div open, WriteSlides adds one
 * slide per picture in document order, and WriteTail closes the div and adds the controls and
 * scripts. Settings reach the page in two ways, as values put into the style sheet's placeholders
 * and as script constants that the player reads. The player then works out each slide's opacity
 * from a clock on every animation frame and breaks the captions again to fit the window.
 */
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

// The frame is the picture's box, as large as fits and centred. The caption
// has the size it had on the picture shown as large as fits on the 1024 x 768
// screens the shows were made for, scaled with the picture: so it keeps its
// place and proportion on the picture whatever the window's shape. Computed
// from the box's own size rather than with container units, which older
// browsers lack.
constexpr const char* kStyle = R"(<style>
html, body { margin: 0; height: 100%; overflow: hidden; background: #{background}; }
#show { position: fixed; inset: 0; background: #{background}; cursor: default; touch-action: none; }
.slide { position: absolute; inset: 0; opacity: 0; visibility: hidden; }
.frame { --box-w: min(100vw, calc(100vh * var(--w) / var(--h)));
         --box-h: min(100vh, calc(100vw * var(--h) / var(--w)));
         position: absolute; left: 50%; top: 50%; transform: translate(-50%, -50%);
         width: var(--box-w); height: var(--box-h);
         font-size: max(var(--box-w) * {font} / 1024, var(--box-h) * {font} / 768); }
.frame.whole { --box-w: 100vw; --box-h: 100vh; inset: 0; transform: none; width: auto; height: auto; }
.slide img, .slide svg { position: absolute; left: 0; top: 0; width: 100%; height: 100%; }
.slide svg { overflow: visible; }
.slide text { font-family: Verdana, sans-serif; fill: #{fill};
              stroke: #{stroke}; stroke-width: calc(1em / {font}); white-space: pre; }
#hint { position: fixed; right: 1em; top: 1em; padding: 0.3em 0.6em; font: 14px sans-serif;
        color: #fff; background: rgba(0, 0, 0, 0.5); border-radius: 4px; transition: opacity 1s; }
#bar { position: fixed; left: 50%; bottom: 24px; transform: translateX(-50%); display: flex;
       gap: 4px; padding: 4px; border-radius: 8px; background: rgba(0, 0, 0, 0.6);
       opacity: 0; visibility: hidden; transition: opacity 0.3s, visibility 0.3s; }
#bar.shown { opacity: 1; visibility: visible; }
#bar.top { top: 24px; bottom: auto; }
#bar button { width: 44px; height: 44px; padding: 10px; border: 0; border-radius: 6px;
              background: none; color: #fff; cursor: pointer; }
#bar button:hover, #bar button:focus-visible { background: rgba(255, 255, 255, 0.25); }
#bar svg { display: block; width: 100%; height: 100%; fill: currentColor; }
#bar.paused .pause, #bar:not(.paused) .play { display: none; }
html.idle:fullscreen, html.idle:fullscreen * { cursor: none; }
</style>)";

// Previous, play or pause, next and full screen, drawn inline: the page loads nothing.
constexpr const char* kBar = R"(<div id="bar" role="toolbar" aria-label="Slideshow">
<button id="previous" type="button" title="Previous picture" aria-label="Previous picture"><svg viewBox="0 0 24 24"><path d="M5 5h2v14H5zM19 5v14L8 12z"/></svg></button>
<button id="play" type="button" title="Play or pause" aria-label="Play or pause"><svg class="pause" viewBox="0 0 24 24"><path d="M6 4h4v16H6zM14 4h4v16h-4z"/></svg><svg class="play" viewBox="0 0 24 24"><path d="M7 4v16l13-8z"/></svg></button>
<button id="next" type="button" title="Next picture" aria-label="Next picture"><svg viewBox="0 0 24 24"><path d="M17 5h2v14h-2zM5 5v14l11-7z"/></svg></button>
<button id="full" type="button" title="Full screen" aria-label="Full screen"><svg viewBox="0 0 24 24"><path d="M3 3h7v2H5v5H3zM14 3h7v7h-2V5h-5zM3 14h2v5h5v2H3zM19 14h2v7h-7v-2h5z"/></svg></button>
</div>)";

// The timeline of the PDF's animation. "Bleeding": picture i fades in from
// i(2F + S), holds S and fades out before the next begins. "Cross fadeing":
// picture i fades in from i(F + S) over the one before, which stays opaque
// until it is covered. The last picture fades out to the background.
// A picture is drawn only once it is decoded (the next one is decoded while
// the one before it is shown, a stepped-to one before the step is taken), so
// no frame ever shows an empty picture.
constexpr const char* kScript = R"(<script>
"use strict";
(() => {
  const slides = Array.from(document.querySelectorAll(".slide"));
  const count = slides.length;
  const period = BLEEDING ? 2 * F + S : F + S;
  const end = (count - 1) * period + 2 * F + S;
  const SWIPE = 50;  // CSS pixels a finger moves sideways to step
  const HIDE_BAR = 2000;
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
    if (pausedAt === null && now() >= end) { seek(0); return; }
    if (pausedAt === null) { pausedAt = now(); return; }
    origin = performance.now() - pausedAt;
    pausedAt = null;
  }

  const ready = slides.map((slide) => !slide.querySelector("img"));
  let decoding = [];
  function decoded(img) {
    if (img.decode) return img.decode().catch(() => {});
    if (img.complete) return Promise.resolve();
    return new Promise((resolve) => { img.onload = img.onerror = resolve; });
  }
  // Resolves when picture i can be drawn at once.
  function prepare(i) {
    if (i < 0 || i >= count) return Promise.resolve();
    const img = slides[i].querySelector("img");
    if (!decoding[i]) decoding[i] = img ? decoded(img).then(() => { ready[i] = true; }) : Promise.resolve();
    return decoding[i];
  }
  // The browser may drop decoded pictures it no longer shows: the pictures
  // now seen and the next are asked for again whenever the show moves on.
  function keepDecoded(at) {
    decoding = decoding.map((promise, j) => (j >= at - 1 && j <= at + 1 ? promise : undefined));
    prepare(at);
    prepare(at + 1);
  }

  const current = () => Math.max(0, Math.min(count - 1, Math.floor(now() / period)));
  let wanted = null;
  // To picture i + delta, fully shown, once it is decoded.
  function step(delta) {
    if (count === 0) return;
    const to = Math.max(0, Math.min(count - 1, (wanted !== null ? wanted : current()) + delta));
    wanted = to;
    prepare(to).then(() => {
      if (wanted !== to) return;
      wanted = null;
      seek(to * period + F);
    });
  }
  function restart() { wanted = null; seek(0); }

  const bar = document.getElementById("bar");
  let seen = 0;
  keepDecoded(seen);
  function draw() {
    const t = now();
    if (current() !== seen) { seen = current(); keepDecoded(seen); }
    slides.forEach((slide, i) => {
      const o = ready[i] ? opacity(i, t) : 0;
      slide.style.opacity = o;
      slide.style.visibility = o > 0 ? "visible" : "hidden";
    });
    bar.classList.toggle("paused", pausedAt !== null || t >= end);
    placeBar();
    requestAnimationFrame(draw);
  }

  const root = document.documentElement;
  const hint = document.getElementById("hint");
  // The show asks for full screen at the reader's first click or key. Once
  // the reader has left it (f, Esc or the browser's own way out), only f and
  // the full-screen button enter it again.
  let askFullScreen = FULL_SCREEN;
  document.addEventListener("fullscreenchange", () => {
    if (!document.fullscreenElement) askFullScreen = false;
  });
  function fullScreen() {
    if (!askFullScreen || document.fullscreenElement || !root.requestFullscreen) return;
    root.requestFullscreen().catch(() => {});
    if (hint) hint.style.opacity = 0;
  }
  function toggleFullScreen() {
    askFullScreen = false;
    if (document.fullscreenElement) document.exitFullscreen().catch(() => {});
    else if (root.requestFullscreen) root.requestFullscreen().catch(() => {});
    if (hint) hint.style.opacity = 0;
  }
  if (hint) setTimeout(() => { hint.style.opacity = 0; }, 6000);
  document.addEventListener("click", fullScreen);

  // The bar shows while the pointer moves or a finger touches, and for two
  // seconds after; a mouse resting on it keeps it. In full screen the
  // cursor hides with it.
  let hideTimer = 0, overBar = false, lastX = null, lastY = null;
  function showBar() {
    bar.classList.add("shown");
    placeBar();
    root.classList.remove("idle");
    clearTimeout(hideTimer);
    hideTimer = setTimeout(hideBar, HIDE_BAR);
  }
  function hideBar() {
    if (overBar) { hideTimer = setTimeout(hideBar, HIDE_BAR); return; }
    bar.classList.remove("shown");
    root.classList.add("idle");
  }
  document.addEventListener("pointermove", (event) => {
    if (event.clientX === lastX && event.clientY === lastY) return;  // a layout change, not a move
    lastX = event.clientX;
    lastY = event.clientY;
    showBar();
  });
  document.addEventListener("pointerdown", showBar);
  bar.addEventListener("pointerenter", (event) => { overBar = event.pointerType === "mouse"; });
  bar.addEventListener("pointerleave", () => { overBar = false; });
  const buttons = {
    previous: () => step(-1), play: togglePause, next: () => step(1), full: toggleFullScreen,
  };
  for (const [id, action] of Object.entries(buttons)) {
    const button = document.getElementById(id);
    button.addEventListener("click", (event) => {
      event.stopPropagation();
      button.blur();  // space and the arrows stay the show's keys
      action();
      showBar();
    });
  }
  if (!root.requestFullscreen) document.getElementById("full").hidden = true;

  // A finger moved sideways far enough steps: to the left the next picture.
  const show = document.getElementById("show");
  let swipe = null;
  show.addEventListener("pointerdown", (event) => {
    swipe = event.pointerType === "mouse" ? null : { x: event.clientX, y: event.clientY };
  });
  show.addEventListener("pointerup", (event) => {
    if (!swipe) return;
    const dx = event.clientX - swipe.x, dy = event.clientY - swipe.y;
    swipe = null;
    if (Math.abs(dx) >= SWIPE && Math.abs(dx) > 2 * Math.abs(dy)) step(dx < 0 ? 1 : -1);
  });
  show.addEventListener("pointercancel", () => { swipe = null; });

  const keys = {
    " ": togglePause, ArrowRight: () => step(1), PageDown: () => step(1),
    ArrowLeft: () => step(-1), PageUp: () => step(-1), Home: restart, f: toggleFullScreen,
  };
  document.addEventListener("keydown", (event) => {
    const action = keys[event.key];
    if (event.key === "Escape") askFullScreen = false;
    if (action !== toggleFullScreen) fullScreen();
    if (action) { action(); event.preventDefault(); }
  });

  // Each caption broken into lines where the pages break it: at the last
  // space that fits in the picture's box right of the caption's place (less
  // the outline), inside a word that alone is wider; measured in the font
  // the browser shows it in, at its size on screen, whenever that changes.
  const measure = document.createElement("canvas").getContext("2d");
  const captions = slides.map((slide) => slide.querySelector("svg text")).filter(Boolean)
    .map((text) => ({ text, frame: text.closest(".frame"),
                      lines: Array.from(text.querySelectorAll("tspan"), (t) => t.textContent) }));
  function wrapped(line, room) {
    const chars = Array.from(line);
    if (chars.length === 0) return [""];
    const width = (from, to) => measure.measureText(chars.slice(from, to).join("")).width;
    const lines = [];
    let start = 0;
    while (start < chars.length) {
      let end = start + 1;
      while (end < chars.length && width(start, end + 1) <= room) ++end;
      if (end === chars.length) { lines.push(chars.slice(start).join("")); break; }
      const space = chars.lastIndexOf(" ", end);
      let cut = space > start ? space : end;
      while (cut > start + 1 && chars[cut - 1] === " ") --cut;
      lines.push(chars.slice(start, cut).join(""));
      start = cut;
      while (start < chars.length && chars[start] === " ") ++start;
    }
    return lines;
  }
  function layOutCaption(caption) {
    const style = getComputedStyle(caption.text);
    const size = parseFloat(style.fontSize);
    if (!(size > 0) || caption.frame.clientWidth === 0) return;
    measure.font = style.fontStyle + " " + style.fontWeight + " " + style.fontSize + " " + style.fontFamily;
    const room = caption.frame.clientWidth * (1 - TEXT_X / 100) - size / FONT;
    const lines = caption.lines.flatMap((line) => wrapped(line, room));
    const above = TEXT_Y > 50 ? lines.length - 1 : 0;
    const x = caption.text.getAttribute("x");
    caption.text.replaceChildren(...lines.map((line, i) => {
      const tspan = document.createElementNS("http://www.w3.org/2000/svg", "tspan");
      tspan.setAttribute("x", x);
      tspan.setAttribute("dy", (i === 0 ? -above * LEADING : LEADING) + "em");
      tspan.textContent = line;
      return tspan;
    }));
  }
  function layOutCaptions() {
    captions.forEach(layOutCaption);
    placeBar();
  }

  // The bar keeps clear of the captions on screen: at the bottom, or at the
  // top where a caption lies under it.
  function placeBar() {
    if (!bar.classList.contains("shown")) return;
    const seenCaptions = slides.filter((slide) => slide.style.visibility === "visible")
      .map((slide) => slide.querySelector("svg text")).filter(Boolean)
      .map((text) => text.getBoundingClientRect());
    const h = bar.offsetHeight, w = bar.offsetWidth, left = (innerWidth - w) / 2;
    const covers = (top) => seenCaptions.some((r) => r.width > 0 && r.left < left + w &&
        r.right > left && r.top < top + h && r.bottom > top);
    const margin = 24;
    bar.classList.toggle("top", covers(innerHeight - margin - h) && !covers(margin));
  }
  addEventListener("resize", layOutCaptions);
  if (document.fonts && document.fonts.ready) document.fonts.ready.then(layOutCaptions);
  layOutCaptions();
  requestAnimationFrame(draw);
})();
</script>)";

// Works on its own copy of the text and puts value in place of each occurrence of name, which must
// not be empty. In the style sheet "{font}" occurs three times and "{background}" twice, so
// replacing only the first would leave broken CSS behind.
std::string Replaced(std::string text, const std::string& name, const std::string& value) {
    for (size_t at = text.find(name); at != std::string::npos; at = text.find(name, at)) {
        text.replace(at, name.size(), value);
        // The search goes on behind the inserted value, so a value that itself contains name is
        // not replaced again and the loop comes to an end.
        at += value.size();
    }
    return text;
}

// Fills the style sheet's placeholders one kind after another. The sheet already has the "#" in
// front of each colour placeholder, so the colour text has to come without one.
std::string Style(const pictavia::TShowSettings& s) {
    std::string style = Replaced(kStyle, "{background}", ColorText(s.BackgroundColor));
    // At least 1, because the sheet divides by this number for the outline's width. With 48, a box
    // of 1024 x 512 gives max(1024 * 48 / 1024, 512 * 48 / 768) = max(48, 32) = 48 pixels, and an
    // outline of 48 / 48 = 1 pixel; at half that box both halve.
    style = Replaced(style, "{font}", std::to_string(std::max<int32_t>(s.FontSize, 1)));
    style = Replaced(style, "{fill}", ColorText(s.TextColor));
    return Replaced(style, "{stroke}", ColorText(s.TextBorderColor));
}

// Leaves html, body and the "show" div open for the slides that follow; WriteTail closes them, so
// the two have to be changed together.
void WriteHead(CountedOutput& out, const pictavia::TShowSettings& s, const std::string& title) {
    out.WriteLineLF("<!DOCTYPE html>");
    out.WriteLineLF("<html lang=\"en\">");
    out.WriteLineLF("<head>");
    // Stands ahead of the title because browsers look for the encoding only near the start of the
    // page, and both the title and the captions are written as UTF-8.
    out.WriteLineLF("<meta charset=\"utf-8\">");
    // Nothing but the page itself and its inline pictures may be loaded.
    out.WriteLineLF(
        "<meta http-equiv=\"Content-Security-Policy\" content=\"default-src 'none'; img-src "
        "data:; style-src 'unsafe-inline'; script-src 'unsafe-inline'\">");
    out.WriteLineLF("<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">");
    // The title is free text, so it is escaped: a "</title>" inside it would otherwise end the
    // element early and spill the rest into the page.
    out.WriteLineLF("<title>" + HtmlText(title.empty() ? "Slideshow" : title) + "</title>");
    out.WriteLineLF(Style(s));
    out.WriteLineLF("</head>");
    out.WriteLineLF("<body>");
    // The player listens for swipes on this element, and the slides become its children. The bar
    // and the hint are written after it is closed, so a touch on a bar button does not start a
    // swipe.
    out.WriteLineLF("<div id=\"show\">");
}

// The caption at the X/Y percentages, one line per caption line.
std::string CaptionSvg(const char* caption, const pictavia::TShowSettings& s) {
    // Without a caption no svg is written at all. The player drops slides that have no caption
    // text from its list, so nothing is measured or laid out for them.
    if (caption == nullptr || *caption == '\0') {
        return {};
    }
    const std::vector<std::string_view> lines = pictavia::CaptionLines(caption);
    // Repeated on each tspan below: an absolute x sends the line back to the caption's left edge,
    // where otherwise it would go on behind the end of the line before.
    const std::string x = std::to_string(s.TextPosX) + "%";
    std::string svg = "<svg><text x=\"" + x + "\" y=\"" + std::to_string(s.TextPosY) + "%\">";
    // The number of lines by which the first one is raised, so that a caption low on the picture
    // can grow upwards instead of out of the box. The player decides this anew once it has broken
    // the lines to the window, raising by all but one line when TEXT_Y is above 50.
    const size_t above = pictavia::CaptionLinesAbove(lines.size(), s.TextPosY);
    for (size_t i = 0; i < lines.size(); ++i) {
        // Each dy counts from the line before, so only the first carries the raise and the others
        // step down by one leading. With three lines and above = 2 they lie at -2, -1 and 0
        // leadings, the last exactly at TextPosY.
        const double dy =
            i == 0 ? -double(above) * pictavia::kCaptionLeading : pictavia::kCaptionLeading;
        // One tspan per caption line, which the player relies on: it reads their text back as the
        // caption's own line breaks and then replaces them with lines that fit. Escaping is undone
        // by that reading, so the text is measured as people see it.
        svg += "<tspan x=\"" + x + "\" dy=\"" + DecimalText(dy, 3) + "em\">" + HtmlText(lines[i]) +
               "</tspan>";
    }
    return svg + "</text></svg>";
}

// Writes one slide: a div with a frame, in it the picture if it could be prepared, and the caption
// on top. The svg has to follow the img, since both are positioned over the whole frame and the
// later one is painted above.
void WriteSlide(CountedOutput& out, const char* fileName, int32_t quarterTurns, int32_t n,
                const char* caption, ExportHost& host, const ExportOptions& options,
                const pictavia::TShowSettings& s) {
    out.Write("<div class=\"slide\">");
    // The frame is the picture's box, as large as fits and centred; the
    // caption's percentages are of it.
    PreparedJpeg jpeg;
    // The prepared picture's size and data are used only when this succeeds; otherwise the slide
    // is still written, so the pictures after it keep their places in the timeline.
    if (PrepareJpegOrKept(fileName, quarterTurns, n, host, options.MaxSize, s.KeepPhotos, jpeg)) {
        // The whole JPEG is gathered before it is encoded. Base64 pads the end of its input, so
        // encoding piece by piece would put "=" in the middle of the data whenever a piece's
        // length is no multiple of three.
        std::string bytes;
        bytes.reserve(size_t(jpeg.Size));
        jpeg.CopyTo([&](const char* data, size_t size) { bytes.append(data, size); });
        // The style sheet needs only the ratio of these two numbers. A picture of 1500 x 1000 in a
        // window of 1200 x 900 gets the width min(1200, 900 * 1.5) = 1200 and the height min(900,
        // 1200 / 1.5) = 800.
        out.Write("<div class=\"frame\" style=\"--w: " + std::to_string(jpeg.Width) +
                  "; --h: " + std::to_string(jpeg.Height) + "\">");
        out.Write("<img alt=\"\" width=\"" + std::to_string(jpeg.Width) + "\" height=\"" +
                  std::to_string(jpeg.Height) + "\" src=\"data:image/jpeg;base64,");
        out.Write(Base64(bytes));
        out.Write("\">");
    } else {
        // There is no picture size to work with, so this variant of the frame covers the whole
        // window and the caption is placed in that. The player counts a slide without an img as
        // ready from the start, so the caption still appears over the background.
        out.Write("<div class=\"frame whole\">");
    }
    out.Write(CaptionSvg(caption, s));
    // Closes the frame opened by either branch above, then the slide.
    out.WriteLineLF("</div></div>");
}

// Throws ExportCancelled when the host asks to stop before a picture.
void WriteSlides(CountedOutput& out, const pictavia::TSlideshow& doc, ExportHost& host,
                 const ExportOptions& options) {
    const auto pictures = doc.Pictures();
    const int32_t count = int32_t(pictures.size());
    for (int32_t n = 1; n <= count; ++n) {
        // Asked before any work on the picture, so a stop takes effect between slides. Throwing
        // instead of returning also skips WriteTail and the caller's step that puts the file in
        // place; Export turns it into the Cancelled result.
        if (host.Cancelled()) {
            throw ExportCancelled{};
        }
        // The host counts pictures from 1, the document from 0. The order of the slides matters:
        // the player takes a slide's index in the page as its place in the timeline.
        const pictavia::TPictureEntry& entry = pictures[size_t(n - 1)];
        host.Progress(n, count, entry.FileName);
        WriteSlide(out, entry.FileName, entry.Turn, n,
                   entry.Caption != nullptr ? entry.Caption : "", host, options, doc.Settings);
    }
}

// Closes what WriteHead opened and adds what the player needs, in an order that matters: the
// script runs as soon as the browser reaches it, so the slides, the bar, the hint and the
// constants all have to stand before it.
void WriteTail(CountedOutput& out, const pictavia::TShowSettings& s) {
    out.WriteLineLF("</div>");
    out.WriteLineLF(kBar);
    // The hint is in the page only when the show wants full screen; the player checks that it
    // exists before it fades it out.
    if (s.FullScreen) {
        out.WriteLineLF("<div id=\"hint\">Click or press a key for full screen</div>");
    }
    // The constants get a script element of their own. A top-level const in one classic script can
    // be seen by the scripts after it, so the player text itself can stay fixed.
    out.WriteLineLF("<script>");
    // Both are compared with performance.now(), so they count as milliseconds. With F = 1000, S =
    // 3000 and cross fading, the period is 4000: the second picture starts at 4000, is fully shown
    // at 5000 and is covered from 8000 on. Three pictures end at 2 * 4000 + 2 * 1000 + 3000 =
    // 13000. With BLEEDING the period is 5000.
    out.WriteLineLF("const F = " + std::to_string(s.FadeDuration) +
                    ", S = " + std::to_string(s.StopTime) + ";");
    out.WriteLineLF(std::string("const BLEEDING = ") + (s.Bleeding ? "true" : "false") +
                    ", FULL_SCREEN = " + (s.FullScreen ? "true" : "false") + ";");
    // FONT takes the same lower limit as in Style, since the player subtracts size / FONT as the
    // outline's width. In a box 1000 pixels wide with TEXT_X = 10, a size of 24 and FONT = 48, a
    // line has 1000 * 0.9 - 0.5 = 899.5 pixels. LEADING is rounded to the same three decimals as
    // in CaptionSvg, so both layouts space lines alike.
    out.WriteLineLF("const TEXT_X = " + std::to_string(s.TextPosX) +
                    ", TEXT_Y = " + std::to_string(s.TextPosY) +
                    ", FONT = " + std::to_string(std::max<int32_t>(s.FontSize, 1)) +
                    ", LEADING = " + DecimalText(pictavia::kCaptionLeading, 3) + ";");
    out.WriteLineLF("</script>");
    out.WriteLineLF(kScript);
    out.WriteLineLF("</body>");
    out.WriteLineLF("</html>");
}

}  // namespace

// Escapes text for element content and for attributes in double quotes; the apostrophe stays as it
// is, so the result does not fit a single-quoted attribute. Each character is looked at once, so
// an "&" is not escaped twice: a & "b" becomes a &amp; &quot;b&quot;.
std::string HtmlText(std::string_view utf8) {
    std::string out;
    out.reserve(utf8.size());
    for (const char32_t c : pictavia::DecodeUtf8(utf8)) {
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
                // Control characters, tab and line breaks among them, become one space each;
                // anything else is encoded back to UTF-8 unchanged.
                out +=
                    c < 0x20 || c == 0x7F ? std::string(" ") : pictavia::CharactersToUtf8({&c, 1});
        }
    }
    return out;
}

// Turns each three bytes into four digits of six bits and fills the last group up with "=", so the
// length is a multiple of four; empty input gives empty text.
std::string Base64(std::string_view bytes) {
    static constexpr char kDigits[] =
        "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string out;
    // The exact final length, with the number of groups rounded up: 4 bytes give (4 + 2) / 3 * 4 =
    // 8 characters. Pictures are large, so this spares repeated copying while the text grows.
    out.reserve((bytes.size() + 2) / 3 * 4);
    size_t i = 0;
    // Written as i + 2 < size because size() - 2 would wrap around to a huge number for inputs
    // shorter than two bytes. It stops with zero, one or two bytes left.
    for (; i + 2 < bytes.size(); i += 3) {
        // Each byte goes through uint8_t first: where char is signed, a byte such as 0xFF would
        // turn into a negative number and set all the higher bits. The bytes FF D8 FF give v =
        // 0xFFD8FF and the digits 63, 61, 35 and 63, which is "/9j/".
        const uint32_t v = uint32_t(uint8_t(bytes[i])) << 16 |
                           uint32_t(uint8_t(bytes[i + 1])) << 8 | uint8_t(bytes[i + 2]);
        // Needs no mask: v has at most 24 bits, so the shift leaves a value from 0 to 63.
        out += kDigits[v >> 18];
        out += kDigits[(v >> 12) & 63];
        out += kDigits[(v >> 6) & 63];
        out += kDigits[v & 63];
    }
    // One or two bytes are left, and the missing ones count as zero bits. The single byte "M"
    // (0x4D) gives the digits 19 and 16 and so "TQ==", while "Ma" gives "TWE=".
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

// Only writes the page's text; closing the file and putting it in place stay with the caller. A
// cancel or a failure passes through as an exception and leaves the output half written, for the
// caller to discard.
void WriteWebPage(CountedOutput& out, const pictavia::TSlideshow& doc, ExportHost& host,
                  const ExportOptions& options) {
    // Set before WriteSlides, because the pictures are prepared there, one at a time as their
    // slides are written.
    SetJPEGQual(kJpegQuality);
    WriteHead(out, doc.Settings, options.Title);
    WriteSlides(out, doc, host, options);
    WriteTail(out, doc.Settings);
}

}  // namespace pdfexport
