// Pictures centred and fitted on the pages, the captions placed in the
// picture's box, and the pages' shape taken from the show: checked with
// poppler's renderer and text boxes.
#include <gtest/gtest.h>

#include <regex>
#include <string>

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

class LayoutTools : public ::testing::Test {
  protected:
    void SetUp() override {
        folder = testfiles::ScratchFolder();
        shell::Make("cd " + Quoted(folder) + " && convert -size 40x30 xc:red PNG24:red.png" +
                    " && convert -size 30x40 xc:blue PNG24:blue.png");
    }
    fs::path Export(TSlideshow& doc, const std::string& name) {
        doc.Settings.ShowPdfAfterCreation = false;
        QuietHost host;
        const fs::path pdf = folder / name;
        EXPECT_EQ(pdfexport::Export(pdfexport::ExportKind::Pdf, doc, {}, pdf.string(), host),
                  pdfexport::ExportResult::Done);
        return pdf;
    }
    fs::path folder;
};

// Every page of the pages' update (the first count) is width x height pts.
void ExpectPageSizes(const fs::path& pdf, int count, const std::string& size) {
    const std::string info =
        shell::Run("pdfinfo -f 1 -l " + std::to_string(count) + " " + Quoted(pdf)).text;
    const std::regex line(R"(Page +\d+ size: +(\d+) x (\d+) pts)");
    int pages = 0;
    for (std::sregex_iterator it(info.begin(), info.end(), line), end; it != end; ++it) {
        ++pages;
        EXPECT_EQ((*it)[1].str() + " x " + (*it)[2].str(), size);
    }
    EXPECT_EQ(pages, count) << info;
}

bool IsYellow(Rgb p) {
    return p.r > 180 && p.g > 180 && p.b < 100;
}

// A portrait picture on a 4:3 page (the show's most common shape): green left
// and right of it, blue in the middle, the caption's text and pixels inside
// the picture's box (x from 224 to 800 of 1024).
TEST_F(LayoutTools, PortraitIsCentredWithItsCaptionInside) {
    TSlideshow doc;
    doc.Settings.Bleeding = false;
    doc.Settings.BackgroundColor = 0x00FF00;
    doc.Settings.TextColor = doc.Settings.TextBorderColor = 0x00FFFF;  // yellow
    doc.Settings.FontSize = 48;
    doc.Settings.TextPosX = 5;
    doc.Settings.TextPosY = 80;
    doc.AppendEntry((folder / "red.png").string().c_str(), nullptr);
    doc.AppendEntry((folder / "red.png").string().c_str(), nullptr);
    doc.AppendEntry((folder / "blue.png").string().c_str(),
                    "A caption long enough to need more than one line here");
    const fs::path pdf = Export(doc, "portrait.pdf");
    EXPECT_NE(shell::Run("pdfinfo " + Quoted(pdf)).text.find("1024 x 768 pts"), std::string::npos);

    shell::Make("pdftoppm -r 18 -singlefile -f 3 -l 3 " + Quoted(pdf) + " " +
                Quoted(folder / "page"));
    const shell::Image page = shell::ParsePpm(testfiles::ReadBytes(folder / "page.ppm"));
    ASSERT_EQ(page.width, 256);
    const Rgb green{0, 255, 0}, blue{0, 0, 255};
    const auto near = [](Rgb a, Rgb b) {
        return std::abs(a.r - b.r) < 40 && std::abs(a.g - b.g) < 40 && std::abs(a.b - b.b) < 40;
    };
    const int middle = page.height / 2;
    EXPECT_TRUE(near(page.At(page.width / 10, middle), green)) << "left of the picture";
    EXPECT_TRUE(near(page.At(page.width * 9 / 10, middle), green)) << "right of the picture";
    EXPECT_TRUE(near(page.At(page.width / 2, page.height / 3), blue)) << "the picture";
    int yellow = 0, yellowOutside = 0;
    for (int y = 0; y < page.height; ++y) {
        for (int x = 0; x < page.width; ++x) {
            if (IsYellow(page.At(x, y))) {
                ++yellow;
                yellowOutside += x < 224 / 4 || x >= 800 / 4 ? 1 : 0;
            }
        }
    }
    EXPECT_GT(yellow, 100);
    EXPECT_EQ(yellowOutside, 0);

    const std::string boxes = shell::Run("pdftotext -bbox -f 3 -l 3 " + Quoted(pdf) + " -").text;
    const std::regex word(R"re(xMin="([\d.]+)" yMin="[\d.]+" xMax="([\d.]+)")re");
    int words = 0;
    for (std::sregex_iterator it(boxes.begin(), boxes.end(), word), end; it != end; ++it) {
        ++words;
        EXPECT_GE(std::stod((*it)[1].str()), 224.0);
        EXPECT_LE(std::stod((*it)[2].str()), 800.0);
    }
    EXPECT_EQ(words, 11);
}

// The pages take the show's most common picture shape: two portraits and a
// landscape give portrait pages 1024 wide.
TEST_F(LayoutTools, PagesTakeTheMostCommonShape) {
    TSlideshow doc;
    doc.AppendEntry((folder / "blue.png").string().c_str(), nullptr);
    doc.AppendEntry((folder / "red.png").string().c_str(), nullptr);
    doc.AppendEntry((folder / "blue.png").string().c_str(), nullptr);
    ExpectPageSizes(Export(doc, "shape.pdf"), 6, "1024 x 1365");
}

// The shape comes from the pictures' headers, as Play takes it: pictures that
// cannot be read count for none, though each gets a black image object.
TEST_F(LayoutTools, UnreadablePicturesDoNotShapeThePages) {
    shell::Make("cd " + Quoted(folder) + " && printf 'not a picture' >broken.jpg");
    TSlideshow doc;
    for (const char* name : {"broken.jpg", "broken.jpg", "red.png"}) {
        doc.AppendEntry((folder / name).string().c_str(), nullptr);
    }
    ExpectPageSizes(Export(doc, "unreadable.pdf"), 6, "1024 x 768");
}

}  // namespace
