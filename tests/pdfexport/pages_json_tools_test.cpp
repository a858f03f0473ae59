// The playable pages' timing as qpdf's JSON gives it (typed values, read
// independently of our own parser and of how numbers are spelt): for both
// transition modes, each page's /Dur and /Trans against the schedule the
// pages are designed to, and the picture each page draws.
#include <gtest/gtest.h>

#include <cstdio>
#include <sstream>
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
namespace fs = std::filesystem;

// One page as qpdf reads the file (the last update wins).
struct JsonPage {
    double dur = -1;  // -1: no /Dur
    std::string transStyle;
    double transSeconds = -1;
    int image = 0;  // the object number of the page's one image; 0: none
};

// qpdf --json, boiled down by Python to one line per page: "dur style seconds image".
std::vector<JsonPage> PagesByQpdfJson(const fs::path& pdf) {
    const std::string boil = R"(
import json, sys
doc = json.load(sys.stdin)
objects = doc["qpdf"][1]
for page in doc["pages"]:
    d = objects["obj:" + page["object"]]["value"]
    trans = d.get("/Trans", {})
    images = list(d.get("/Resources", {}).get("/XObject", {}).values())
    print(d.get("/Dur", -1), trans.get("/S", "-"), trans.get("/D", -1),
          images[0].split()[0] if len(images) == 1 else (0 if not images else "many"))
)";
    testfiles::WriteBytes(pdf.parent_path() / "boil.py", boil);
    const shell::Output out =
        shell::Run("qpdf --json=2 --json-key=pages --json-key=qpdf " + Quoted(pdf) + " | python3 " +
                   Quoted(pdf.parent_path() / "boil.py"));
    EXPECT_EQ(out.status, 0) << out.text;
    std::vector<JsonPage> pages;
    std::istringstream lines(out.text);
    for (JsonPage page; lines >> page.dur >> page.transStyle >> page.transSeconds >> page.image;) {
        pages.push_back(page);
    }
    return pages;
}

// The schedule the pages are made to: picture 1's page opens the show and
// holds its fade and the stop time, each later picture's page
// holds half its fade and the stop time, in "Bleeding" a background page
// holding its fade and half a second lies between two pictures, and the
// closing background page stays. Every page fades in over the fade time.
struct Planned {
    int picture;  // 0: the background
    double dur;   // -1: stays
};

std::vector<Planned> Schedule(bool bleeding, int pictures, double fade, double stop) {
    std::vector<Planned> pages;
    for (int n = 1; n <= pictures; ++n) {
        // Picture 1 opens the show, at once: it holds the fade it does not have.
        pages.push_back({n, (n == 1 ? fade : fade / 2) + stop});
        if (bleeding && n < pictures) {
            pages.push_back({0, fade + 0.5});
        }
    }
    pages.push_back({0, -1});
    return pages;
}

TEST(PagesJson, DurAndTransFollowTheScheduleInBothModes) {
    const fs::path folder = testfiles::ScratchFolder();
    shell::Make("cd " + Quoted(folder) + " && convert -size 40x30 xc:red PNG24:red.png" +
                " && convert -size 30x40 xc:blue PNG24:blue.png");
    const struct {
        bool bleeding;
        int pictures;
        int fadeMs, stopMs;
    } cases[] = {
        {true, 3, 1250, 3333},  {false, 3, 1250, 3333}, {true, 1, 1000, 3000},
        {false, 1, 1000, 3000}, {true, 2, 0, 2000},     {false, 4, 2000, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.bleeding ? "bleeding, " : "cross fade, ") +
                     std::to_string(c.pictures) + " pictures, fade " + std::to_string(c.fadeMs) +
                     " ms, stop " + std::to_string(c.stopMs) + " ms");
        TSlideshow doc;
        doc.Settings.Bleeding = c.bleeding;
        doc.Settings.FadeDuration = c.fadeMs;
        doc.Settings.StopTime = c.stopMs;
        doc.Settings.ShowPdfAfterCreation = false;
        for (int n = 1; n <= c.pictures; ++n) {
            doc.AppendEntry((folder / (n % 2 ? "red.png" : "blue.png")).string().c_str(), "x");
        }
        QuietHost host;
        const fs::path pdf = folder / "schedule.pdf";
        ASSERT_EQ(pdfexport::Export(pdfexport::ExportKind::Pdf, doc, {}, pdf.string(), host),
                  pdfexport::ExportResult::Done);

        const double fade = c.fadeMs / 1000.0, stop = c.stopMs / 1000.0;
        const std::vector<Planned> planned = Schedule(c.bleeding, c.pictures, fade, stop);
        const std::vector<JsonPage> pages = PagesByQpdfJson(pdf);
        ASSERT_EQ(pages.size(), planned.size());
        for (size_t i = 0; i < pages.size(); ++i) {
            SCOPED_TRACE("page " + std::to_string(i + 1));
            EXPECT_NEAR(pages[i].dur, planned[i].dur, 1e-6);
            EXPECT_EQ(pages[i].transStyle, "/Fade");
            EXPECT_NEAR(pages[i].transSeconds, fade, 1e-6);
            // Picture N is image object N + 19 of the presentation.
            EXPECT_EQ(pages[i].image, planned[i].picture > 0 ? planned[i].picture + 19 : 0);
        }
    }
}

}  // namespace
