// The web-page slideshow played in headless Chromium: screenshots at chosen
// moments of both transition modes, the captions in the page, and no request
// leaving the file.
#include <gtest/gtest.h>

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
    fs::path Export(TSlideshow& doc, const std::string& name) {
        doc.Settings.ShowPdfAfterCreation = false;
        QuietHost host;
        const fs::path html = folder / name;
        EXPECT_EQ(pdfexport::Export(pdfexport::ExportKind::WebPage, doc, {}, html.string(), host),
                  pdfexport::ExportResult::Done);
        EXPECT_TRUE(host.errors.empty());
        return html;
    }
    // A fresh profile per run; the browser's own traffic goes nowhere.
    std::string Chromium(const std::string& arguments) {
        const fs::path profile = folder / ("profile" + std::to_string(runs++));
        return "chromium --headless --no-sandbox --disable-gpu --disable-quic --no-first-run "
               "--disable-background-networking --disable-component-update --disable-sync "
               "--host-resolver-rules='MAP * ~NOTFOUND' --user-data-dir=" +
               Quoted(profile) + " --window-size=" + std::to_string(kWidth) + "," +
               std::to_string(kHeight) + " " + arguments + " 2>/dev/null";
    }
    // The page as shown ms milliseconds (of the browser's virtual time) after it opened.
    shell::Image ScreenshotAt(const fs::path& html, int ms) {
        const fs::path png = folder / ("shot" + std::to_string(ms) + ".png");
        shell::Run(Chromium("--virtual-time-budget=" + std::to_string(ms) + " --screenshot=" +
                            Quoted(png) + " " + Quoted("file://" + html.string())));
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
        doc.Settings.FadeDuration = 4000;
        doc.Settings.StopTime = 4000;
        doc.Settings.BackgroundColor = 0x00FF00;
        doc.Settings.TextPosY = 95;
        doc.AppendEntry((folder / "red.png").string().c_str(), "one");
        doc.AppendEntry((folder / "blue.png").string().c_str(), "two");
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
    doc.Settings.FadeDuration = 4000;
    doc.Settings.StopTime = 4000;
    doc.Settings.BackgroundColor = 0x00FF00;
    doc.AppendEntry((folder / "red.png").string().c_str(), nullptr);
    doc.AppendEntry((folder / "blue.png").string().c_str(), nullptr);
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
                    "\xA9 Caf\xE9 \x80 & <b>\r\nMMMM second");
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

}  // namespace
