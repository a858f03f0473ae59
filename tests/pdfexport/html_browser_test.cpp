// The web-page slideshow played in headless Chromium: screenshots at chosen
// moments of both transition modes, the captions in the page, and no request
// leaving the file.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <regex>
#include <string>
#include <vector>

#include "../document/testfiles.h"
#include "document/slideshow.h"
#include "pdfexport/export.h"
#include "pdfexport/html.h"
#include "quiethost.h"
#include "shell.h"

namespace {

using pictavia::TSlideshow;
using shell::Quoted;
using shell::Rgb;
namespace fs = std::filesystem;

constexpr int kWidth = 400;
constexpr int kHeight = 300;

class HtmlBrowser : public ::testing::Test {
  protected:
    void SetUp() override {
        folder = testfiles::ScratchFolder();
        ASSERT_EQ(shell::Run("command -v chromium >/dev/null").status, 0)
            << "chromium is missing: run tools/install-deps.sh";
        shell::Make("cd " + Quoted(folder) + " && convert -size 40x30 xc:red PNG24:red.png" +
                    " && convert -size 30x40 xc:blue PNG24:blue.png");
    }
    // Red, then blue, on green, each with a 4 s fade and a 4 s stop: slow
    // enough to act on a picture while it shows.
    void SlowRedThenBlue(TSlideshow& doc, const char* first = nullptr,
                         const char* second = nullptr) {
        doc.Settings.FadeDuration = 4000;
        doc.Settings.StopTime = 4000;
        doc.Settings.BackgroundColor = 0x00FF00;
        doc.AppendEntry((folder / "red.png").string().c_str(), first);
        doc.AppendEntry((folder / "blue.png").string().c_str(), second);
    }
    fs::path Export(TSlideshow& doc, const std::string& name,
                    const pdfexport::ExportOptions& options = {}) {
        doc.Settings.ShowPdfAfterCreation = false;
        QuietHost host;
        const fs::path html = folder / name;
        EXPECT_EQ(
            pdfexport::Export(pdfexport::ExportKind::WebPage, doc, options, html.string(), host),
            pdfexport::ExportResult::Done);
        EXPECT_TRUE(host.errors.empty());
        return html;
    }
    // A fresh profile per run; the browser's own traffic goes nowhere.
    std::string Chromium(const std::string& arguments, int width = kWidth, int height = kHeight) {
        const fs::path profile = folder / ("profile" + std::to_string(runs++));
        return "chromium --headless --no-sandbox --disable-gpu --disable-quic --no-first-run "
               "--disable-background-networking --disable-component-update --disable-sync "
               "--host-resolver-rules='MAP * ~NOTFOUND' --user-data-dir=" +
               Quoted(profile) + " --window-size=" + std::to_string(width) + "," +
               std::to_string(height) + " " + arguments + " 2>/dev/null";
    }
    // A copy of the page with a script of the test's: first in the body, so
    // that it runs before the page's own script, or last.
    fs::path WithScript(const fs::path& html, const std::string& name, const std::string& script,
                        bool first = false) {
        std::string page = testfiles::ReadBytes(html);
        const std::string tag = "<script>" + script + "</script>\n";
        if (first) {
            page.insert(page.find("<body>\n") + 7, tag);
        } else {
            page.insert(page.rfind("</body>"), tag);
        }
        testfiles::WriteBytes(folder / name, page);
        return folder / name;
    }
    // The value (JSON) of a script expression, a promise awaited, evaluated
    // in the loaded page with a window of width x height. The browser runs in
    // real time here, with animation frames and transitions as on a screen,
    // which virtual time does not give.
    std::string Evaluate(const fs::path& html, const std::string& expression, int width = kWidth,
                         int height = kHeight) {
        testfiles::WriteBytes(folder / "expression.js", expression);
        return shell::Run("python3 " PICTAVIA_SOURCE_DIR "/tests/pdfexport/browser_page.py " +
                          Quoted("file://" + html.string()) + " " + std::to_string(width) + " " +
                          std::to_string(height) + " " + Quoted(folder / "expression.js") + " 60")
            .text;
    }
    // The page as shown ms milliseconds (of the browser's virtual time) after it opened.
    shell::Image ScreenshotAt(const fs::path& html, int ms, int width = kWidth,
                              int height = kHeight) {
        const fs::path png = folder / ("shot" + std::to_string(ms) + ".png");
        shell::Run(Chromium("--virtual-time-budget=" + std::to_string(ms) + " --screenshot=" +
                                Quoted(png) + " " + Quoted("file://" + html.string()),
                            width, height));
        return shell::ParsePpm(shell::Run("convert " + Quoted(png) + " -depth 8 ppm:-").text);
    }
    fs::path folder;
    int runs = 0;
};

void ExpectNear(Rgb actual, Rgb expected, const std::string& where) {
    const int tolerance = 40;  // JPEG on flat areas, and a few ms of the fades
    EXPECT_NEAR(actual.r, expected.r, tolerance) << where;
    EXPECT_NEAR(actual.g, expected.g, tolerance) << where;
    EXPECT_NEAR(actual.b, expected.b, tolerance) << where;
}

// Fade 4 s, stop 4 s (long, so that a loaded machine's few hundred ms of
// lag stay small), a red landscape then a blue portrait on green.
// "Bleeding": red 0-12 s (fully 4-8), green alone at 12 s, blue 12-24 s.
// "Cross fadeing": red 0-12 s, blue fades in over opaque red 8-12 s, out 16-20 s.
TEST_F(HtmlBrowser, ScreenshotsFollowTheScheduleOfBothModes) {
    const Rgb red{255, 0, 0}, blue{0, 0, 255}, green{0, 255, 0};
    const Rgb redOnGreen{128, 128, 0}, blueOnRed{128, 0, 128}, blueOnGreen{0, 128, 128};
    struct Moment {
        bool bleeding;
        int ms;
        Rgb left, right;  // at x = 50 % (inside both pictures) and x = 90 % (the red only)
    };
    const Moment moments[] = {
        {true, 6000, red, red},
        {true, 10000, redOnGreen, redOnGreen},
        {true, 12000, green, green},
        {true, 18000, blue, green},
        {true, 26000, green, green},
        {false, 6000, red, red},
        {false, 10000, blueOnRed, red},
        {false, 14000, blue, green},
        {false, 18000, blueOnGreen, green},
        {false, 21000, green, green},
    };
    for (const bool bleeding : {true, false}) {
        TSlideshow doc;
        doc.Settings.Bleeding = bleeding;
        doc.Settings.TextPosY = 95;
        SlowRedThenBlue(doc, "one", "two");
        const fs::path html = Export(doc, bleeding ? "bleeding.html" : "cross.html");
        for (const Moment& m : moments) {
            if (m.bleeding != bleeding) {
                continue;
            }
            const std::string where = std::string(bleeding ? "bleeding" : "cross fade") + " at " +
                                      std::to_string(m.ms) + " ms";
            const shell::Image shot = ScreenshotAt(html, m.ms);
            ASSERT_EQ(shot.width, kWidth) << where;
            ASSERT_EQ(shot.height, kHeight) << where;
            ExpectNear(shot.At(kWidth / 2, kHeight / 2), m.left, where + ", left");
            ExpectNear(shot.At(kWidth * 9 / 10, kHeight / 2), m.right, where + ", right");
        }
    }
}

// Keys typed at chosen moments (key events sent to the page by a script
// added to a copy of it): space pauses, the right arrow steps ahead.
TEST_F(HtmlBrowser, SpacePausesAndArrowsStep) {
    TSlideshow doc;
    SlowRedThenBlue(doc);
    const std::string page = testfiles::ReadBytes(Export(doc, "keys.html"));
    const auto withKeys = [&](const std::string& name, const std::string& presses) {
        std::string copy = page;
        copy.insert(copy.rfind("</body>"), "<script>" + presses + "</script>\n");
        testfiles::WriteBytes(folder / name, copy);
        return folder / name;
    };
    const std::string press = "document.dispatchEvent(new KeyboardEvent('keydown', {key: ";
    // Paused at 6 s, in red's hold: still red at 30 s, long after the show's end.
    const fs::path paused = withKeys("paused.html", "setTimeout(() => " + press + "' '})), 6000);");
    ExpectNear(ScreenshotAt(paused, 30000).At(kWidth / 10, kHeight / 2), {255, 0, 0}, "paused");
    // A step at 1 s goes to blue, fully shown: blue at 3 s, when red would still fade in.
    const fs::path stepped =
        withKeys("stepped.html", "setTimeout(() => " + press + "'ArrowRight'})), 1000);");
    ExpectNear(ScreenshotAt(stepped, 3000).At(kWidth / 2, kHeight / 2), {0, 0, 255}, "stepped");
    // And back again with the left arrow.
    const fs::path back =
        withKeys("back.html", "setTimeout(() => " + press + "'ArrowRight'})), 1000);" +
                                  "setTimeout(() => " + press + "'ArrowLeft'})), 2000);");
    ExpectNear(ScreenshotAt(back, 3500).At(kWidth / 10, kHeight / 2), {255, 0, 0}, "back");
}

// With "Full screen animation" a click or a key asks the browser for full
// screen (the request is counted by a stand-in, as a headless browser has no
// screen); without it neither does.
TEST_F(HtmlBrowser, FullScreenIsAskedForOnAClickOrKeyWhenSet) {
    for (const bool fullScreen : {true, false}) {
        TSlideshow doc;
        doc.Settings.FullScreen = fullScreen;
        doc.AppendEntry((folder / "red.png").string().c_str(), nullptr);
        std::string page = testfiles::ReadBytes(Export(doc, "full.html"));
        page.insert(page.rfind("</body>"),
                    "<script>let asked = 0;"
                    "document.documentElement.requestFullscreen = () => {"
                    "  ++asked; return Promise.resolve(); };"
                    "setTimeout(() => document.body.click(), 500);"
                    "setTimeout(() => document.dispatchEvent("
                    "  new KeyboardEvent('keydown', {key: 'Enter'})), 600);"
                    "setTimeout(() => { document.title = 'asked ' + asked; }, 700);</script>\n");
        testfiles::WriteBytes(folder / "full-probe.html", page);
        const std::string dom =
            shell::Run(Chromium("--virtual-time-budget=2000 --dump-dom " +
                                Quoted("file://" + (folder / "full-probe.html").string())))
                .text;
        EXPECT_NE(dom.find(fullScreen ? "<title>asked 2</title>" : "<title>asked 0</title>"),
                  std::string::npos)
            << (fullScreen ? "set: " : "not set: ") << dom.substr(0, 600);
    }
}

// The captions are text of the page, line breaks and non-ASCII included, and
// drawn in the text colour at their place.
TEST_F(HtmlBrowser, CaptionsArePresentAndDrawn) {
    TSlideshow doc;
    doc.Settings.BackgroundColor = 0x000000;
    doc.Settings.TextColor = 0x00FFFF;  // yellow
    doc.Settings.TextBorderColor = 0x00FFFF;
    doc.Settings.FontSize = 60;
    doc.Settings.TextPosX = 10;
    doc.Settings.TextPosY = 40;
    doc.AppendEntry((folder / "gone.jpg").string().c_str(),
                    "\xC2\xA9 Caf\xC3\xA9 \xE2\x82\xAC & <b>\r\nMMMM second");
    const fs::path html = Export(doc, "captions.html");
    const std::string dom = shell::Run(Chromium("--virtual-time-budget=2000 --dump-dom " +
                                                Quoted("file://" + html.string())))
                                .text;
    EXPECT_NE(dom.find(">\xC2\xA9 Caf\xC3\xA9 \xE2\x82\xAC &amp; &lt;b&gt;</tspan>"),
              std::string::npos)
        << dom.substr(0, 2000);
    EXPECT_NE(dom.find(">MMMM second</tspan>"), std::string::npos);

    // The second line lies below the first: yellow in a band under y = 40 %.
    const shell::Image shot = ScreenshotAt(html, 2000);
    ASSERT_EQ(shot.width, kWidth);
    int yellowBelow = 0, yellowAbove = 0;
    for (int y = 0; y < kHeight; ++y) {
        for (int x = 0; x < kWidth; ++x) {
            const Rgb p = shot.At(x, y);
            if (p.r > 200 && p.g > 200 && p.b < 80) {
                ++(y > kHeight * 40 / 100 ? yellowBelow : yellowAbove);
            }
        }
    }
    EXPECT_GT(yellowAbove, 100) << "the first line ends at y = 40 %";
    EXPECT_GT(yellowBelow, 100) << "the second line follows under it";
}

// The page carries each picture as the PDF does: the same JPEG bytes, which
// base64 -d gets back from the page.
TEST_F(HtmlBrowser, PicturesAreInlineAsThePdfsJpegs) {
    TSlideshow doc;
    doc.AppendEntry((folder / "red.png").string().c_str(), nullptr);
    doc.AppendEntry((folder / "blue.png").string().c_str(), "x");
    const fs::path html = Export(doc, "inline.html");
    QuietHost host;
    const fs::path pdf = folder / "same.pdf";
    ASSERT_EQ(pdfexport::Export(pdfexport::ExportKind::Pdf, doc, {}, pdf.string(), host),
              pdfexport::ExportResult::Done);
    const std::string page = testfiles::ReadBytes(html);
    const std::regex image(R"re(src="data:image/jpeg;base64,([A-Za-z0-9+/=]+)")re");
    int object = 20;
    for (std::sregex_iterator it(page.begin(), page.end(), image), end; it != end; ++it) {
        testfiles::WriteBytes(folder / "b64.txt", (*it)[1].str());
        const std::string decoded = shell::Run("base64 -d " + Quoted(folder / "b64.txt")).text;
        const std::string embedded = shell::Run("qpdf --show-object=" + std::to_string(object) +
                                                " --raw-stream-data " + Quoted(pdf))
                                         .text;
        EXPECT_EQ(decoded, embedded) << "picture " << object - 19;
        EXPECT_EQ(decoded.substr(0, 2), "\xFF\xD8");
        ++object;
    }
    EXPECT_EQ(object, 22) << "both pictures inline";
}

// The network log of the browser names no request made by the page; the
// same check finds the requests of a page that does make some.
TEST_F(HtmlBrowser, NoRequestLeavesTheFile) {
    TSlideshow doc;
    doc.AppendEntry((folder / "red.png").string().c_str(), "one");
    doc.Settings.FullScreen = true;
    const fs::path html = Export(doc, "offline.html");
    testfiles::WriteBytes(folder / "leaky.html",
                          "<!DOCTYPE html><img src=\"http://example.invalid/x.png\">");
    const auto pageRequests = [&](const fs::path& page) {
        const fs::path log = folder / (page.stem().string() + ".json");
        shell::Run(Chromium("--virtual-time-budget=3000 --log-net-log=" + Quoted(log) +
                            " --dump-dom " + Quoted("file://" + page.string())));
        const std::string json = testfiles::ReadBytes(log);
        EXPECT_FALSE(json.empty()) << "no network log";
        const std::regex fromPage(R"re("network_isolation_key":"file://)re");
        return std::distance(std::sregex_iterator(json.begin(), json.end(), fromPage),
                             std::sregex_iterator());
    };
    EXPECT_EQ(pageRequests(html), 0);
    EXPECT_GT(pageRequests(folder / "leaky.html"), 0);
}

// A portrait picture in a landscape window: as large as fits and centred,
// the background left and right of it, its caption inside its box.
TEST_F(HtmlBrowser, PortraitIsCentredWithItsCaptionInside) {
    TSlideshow doc;
    doc.Settings.FadeDuration = 500;
    doc.Settings.StopTime = 10000;
    doc.Settings.BackgroundColor = 0x00FF00;
    doc.Settings.TextColor = doc.Settings.TextBorderColor = 0x00FFFF;  // yellow
    doc.Settings.FontSize = 20;
    doc.Settings.TextPosX = 5;
    doc.Settings.TextPosY = 80;
    doc.AppendEntry((folder / "blue.png").string().c_str(), "Mm Mm");
    const shell::Image shot = ScreenshotAt(Export(doc, "portrait.html"), 2000);
    ASSERT_EQ(shot.width, kWidth);
    // The picture's box: 225 x 300, from x = 87.5 to 312.5.
    ExpectNear(shot.At(kWidth / 10, kHeight / 2), {0, 255, 0}, "left");
    ExpectNear(shot.At(kWidth * 9 / 10, kHeight / 2), {0, 255, 0}, "right");
    ExpectNear(shot.At(kWidth / 2, kHeight / 3), {0, 0, 255}, "centre");
    int yellow = 0, yellowOutside = 0;
    for (int y = 0; y < kHeight; ++y) {
        for (int x = 0; x < kWidth; ++x) {
            const Rgb p = shot.At(x, y);
            if (p.r > 180 && p.g > 180 && p.b < 100) {
                ++yellow;
                yellowOutside += x < 88 || x > 312 ? 1 : 0;
            }
        }
    }
    EXPECT_GT(yellow, 30);
    EXPECT_EQ(yellowOutside, 0);
}

// Long captions on a portrait picture, in a tall and in wide windows: broken
// into lines as the pages break them, at the picture's box, so that all their
// ink lies inside it (and so inside the window), on more than one line.
TEST_F(HtmlBrowser, LongCaptionsWrapInsideThePicturesBox) {
    const struct {
        int width, height;
        const char* caption;
        bool wraps;  // longer than the box is wide in the fonts the browser has here
    } cases[] = {
        {600, 1000,
         "Five (portrait) \xC3\x86r\xC3\xB8sk\xC3\xB8"
         "bing",
         false},
        {1600, 600,
         "Cr\xC3\xA8me br\xC3\xBBl\xC3\xA9"
         "e \xC3\xA0 Z\xC3\xBCrich, \xC3\x91"
         "and\xC3\xBA, "
         "\xC5\x81\xC3\xB3"
         "d\xC5\xBA",
         true},
        {1280, 1024,
         "A hundred characters of caption that no picture on any screen could ever "
         "hold on one line, not one",
         true},
    };
    for (const auto& c : cases) {
        TSlideshow doc;
        doc.Settings.FadeDuration = 500;
        doc.Settings.StopTime = 10000;
        doc.Settings.BackgroundColor = 0x00FF00;
        doc.Settings.TextColor = doc.Settings.TextBorderColor = 0x00FFFF;  // yellow
        doc.Settings.FontSize = 40;
        doc.Settings.TextPosX = 5;
        doc.Settings.TextPosY = 90;
        doc.AppendEntry((folder / "blue.png").string().c_str(), c.caption);
        const std::string where = std::to_string(c.width) + "x" + std::to_string(c.height);
        const shell::Image shot = ScreenshotAt(Export(doc, "long.html"), 2000, c.width, c.height);
        ASSERT_EQ(shot.width, c.width) << where;
        // The 3:4 picture as large as fits, centred.
        const double boxWidth = std::min(double(c.width), c.height * 3.0 / 4.0);
        const double left = (c.width - boxWidth) / 2, right = left + boxWidth;
        // Its caption's font: 40 at a 1024 x 768 screen, scaled with the box.
        const double font = 40 * std::max(boxWidth / 1024, boxWidth * 4 / 3 / 768);
        int yellow = 0, outside = 0, top = shot.height, bottom = -1;
        for (int y = 0; y < shot.height; ++y) {
            for (int x = 0; x < shot.width; ++x) {
                const Rgb p = shot.At(x, y);
                if (p.r > 180 && p.g > 180 && p.b < 100) {
                    ++yellow;
                    outside += x < left - 1 || x > right + 1 ? 1 : 0;
                    top = std::min(top, y);
                    bottom = std::max(bottom, y);
                }
            }
        }
        EXPECT_GT(yellow, 200) << where;
        EXPECT_EQ(outside, 0) << where;
        if (c.wraps) {
            EXPECT_GT(bottom - top, 1.6 * font) << where << ": broken into lines";
        }
    }
}

// The control bar, shown by a pointer move, keeps clear of a two-line caption
// at the bottom of the picture and of one at the top.
TEST_F(HtmlBrowser, ControlBarKeepsClearOfTheCaption) {
    for (const int textY : {95, 5}) {
        TSlideshow doc;
        doc.Settings.FadeDuration = 200;
        doc.Settings.StopTime = 10000;
        doc.Settings.FontSize = 40;
        doc.Settings.TextPosY = textY;
        doc.AppendEntry((folder / "red.png").string().c_str(), "First line\r\nSecond line");
        const std::string found =
            Evaluate(Export(doc, "bar-caption.html"), R"(new Promise((resolve) => {
  setTimeout(() => {
    document.getElementById('show').dispatchEvent(new PointerEvent('pointermove',
        {clientX: 123, clientY: 45, pointerType: 'mouse', bubbles: true}));
    setTimeout(() => {
      const bar = document.getElementById('bar').getBoundingClientRect();
      const text = document.querySelector('.slide text').getBoundingClientRect();
      const apart = bar.bottom <= text.top || text.bottom <= bar.top ||
                    bar.right <= text.left || text.right <= bar.left;
      resolve((apart ? 'apart' : 'covered') + ' lines ' +
              document.querySelectorAll('.slide tspan').length);
    }, 600);
  }, 800);
}))");
        EXPECT_EQ(found, "\"apart lines 2\"\n") << "caption at y = " << textY << " %";
    }
}

// Once the reader has left full screen, with f or with Esc (the browser's own
// way out), no key or click enters it again; f or the full-screen button
// does. A stand-in counts the requests, as a headless browser has no screen.
TEST_F(HtmlBrowser, FullScreenLeftStaysLeft) {
    TSlideshow doc;
    doc.Settings.FullScreen = true;
    doc.AppendEntry((folder / "red.png").string().c_str(), nullptr);
    const fs::path html = Export(doc, "leave.html");
    const std::string setup = R"(
let full = null, asked = 0;
Object.defineProperty(document, 'fullscreenElement', {get: () => full, configurable: true});
const changed = () => document.dispatchEvent(new Event('fullscreenchange'));
document.documentElement.requestFullscreen = () => {
  ++asked; full = document.documentElement; changed(); return Promise.resolve(); };
document.exitFullscreen = () => { full = null; changed(); return Promise.resolve(); };
const key = (k) => document.dispatchEvent(new KeyboardEvent('keydown', {key: k}));
const escape = () => { key('Escape'); full = null; changed(); };
)";
    const struct {
        const char* name;
        const char* steps;
        const char* expected;
    } cases[] = {
        {"f leaves", "key('Enter'); key('f'); key('Enter'); document.body.click(); key(' ');",
         "asked 1 full false"},
        {"Esc leaves", "key('Enter'); escape(); key('ArrowRight'); document.body.click();",
         "asked 1 full false"},
        {"f enters again", "key('Enter'); key('f'); key('x'); key('f');", "asked 2 full true"},
        {"the button enters again",
         "key('Enter'); escape(); key('Enter'); document.getElementById('full').click();",
         "asked 2 full true"},
    };
    for (const auto& c : cases) {
        const std::string found =
            Evaluate(html, setup + c.steps + "'asked ' + asked + ' full ' + (full !== null);");
        EXPECT_EQ(found, "\"" + std::string(c.expected) + "\"\n") << c.name;
    }
}

// The page is titled with the show's name (UTF-8, as the document keeps it),
// escaped as HTML; a show without a name is a "Slideshow". Read back by
// libxml2's HTML parser.
TEST_F(HtmlBrowser, TitleIsTheShowsName) {
    const struct {
        const char* name;
        const char* title;  // UTF-8
    } cases[] = {
        {"Holiday 2026", "Holiday 2026"},
        {"Caf\xC3\xA9 <&> \"\xE2\x82\xAC\"", "Caf\xC3\xA9 <&> \"\xE2\x82\xAC\""},
        {"\xE6\x9D\xB1\xE4\xBA\xAC \xF0\x9F\x8C\x85", "\xE6\x9D\xB1\xE4\xBA\xAC \xF0\x9F\x8C\x85"},
        {"", "Slideshow"}};
    for (const auto& c : cases) {
        TSlideshow doc;
        doc.AppendEntry((folder / "red.png").string().c_str(), nullptr);
        pdfexport::ExportOptions options;
        options.Title = c.name;
        const fs::path html = Export(doc, "titled.html", options);
        EXPECT_EQ(shell::Run("xmllint --html --nonet --xpath 'string(//title)' " + Quoted(html) +
                             " 2>/dev/null")
                      .text,
                  c.title + std::string("\n"));
    }
}

// A pointer that moves, or a finger that touches, shows the control bar; it
// hides two seconds after (and its fade out) of stillness. Measured in the
// page, polling until a deadline.
TEST_F(HtmlBrowser, ControlBarShowsOnAMoveOrTouchAndHidesAfterTwoSeconds) {
    TSlideshow doc;
    doc.AppendEntry((folder / "red.png").string().c_str(), nullptr);
    const fs::path html = Export(doc, "bar.html");
    for (const std::string event : {"'pointermove', 'mouse'", "'pointerdown', 'touch'"}) {
        const std::string found = Evaluate(html, R"(new Promise((resolve) => {
  const style = getComputedStyle(document.getElementById('bar'));
  const visible = () => style.visibility === 'visible' && Number(style.opacity) > 0.5;
  const hidden = () => style.visibility === 'hidden';
  const send = (type, kind) => document.getElementById('show').dispatchEvent(
      new PointerEvent(type, {clientX: 200, clientY: 150, pointerType: kind, bubbles: true}));
  setTimeout(() => {
    const before = visible();
    send()" + event + R"();
    const at = performance.now();
    let shown = -1;
    const poll = () => {
      const t = performance.now() - at;
      if (shown < 0 && visible()) shown = t;
      if ((shown >= 0 && hidden()) || t > 8000) {
        resolve('before ' + before + ' shown ' + Math.round(shown) + ' hidden ' + Math.round(t));
        return;
      }
      setTimeout(poll, 20);
    };
    poll();
  }, 500);
}))");
        int shown = -1, hidden = -1;
        ASSERT_EQ(std::sscanf(found.c_str(), "\"before false shown %d hidden %d", &shown, &hidden),
                  2)
            << event << ": " << found;
        EXPECT_GE(shown, 0) << event;
        EXPECT_LT(shown, 1000) << event;
        EXPECT_GE(hidden, 2000) << event;
        EXPECT_LT(hidden, 4000) << event;
    }
}

// Swipes and the bar's buttons, measured in the page in real time. Fade and
// stop 4 s, red landscape then blue portrait on green: untouched, red fades
// in for 4 s and blue shows from 8 s on. The actions come once both pictures
// are decoded, so a step shows its picture at once; after each, the test
// waits for its own decode() of the pictures (asked after the page's) and
// two frames, then polls each frame until the expected picture is fully
// shown or a deadline.
TEST_F(HtmlBrowser, SwipesAndButtonsStep) {
    TSlideshow doc;
    SlowRedThenBlue(doc);
    const fs::path html = Export(doc, "touch.html");
    // Reports, once the actions are done: red's and blue's opacity; red's
    // after the first action; how far red moved over ten frames after the
    // end; whether any frame showed blue part faded in; whether the bar shows
    // the show paused; the milliseconds since the second action.
    const auto run = [&](const std::string& at1, const std::string& at2, const std::string& until) {
        return Evaluate(html, R"((async () => {
  const swipe = (kind, dx, dy) => {
    const show = document.getElementById('show');
    const at = (type, x, y) => show.dispatchEvent(
        new PointerEvent(type, {clientX: x, clientY: y, pointerType: kind, bubbles: true}));
    at('pointerdown', 300, 150);
    at('pointermove', 300 + dx / 2, 150 + dy / 2);
    at('pointerup', 300 + dx, 150 + dy);
  };
  const press = (id) => document.getElementById(id).click();
  const slides = Array.from(document.querySelectorAll('.slide'));
  const red = () => Number(slides[0].style.opacity);
  const blue = () => Number(slides[1].style.opacity);
  const frame = () => new Promise((resolve) => requestAnimationFrame(resolve));
  const frames = async (n) => { for (let i = 0; i < n; ++i) await frame(); };
  const settle = async () => {
    await Promise.all(slides.map((slide) => slide.querySelector('img').decode()));
    await frames(2);
  };
  let blueFaded = false;
  const watch = () => {
    if (blue() > 0 && blue() < 1) blueFaded = true;
    requestAnimationFrame(watch);
  };
  watch();
  await settle();
  )" + at1 + R"(;
  await settle();
  const red1 = red();
  let at2 = performance.now();
  )" +
                                  (at2.empty() ? ""
                                               : "await frames(30); " + at2 +
                                                     "; at2 = performance.now(); await settle();") +
                                  R"(
  const deadline = performance.now() + 5000;
  while (!()" + until + R"() && performance.now() < deadline) await frame();
  const r = red(), b = blue(), since = performance.now() - at2;
  const paused = document.getElementById('bar').classList.contains('paused');
  await frames(10);
  return ['red', r, 'blue', b, 'red1', red1, 'drift', red() - r, 'faded', Number(blueFaded),
          'paused', Number(paused), 'since', since].join(' ');
})())");
    };
    enum class Outcome { Next, Back, NotStepped, Paused, Resumed };
    const struct {
        const char* name;
        const char* at1;
        const char* at2;
        Outcome outcome;
    } cases[] = {
        {"swipe to the left", "swipe('touch', -200, 10)", "", Outcome::Next},
        {"swipe with a pen", "swipe('pen', -200, 0)", "", Outcome::Next},
        {"swipe left, then right", "swipe('touch', -200, 0)", "swipe('touch', 200, 0)",
         Outcome::Back},
        {"too short a swipe", "swipe('touch', -30, 0)", "", Outcome::NotStepped},
        {"a steep swipe", "swipe('touch', -80, 200)", "", Outcome::NotStepped},
        {"a mouse drag", "swipe('mouse', -200, 0)", "", Outcome::NotStepped},
        {"next", "press('next')", "", Outcome::Next},
        {"next, then previous", "press('next')", "press('previous')", Outcome::Back},
        {"pause", "press('play')", "", Outcome::Paused},
        {"pause and play", "press('play')", "press('play')", Outcome::Resumed},
    };
    for (const auto& c : cases) {
        const std::string until = c.outcome == Outcome::Next   ? "blue() === 1"
                                  : c.outcome == Outcome::Back ? "red() === 1 && blue() === 0"
                                                               : "true";
        const std::string found = run(c.at1, c.at2, until);
        double red = -1, blue = -1, red1 = -1, drift = -1, since = -1;
        int faded = -1, paused = -1;
        ASSERT_EQ(std::sscanf(found.c_str(),
                              "\"red %lf blue %lf red1 %lf drift %lf faded %d paused %d since %lf",
                              &red, &blue, &red1, &drift, &faded, &paused, &since),
                  7)
            << c.name << ": " << found;
        const std::string where = std::string(c.name) + ": " + found;
        EXPECT_EQ(faded, 0) << where << " (blue is only ever shown at once)";
        switch (c.outcome) {
            case Outcome::Next:  // blue, fully, long before the show would show it
                EXPECT_EQ(blue, 1) << where;
                EXPECT_EQ(red, 0) << where;
                break;
            case Outcome::Back:  // blue at once, then red, fully, at once
                EXPECT_EQ(red, 1) << where;
                EXPECT_EQ(blue, 0) << where;
                EXPECT_EQ(red1, 0) << where << " (the first action showed blue)";
                break;
            case Outcome::NotStepped:  // red going on fading in, or fully shown
                EXPECT_EQ(blue, 0) << where;
                EXPECT_GT(red, 0) << where;
                EXPECT_TRUE(drift > 0 || red == 1) << where;
                EXPECT_EQ(paused, 0) << where;
                break;
            case Outcome::Paused:  // red part faded in, standing still
                EXPECT_EQ(blue, 0) << where;
                EXPECT_GT(red, 0) << where;
                EXPECT_LT(red, 1) << where;
                EXPECT_EQ(drift, 0) << where;
                EXPECT_EQ(paused, 1) << where;
                break;
            case Outcome::Resumed:  // on from where it stood, not from the show's own clock
                EXPECT_EQ(blue, 0) << where;
                EXPECT_GT(red1, 0) << where;
                EXPECT_NEAR(red, red1 + since / 4000, 0.03) << where;
                EXPECT_GT(drift, 0) << where;
                EXPECT_EQ(paused, 0) << where;
                break;
        }
    }
}

// No frame shows a picture before the browser has decoded it: neither in the
// show's own course nor right after a step. The test's script, run before the
// page's, notes which pictures img.decode() has finished (where decode() is
// missing: which have loaded) and checks every frame for a shown picture
// that is not among them. Fade and stop 1 s: picture 2 is seen from 3 s to
// 6 s; a step (counted from the page's load, when its script runs) shows its
// picture at once, fully, for a second.
TEST_F(HtmlBrowser, PicturesAreDecodedBeforeTheyAreShown) {
    shell::Make("cd " + Quoted(folder) + " && convert -size 1600x1200 plasma:red-yellow -seed 1" +
                " big.jpg");
    TSlideshow doc;
    doc.Settings.FadeDuration = 1000;
    doc.Settings.StopTime = 1000;
    doc.Settings.BackgroundColor = 0x00FF00;
    doc.AppendEntry((folder / "big.jpg").string().c_str(), nullptr);
    doc.AppendEntry((folder / "blue.png").string().c_str(), nullptr);
    doc.AppendEntry((folder / "big.jpg").string().c_str(), nullptr);
    const fs::path html = Export(doc, "decode.html");
    const std::string watch = R"(
const decodedImages = new WeakSet();
const decode = HTMLImageElement.prototype.decode;
if (decode) {
  HTMLImageElement.prototype.decode = function () {
    return decode.call(this).then(() => { decodedImages.add(this); });
  };
}
const drawable = (img) => (decode ? decodedImages.has(img) : img.complete);
const slides = () => Array.from(document.querySelectorAll('.slide'));
let shown = 0, early = 0;
const check = () => {
  for (const slide of slides()) {
    if (slide.style.visibility !== 'visible') continue;
    ++shown;
    if (!drawable(slide.querySelector('img'))) ++early;
  }
  requestAnimationFrame(check);
};
requestAnimationFrame(check);
const press = (key) => document.dispatchEvent(new KeyboardEvent('keydown', {key}));
const findings = () => 'shown ' + shown + ' early ' + early + ' seen ' + slides()
    .map((slide, i) => (slide.style.visibility === 'visible' ? i + 1 : ''))
    .join('');
)";
    const struct {
        const char* name;
        bool decode;  // the browser has img.decode()
        const char* steps;
        int reportAt;
        int seen;  // the picture seen then
    } cases[] = {
        {"played", true, "", 4500, 2},
        {"stepped twice at once", true, "press('ArrowRight'); press('ArrowRight');", 1300, 3},
        {"stepped forth, back and forth", true,
         "setTimeout(() => press('ArrowRight'), 300);"
         "setTimeout(() => press('ArrowLeft'), 400);"
         "setTimeout(() => press('ArrowRight'), 500);",
         1300, 2},
        {"stepped without decode()", false, "setTimeout(() => press('ArrowRight'), 300);", 1000, 2},
    };
    for (const auto& c : cases) {
        const std::string script =
            (c.decode ? "" : "HTMLImageElement.prototype.decode = undefined;") + watch +
            "addEventListener('load', () => { " + c.steps + " });";
        const fs::path page = WithScript(html, "decode-watch.html", script, true);
        const std::string found =
            Evaluate(page, "new Promise((resolve) => setTimeout(() => resolve(findings()), " +
                               std::to_string(c.reportAt) + "))");
        int shown = 0, early = -1, seen = 0;
        ASSERT_EQ(std::sscanf(found.c_str(), "\"shown %d early %d seen %d", &shown, &early, &seen),
                  3)
            << c.name << ": " << found;
        EXPECT_GT(shown, 10) << c.name << ": " << found;
        EXPECT_EQ(early, 0) << c.name << ": " << found;
        EXPECT_EQ(seen, c.seen) << c.name << ": " << found;
    }
}

// The caption keeps its size on the picture: its font is the show's size on
// a picture shown as large as it fits on a 1024 x 768 screen, scaled with the
// picture's box on screen.
TEST_F(HtmlBrowser, CaptionSizeFollowsThePicturesSizeOnScreen) {
    shell::Make("cd " + Quoted(folder) + " && convert -size 80x20 xc:red PNG24:wide.png");
    const struct {
        const char* picture;
        int width, height;
        double fontSize;  // 60 * max(box width / 1024, box height / 768)
    } cases[] = {
        {"red.png", 400, 300, 23.4375},   // box 400 x 300
        {"red.png", 800, 600, 46.875},    // twice the window, twice the box
        {"red.png", 800, 300, 23.4375},   // a wider window, the same box
        {"wide.png", 800, 300, 46.875},   // box 800 x 200
        {"blue.png", 400, 600, 41.6667},  // box 400 x 533.3
    };
    for (const auto& c : cases) {
        TSlideshow doc;
        doc.Settings.FontSize = 60;
        doc.AppendEntry((folder / c.picture).string().c_str(), "caption");
        const std::string title = Evaluate(
            Export(doc, "sized.html"),
            "getComputedStyle(document.querySelector('.slide text')).fontSize", c.width, c.height);
        const std::string where = std::string(c.picture) + " in " + std::to_string(c.width) + "x" +
                                  std::to_string(c.height) + ": " + title;
        EXPECT_NEAR(std::atof(title.c_str() + 1), c.fontSize, 0.05) << where;
    }
}

}  // namespace
