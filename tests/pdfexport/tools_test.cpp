// The export checked by tools that share no code with it: qpdf, pdftotext,
// xmllint, djpeg; the pictures are made by netpbm at test time.
#include <gtest/gtest.h>

#include <clocale>
#include <cstdio>
#include <locale>
#include <cstdlib>
#include <string>
#include <vector>

#include "document/slideshow.h"
#include "pdfexport/export.h"
#include "pdfexport/svg.h"
#include "pdfparse.h"
#include "shell.h"
#include "../document/testfiles.h"

#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#include <sanitizer/lsan_interface.h>
#define PICTAVIA_WITH_LSAN 1
#endif
#endif

namespace {

using pictavia::TSlideshow;
namespace fs = std::filesystem;

using shell::Image;
using shell::Make;
using shell::Output;
using shell::Quoted;
using shell::Rgb;

Output Shell(const std::string& command) {
    return shell::Run(command);
}

Image DecodeImageObject(const fs::path& pdf, int object, const fs::path& scratch) {
    const fs::path jpeg = scratch / ("object" + std::to_string(object) + ".jpg");
    const Output raw = Shell("qpdf --show-object=" + std::to_string(object) +
                             " --raw-stream-data " + Quoted(pdf) + " > " + Quoted(jpeg));
    EXPECT_EQ(raw.status, 0);
    const Output ppm = Shell("djpeg -pnm " + Quoted(jpeg));
    EXPECT_EQ(ppm.status, 0) << "djpeg decodes object " << object;
    return shell::ParsePpm(ppm.text);
}

void ExpectNear(Rgb actual, Rgb expected, const std::string& where) {
    const int tolerance = 40;  // JPEG at quality 90 on flat areas
    EXPECT_NEAR(actual.r, expected.r, tolerance) << where;
    EXPECT_NEAR(actual.g, expected.g, tolerance) << where;
    EXPECT_NEAR(actual.b, expected.b, tolerance) << where;
}

// Allocations made while it lives are not reported as leaks.
struct LeakCheckPause {
#if defined(PICTAVIA_WITH_LSAN)
    LeakCheckPause() {
        __lsan_disable();
    }
    ~LeakCheckPause() {
        __lsan_enable();
    }
#endif
};

struct NullHost : pdfexport::ExportHost {
    std::vector<std::string> errors;
    void ShowError(const std::string& message) override { errors.push_back(message); }
    void OpenInViewer(const std::string&) override {}
};

class ExportTools : public ::testing::Test {
  protected:
    void SetUp() override {
        folder = testfiles::ScratchFolder();
        const std::string f = folder.string();
        // Three colours, so no writer stores it as a two-colour (1-bit) picture.
        Make("cd '" + f +
             "' && ppmmake rgb:ff/00/00 16 16 > red.ppm && ppmmake rgb:00/00/ff 16 16 > blue.ppm"
             " && ppmmake rgb:00/ff/00 1 16 > green.ppm && pnmcat -lr red.ppm green.ppm blue.ppm > "
             "redblue.ppm");
    }
    fs::path Picture(const std::string& name, const std::string& pipeline) {
        Make("cd '" + folder.string() + "' && " + pipeline + " > '" + name + "'");
        return folder / name;
    }
    void ExportTo(TSlideshow& doc, const fs::path& pdf) {
        doc.Settings.ShowPdfAfterCreation = false;
        NullHost host;
        ASSERT_EQ(pdfexport::ExportSlideshow(doc, pdf.string(), host),
                  pdfexport::ExportResult::Done);
        EXPECT_TRUE(host.errors.empty());
    }
    void ExpectQpdfAccepts(const fs::path& pdf) {
        const Output check = Shell("qpdf --check " + Quoted(pdf) + " 2>&1");
        EXPECT_EQ(check.status, 0) << check.text;
        EXPECT_EQ(check.text.find("WARNING"), std::string::npos) << check.text;
    }
    fs::path folder;
};

TEST_F(ExportTools, StructureTextAndAnimationPassIndependentChecks) {
    TSlideshow doc;
    doc.Settings.Bleeding = false;
    doc.Settings.FadeDuration = 1500;
    doc.AppendEntry(Picture("rgb.png", "pnmtopng redblue.ppm").string().c_str(),
                    "Fish & Chips <b>");
    doc.AppendEntry((folder / "gone.jpg").string().c_str(), nullptr);
    doc.AppendEntry(Picture("caf\xE9.gif", "ppmtogif redblue.ppm").string().c_str(),
                    "caf\xE9\r\nsecond line");
    const fs::path pdf = folder / "show.pdf";
    ExportTo(doc, pdf);
    ExpectQpdfAccepts(pdf);
    // The presentation file before the appended pages is a whole PDF of its own.
    const fs::path original = folder / "original.pdf";
    testfiles::WriteBytes(original, pdfparse::OriginalPart(testfiles::ReadBytes(pdf)));
    ExpectQpdfAccepts(original);

    const Output text = Shell("pdftotext " + Quoted(original) + " -");
    EXPECT_EQ(text.status, 0);
    EXPECT_NE(text.text.find(
                  "This SlideShow needs Adobe Acrobat Reader 5.x or above.\n"
                  "Download the free Adobe SVG Viewer 3.0 and/or Adobe Reader 5.x or 6.0 under\n"
                  "https://www.adobe.com to view the slideshow!"),
              std::string::npos)
        << text.text;

    const fs::path svg = folder / "show.svg";
    ASSERT_EQ(
        Shell("qpdf --show-object=16 --filtered-stream-data " + Quoted(pdf) + " > " + Quoted(svg))
            .status,
        0);
    EXPECT_EQ(testfiles::ReadBytes(svg), pdfexport::JoinSvgLines(pdfexport::BuildSvgLines(doc)));
    const Output lint = Shell("xmllint --nonet --noout " + Quoted(svg) + " 2>&1");
    EXPECT_EQ(lint.status, 0) << lint.text;
}

TEST_F(ExportTools, EveryImageObjectDecodesToItsPicture) {
    struct Case {
        const char* name;
        const char* pipeline;
        int width, height;
        Rgb left, right;  // colours at the middle of each half
    };
    const Case cases[] = {
        {"rgb24.png", "pnmtopng redblue.ppm", 33, 16, {255, 0, 0}, {0, 0, 255}},
        {"rgb24.jpg", "cjpeg -quality 95 redblue.ppm", 33, 16, {255, 0, 0}, {0, 0, 255}},
        {"pal8.bmp", "ppmtobmp -bpp 8 redblue.ppm", 33, 16, {255, 0, 0}, {0, 0, 255}},
        {"pal8.gif", "ppmtogif redblue.ppm", 33, 16, {255, 0, 0}, {0, 0, 255}},
        {"pal4.bmp", "ppmtobmp -bpp 4 redblue.ppm", 33, 16, {255, 0, 0}, {0, 0, 255}},
        {"pal4odd.bmp",
         "pnmcut -left 2 redblue.ppm | ppmtobmp -bpp 4",
         31,
         16,
         {255, 0, 0},
         {0, 0, 255}},
        // One colour index 0 whose palette entry is blue: still black.
        {"blue1.bmp", "ppmtobmp -bpp 1 blue.ppm", 16, 16, {0, 0, 0}, {0, 0, 0}},
        {"bw1.bmp",
         "pbmmake -white 16 16 > w.pbm && pbmmake -black 16 16 > b.pbm && pnmcat -lr w.pbm b.pbm "
         "| ppmtobmp -bpp 1",
         32,
         16,
         {255, 255, 255},
         {0, 0, 0}},
        {"gone.tif", nullptr, 320, 200, {0, 0, 0}, {0, 0, 0}},
    };
    TSlideshow doc;
    for (const auto& c : cases) {
        const fs::path path = c.pipeline != nullptr ? Picture(c.name, c.pipeline) : folder / c.name;
        doc.AppendEntry(path.string().c_str(), c.name);
    }
    const fs::path pdf = folder / "pictures.pdf";
    ExportTo(doc, pdf);
    ExpectQpdfAccepts(pdf);
    int object = 20;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const Image image = DecodeImageObject(pdf, object++, folder);
        ASSERT_EQ(image.width, c.width);
        ASSERT_EQ(image.height, c.height);
        ASSERT_EQ(image.pixels.size(), size_t(3 * c.width * c.height));
        ExpectNear(image.At(c.width / 4, c.height / 2), c.left, "left half");
        ExpectNear(image.At(3 * c.width / 4, c.height / 2), c.right, "right half");
    }
}

TEST_F(ExportTools, FreeEntriesForMissingImageObjectsPassQpdf) {
    testfiles::ScopedTempFolder noTemp(folder / "no such folder");
    TSlideshow doc;
    doc.AppendEntry(Picture("a.png", "pnmtopng red.ppm").string().c_str(), "a");
    doc.AppendEntry(Picture("b.png", "pnmtopng blue.ppm").string().c_str(), "b");
    const fs::path pdf = folder / "free.pdf";
    ExportTo(doc, pdf);
    ExpectQpdfAccepts(pdf);
    EXPECT_EQ(pdfparse::XrefEntries(pdfparse::OriginalPart(testfiles::ReadBytes(pdf)))[20].kind,
              'f');
}

// A real decimal-comma locale, made with localedef: neither the C library's
// nor the C++ library's number formatting may leak into the file.
TEST_F(ExportTools, DecimalCommaLocaleKeepsPointsInTheFile) {
    const fs::path locales = folder / "locales";
    fs::create_directory(locales);
    Make("localedef -i de_DE -f UTF-8 " + Quoted(locales / "de_DE.UTF-8"));
    testfiles::ScopedEnv path("LOCPATH", locales.string());
    [[maybe_unused]] LeakCheckPause
        pause;  // glibc keeps its LOCPATH list for the rest of the process
    ASSERT_NE(std::setlocale(LC_ALL, "de_DE.UTF-8"), nullptr);
    ASSERT_STREQ(std::localeconv()->decimal_point, ",");
    const std::locale previous = std::locale::global(std::locale("de_DE.UTF-8"));

    TSlideshow doc;
    doc.Settings.FadeDuration = 1500;
    doc.Settings.StopTime = 2250;
    doc.AppendEntry((folder / "gone.jpg").string().c_str(), "x");
    doc.AppendEntry((folder / "gone.jpg").string().c_str(), "y");
    const fs::path pdf = folder / "comma.pdf";
    ExportTo(doc, pdf);
    std::locale::global(previous);
    std::setlocale(LC_ALL, "C");

    const fs::path svg = folder / "comma.svg";
    ASSERT_EQ(
        Shell("qpdf --show-object=16 --filtered-stream-data " + Quoted(pdf) + " > " + Quoted(svg))
            .status,
        0);
    const std::string text = testfiles::ReadBytes(svg);
    EXPECT_NE(text.find("begin=\"5.25s\" dur=\"1.5s\""), std::string::npos) << text;
    EXPECT_NE(text.find("dur=\"5.25s\""), std::string::npos);
    EXPECT_EQ(text.find(','), std::string::npos) << "no decimal comma anywhere";
    ExpectQpdfAccepts(pdf);
}

}  // namespace
