// The playable pages checked by qpdf and poppler: structure, timing,
// rendering and text, for both transition modes.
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
#include "quiethost.h"
#include "shell.h"

namespace {

using pictavia::TSlideshow;
using shell::Quoted;
using shell::Rgb;
namespace fs = std::filesystem;

// Each page's dictionary as qpdf reads the file (the last update wins).
std::vector<std::string> PageDictionaries(const fs::path& pdf) {
    const shell::Output pages = shell::Run("qpdf --show-pages " + Quoted(pdf));
    EXPECT_EQ(pages.status, 0);
    std::vector<std::string> dicts;
    const std::regex pageLine(R"(page \d+: (\d+) 0 R)");
    for (std::sregex_iterator it(pages.text.begin(), pages.text.end(), pageLine), end; it != end;
         ++it) {
        dicts.push_back(
            shell::Run("qpdf --show-object=" + (*it)[1].str() + " " + Quoted(pdf)).text);
    }
    return dicts;
}

int PdfinfoPages(const fs::path& pdf) {
    const shell::Output info = shell::Run("pdfinfo " + Quoted(pdf));
    std::smatch match;
    return std::regex_search(info.text, match, std::regex(R"(Pages:\s+(\d+))"))
               ? std::stoi(match[1].str())
               : -1;
}

void ExpectNear(Rgb actual, Rgb expected, const std::string& where) {
    const int tolerance = 40;  // JPEG at quality 90 on flat areas, anti-aliased edges
    EXPECT_NEAR(actual.r, expected.r, tolerance) << where;
    EXPECT_NEAR(actual.g, expected.g, tolerance) << where;
    EXPECT_NEAR(actual.b, expected.b, tolerance) << where;
}

class PageTools : public ::testing::Test {
  protected:
    void SetUp() override {
        folder = testfiles::ScratchFolder();
        const std::string f = Quoted(folder);
        // 4:3 landscape fills the page; 3:4 portrait leaves both sides empty.
        // Stored as 24-bit PNGs: a one-colour palette picture would come out black.
        shell::Make("cd " + f + " && convert -size 40x30 xc:red PNG24:red.png" +
                    " && convert -size 30x40 xc:blue PNG24:blue.png");
    }
    fs::path Export(TSlideshow& doc, const std::string& name,
                    const pdfexport::ExportOptions& options = {}) {
        doc.Settings.ShowPdfAfterCreation = false;
        QuietHost host;
        const fs::path pdf = folder / name;
        EXPECT_EQ(pdfexport::Export(pdfexport::ExportKind::Pdf, doc, options, pdf.string(), host),
                  pdfexport::ExportResult::Done);
        EXPECT_TRUE(host.errors.empty());
        return pdf;
    }
    void ExpectQpdfAccepts(const fs::path& pdf) {
        const shell::Output check = shell::Run("qpdf --check " + Quoted(pdf) + " 2>&1");
        EXPECT_EQ(check.status, 0) << check.text;
        EXPECT_EQ(check.text.find("WARNING"), std::string::npos) << check.text;
    }
    shell::Image Render(const fs::path& pdf, int page) {
        const fs::path root = folder / ("page" + std::to_string(page));
        const shell::Output run =
            shell::Run("pdftoppm -r 9 -singlefile -f " + std::to_string(page) + " -l " +
                       std::to_string(page) + " " + Quoted(pdf) + " " + Quoted(root));
        EXPECT_EQ(run.status, 0);
        return shell::ParsePpm(testfiles::ReadBytes(root.string() + ".ppm"));
    }
    fs::path folder;
};

// Pages, their order, /Trans and /Dur, and the catalog, for both modes.
TEST_F(PageTools, PagesAndTimingFollowTheSettings) {
    struct Case {
        bool bleeding, fullScreen;
        int pictures;
        const char* pages;  // P: a picture page, B: a background page
    };
    const Case cases[] = {
        {true, false, 0, "B"}, {true, true, 1, "PB"},   {true, false, 3, "PBPBPB"},
        {false, true, 0, "B"}, {false, false, 1, "PB"}, {false, true, 3, "PPPB"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.bleeding ? "bleeding " : "cross fade ") +
                     std::to_string(c.pictures) + (c.fullScreen ? " full screen" : ""));
        TSlideshow doc;
        doc.Settings.Bleeding = c.bleeding;
        doc.Settings.FullScreen = c.fullScreen;
        doc.Settings.FadeDuration = 1500;
        doc.Settings.StopTime = 2250;
        for (int i = 0; i < c.pictures; ++i) {
            doc.AppendEntry((folder / "red.png").string().c_str(), "x");
        }
        const fs::path pdf = Export(doc, "timing.pdf");
        ExpectQpdfAccepts(pdf);
        const std::string kinds = c.pages;
        EXPECT_EQ(PdfinfoPages(pdf), int(kinds.size()));
        const std::vector<std::string> dicts = PageDictionaries(pdf);
        ASSERT_EQ(dicts.size(), kinds.size());
        for (size_t i = 0; i < dicts.size(); ++i) {
            SCOPED_TRACE("page " + std::to_string(i + 1) + ": " + dicts[i]);
            EXPECT_NE(dicts[i].find("/Trans << /D 1.5 /S /Fade >>"), std::string::npos);
            const bool last = i + 1 == dicts.size();
            // A picture's page holds half its fade in and the stop time, a background
            // page its fade out and half a second; picture 1, shown at once on the
            // first page, the fade it does not have and the stop time.
            const std::string dur = last              ? ""
                                    : i == 0          ? "/Dur 3.75 "
                                    : kinds[i] == 'P' ? "/Dur 3 "
                                                      : "/Dur 2 ";
            EXPECT_EQ(dicts[i].find("/Dur ") == std::string::npos, last);
            if (!last) {
                EXPECT_NE(dicts[i].find(dur), std::string::npos) << dur;
            }
            EXPECT_EQ(dicts[i].find("/XObject") != std::string::npos, kinds[i] == 'P');
        }
        const std::string catalog = shell::Run("qpdf --show-object=1 " + Quoted(pdf)).text;
        EXPECT_EQ(catalog.find("/PageMode /FullScreen") != std::string::npos, c.fullScreen)
            << catalog;
        EXPECT_NE(catalog.find("/Names 8 0 R"), std::string::npos) << "the presentation stays";
        EXPECT_NE(catalog.find("/Outlines 2 0 R"), std::string::npos);
    }
}

// The update's scripts as qpdf reads them: the start-up script starts the
// presentation only where the viewer has one, and the page turner beside it
// waits each page's /Dur, its fade and a margin.
TEST_F(PageTools, ScriptsStartThePresentationOnlyWhereItExistsAndTurnPages) {
    TSlideshow doc;
    doc.Settings.FadeDuration = 1500;
    doc.Settings.StopTime = 2250;
    doc.Settings.FullScreen = true;
    doc.AppendEntry((folder / "red.png").string().c_str(), "x");
    doc.AppendEntry((folder / "blue.png").string().c_str(), "y");
    const fs::path pdf = Export(doc, "scripts.pdf");
    ExpectQpdfAccepts(pdf);
    const auto object = [&](const std::string& which) {
        return shell::Run("qpdf --show-object=" + which + " --filtered-stream-data " + Quoted(pdf))
            .text;
    };
    const std::string start = object("10");
    EXPECT_EQ(start.rfind("if (typeof alternatePresentations != 'undefined' &&\n", 0), 0u) << start;
    EXPECT_NE(start.find("app.fs.isFullScreen = true;\n    alternatePresentations['MySVGFile.svg']"
                         ".start(null);\n}"),
              std::string::npos)
        << start;
    const std::string names = object("9");
    std::smatch turner;
    ASSERT_TRUE(std::regex_search(
        names, turner,
        std::regex(R"(^<< /Names \[ \(OnLoadJavaScript\) << /JS 10 0 R /S /JavaScript >> )"
                   R"(\(PlayPages\) << /JS (\d+) 0 R /S /JavaScript >> \] >>)")))
        << names;
    const std::string script = object(turner[1].str());
    // Per page its /Dur, the wait that outlasts a viewer playing it, and its time
    // where the turner plays it: picture 1 (3.75 s), the background between
    // (2 s, skipped), picture 2 (3 s), the end.
    EXPECT_NE(script.find("var pictaviaWaits = [[3750, 5500, 5250], [2000, 3750, 0], "
                          "[3000, 4750, 5250], [-1, -1, -1]];"),
              std::string::npos)
        << script;
    EXPECT_NE(script.find("if (typeof alternatePresentations == 'undefined'"), std::string::npos);
}

// Each picture as large as fits, aspect kept, centred (the portrait with the
// background left and right of it), the background between pictures.
TEST_F(PageTools, PagesShowThePicturesOnTheBackground) {
    TSlideshow doc;
    doc.Settings.BackgroundColor = 0x00FF00;  // green
    doc.Settings.TextPosY = 95;
    doc.AppendEntry((folder / "red.png").string().c_str(), "red");
    doc.AppendEntry((folder / "blue.png").string().c_str(), "blue");
    doc.AppendEntry((folder / "gone.jpg").string().c_str(), nullptr);
    const fs::path pdf = Export(doc, "colours.pdf");
    ExpectQpdfAccepts(pdf);
    const Rgb red{255, 0, 0}, blue{0, 0, 255}, green{0, 255, 0}, black{0, 0, 0};
    struct Probe {
        int page;
        double x, y;  // fractions of the page, from the top left
        Rgb colour;
    };
    const Probe probes[] = {
        {1, 0.1, 0.1, red},     {1, 0.9, 0.5, red},   {2, 0.5, 0.5, green},
        {3, 0.5, 0.5, blue},    {3, 0.5, 0.1, blue},  {3, 0.1, 0.5, green},
        {3, 0.9, 0.5, green},   {4, 0.5, 0.5, green}, {5, 0.3, 0.3, black},  // the placeholder
        {5, 0.95, 0.95, green}, {6, 0.5, 0.5, green},
    };
    for (const Probe& p : probes) {
        const shell::Image image = Render(pdf, p.page);
        ASSERT_EQ(image.width, 128);
        ASSERT_EQ(image.height, 96);
        ExpectNear(image.At(int(p.x * image.width), int(p.y * image.height)), p.colour,
                   "page " + std::to_string(p.page) + " at " + std::to_string(p.x) + "," +
                       std::to_string(p.y));
    }
}

// The first page is picture 1 with its caption in both modes, as a viewer
// that does not play and a first-page preview (pdftoppm -f 1) show it.
TEST_F(PageTools, FirstPageIsPictureOneWithItsCaption) {
    for (const bool bleeding : {true, false}) {
        SCOPED_TRACE(bleeding ? "bleeding" : "cross fade");
        TSlideshow doc;
        doc.Settings.Bleeding = bleeding;
        doc.Settings.BackgroundColor = 0x00FF00;  // green
        doc.AppendEntry((folder / "red.png").string().c_str(), "Harbour at dawn");
        doc.AppendEntry((folder / "blue.png").string().c_str(), "second");
        const fs::path pdf = Export(doc, bleeding ? "first-bleeding.pdf" : "first-cross.pdf");
        ExpectQpdfAccepts(pdf);
        const shell::Image first = Render(pdf, 1);
        ExpectNear(first.At(first.width / 2, first.height / 2), {255, 0, 0}, "page 1");
        EXPECT_EQ(shell::Run("pdftotext -f 1 -l 1 " + Quoted(pdf) + " -").text.find("Harbour"), 0u);
    }
}

// The captions are real text: a reader finds them, line breaks and
// characters outside ASCII included.
TEST_F(PageTools, CaptionsAreTextWithTheirLineBreaks) {
    TSlideshow doc;
    doc.Settings.Bleeding = false;
    doc.AppendEntry((folder / "red.png").string().c_str(),
                    "Caf\xC3\xA9 \xC3\xA0 la (cr\xC3\xA8me)");
    doc.AppendEntry((folder / "blue.png").string().c_str(), "first line\r\nsecond line");
    doc.AppendEntry((folder / "red.png").string().c_str(), "top\nbottom");
    doc.Settings.TextPosY = 95;
    const fs::path pdf = Export(doc, "text.pdf");
    // Page 1 is picture 1: the show opens on it.
    const auto pageText = [&](int page) {
        return shell::Run("pdftotext -f " + std::to_string(page) + " -l " + std::to_string(page) +
                          " " + Quoted(pdf) + " -")
            .text;
    };
    EXPECT_NE(pageText(1).find("Caf\xC3\xA9 \xC3\xA0 la (cr\xC3\xA8me)"), std::string::npos)
        << pageText(1);
    EXPECT_NE(pageText(2).find("first line\nsecond line"), std::string::npos) << pageText(2);
    EXPECT_NE(pageText(3).find("top\nbottom"), std::string::npos) << pageText(3);
    EXPECT_EQ(pageText(4).find_first_not_of("\n\f"), std::string::npos) << "the end is bare";

    // A caption in the lower half grows upwards: its last line stays at Y.
    const shell::Output box =
        shell::Run("pdftotext -bbox -f 2 -l 2 " + Quoted(pdf) + " - | grep -E '>(second|first)<'");
    std::smatch first, second;
    ASSERT_TRUE(std::regex_search(box.text, first, std::regex(R"re(yMax="([\d.]+)">first<)re")));
    ASSERT_TRUE(std::regex_search(box.text, second, std::regex(R"re(yMax="([\d.]+)">second<)re")));
    EXPECT_LT(std::stod(first[1]), std::stod(second[1]));
    EXPECT_LT(std::stod(second[1]), 768.0) << "the last line stays on the page";
}

TEST_F(PageTools, WithoutPagesTheFileHasOnlyTheNoticePage) {
    TSlideshow doc;
    doc.AppendEntry((folder / "red.png").string().c_str(), "red");
    pdfexport::ExportOptions options;
    options.Pages = false;
    const fs::path pdf = Export(doc, "alone.pdf", options);
    ExpectQpdfAccepts(pdf);
    EXPECT_EQ(PdfinfoPages(pdf), 1);
    EXPECT_NE(shell::Run("pdftotext " + Quoted(pdf) + " -").text.find("This SlideShow needs"),
              std::string::npos);
}

double MeanDifference(const shell::Image& a, const shell::Image& b) {
    EXPECT_EQ(a.pixels.size(), b.pixels.size());
    double sum = 0;
    for (size_t i = 0; i < std::min(a.pixels.size(), b.pixels.size()); ++i) {
        sum += std::abs(int(uint8_t(a.pixels[i])) - int(uint8_t(b.pixels[i])));
    }
    return a.pixels.empty() ? 1e9 : sum / double(a.pixels.size());
}

// --max-size: the longer side as asked, the aspect kept, and fine detail
// turned into its mean colour as ImageMagick's -resize does (a nearest-pixel
// reduction of the same picture is far off: the fixture shows aliasing).
TEST_F(PageTools, MaxSizeScalesDownWithoutAliasing) {
    shell::Make("cd " + Quoted(folder) +
                " && convert -size 600x900 pattern:gray50 \\( -size 600x900 gradient:red-blue "
                "\\) +append -depth 8 PNG24:fine.png && convert fine.png -resize 400x400 "
                "magick.ppm && convert fine.png -sample 400x400 sampled.ppm");
    TSlideshow doc;
    doc.AppendEntry((folder / "fine.png").string().c_str(), nullptr);
    doc.AppendEntry((folder / "blue.png").string().c_str(), nullptr);  // smaller: unchanged
    pdfexport::ExportOptions options;
    options.MaxSize = 400;
    const fs::path pdf = Export(doc, "small.pdf", options);
    ExpectQpdfAccepts(pdf);
    const std::string scaled = shell::Run("qpdf --show-object=20 " + Quoted(pdf)).text;
    const std::string unchanged = shell::Run("qpdf --show-object=21 " + Quoted(pdf)).text;
    EXPECT_TRUE(scaled.find("/Width 400 ") != std::string::npos &&
                scaled.find("/Height 300 ") != std::string::npos)
        << scaled;
    EXPECT_TRUE(unchanged.find("/Width 30 ") != std::string::npos &&
                unchanged.find("/Height 40 ") != std::string::npos)
        << unchanged;
    shell::Make("qpdf --show-object=20 --raw-stream-data " + Quoted(pdf) + " | djpeg -pnm > " +
                Quoted(folder / "ours.ppm"));
    const auto read = [&](const char* name) {
        return shell::ParsePpm(testfiles::ReadBytes(folder / name));
    };
    const shell::Image ours = read("ours.ppm");
    const shell::Image magick = read("magick.ppm");
    ASSERT_EQ(ours.width, 400);
    ASSERT_EQ(ours.height, 300);
    ASSERT_EQ(magick.width, 400);
    ASSERT_EQ(magick.height, 300);
    const double difference = MeanDifference(ours, magick);
    const double aliased = MeanDifference(read("sampled.ppm"), magick);
    EXPECT_LT(difference, 4.0) << "mean difference per sample";
    std::printf("mean difference to ImageMagick -resize: %.2f (nearest pixel: %.2f)\n", difference,
                aliased);
    EXPECT_GT(aliased, 10 * difference) << "the fixture must tell aliasing apart";
}

}  // namespace
