// The export checked by tools that share no code with it: qpdf, pdftotext,
// xmllint, djpeg; the pictures are made by netpbm at test time.
#include <gtest/gtest.h>

#include <clocale>
#include <cstdio>
#include <locale>
#include <cstdlib>
#include <string>
#include <utility>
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
// Tested in a nested #if because a compiler without __has_feature could not parse the call, even
// behind a defined() in the same condition. Where the macro stays undefined, LeakCheckPause is an
// empty struct.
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

// Captures standard output only. Commands whose messages matter add 2>&1 themselves.
Output Shell(const std::string& command) {
    return shell::Run(command);
}

// Takes the stream out of the PDF still encoded, so the file is exactly the JPEG that was
// embedded, and lets djpeg turn it into a PPM. A failed step is recorded but does not stop here;
// the image then comes back with size 0, which the caller's size check catches. ParsePpm takes
// colour output only, so a JPEG stored as grey would fail the same way.
Image DecodeImageObject(const fs::path& pdf, int object, const fs::path& scratch) {
    const fs::path jpeg = scratch / ("object" + std::to_string(object) + ".jpg");
    const Output raw = Shell("qpdf --show-object=" + std::to_string(object) +
                             " --raw-stream-data " + Quoted(pdf) + " > " + Quoted(jpeg));
    EXPECT_EQ(raw.status, 0);
    const Output ppm = Shell("djpeg -pnm " + Quoted(jpeg));
    EXPECT_EQ(ppm.status, 0) << "djpeg decodes object " << object;
    return shell::ParsePpm(ppm.text);
}

// Compares channel by channel. The test colours use only 0 and 255, so a tolerance of 40 absorbs
// JPEG loss but not a swapped or lost channel.
void ExpectNear(Rgb actual, Rgb expected, const std::string& where) {
    const int tolerance = 40;  // JPEG at quality 90 on flat areas
    EXPECT_NEAR(actual.r, expected.r, tolerance) << where;
    EXPECT_NEAR(actual.g, expected.g, tolerance) << where;
    EXPECT_NEAR(actual.b, expected.b, tolerance) << where;
}

// Allocations made while it lives are not reported as leaks.
struct LeakCheckPause {
#if defined(PICTAVIA_WITH_LSAN)
    // Every disable needs its enable. Tying them to construction and destruction keeps the pair
    // complete even when an assertion leaves the test early.
    LeakCheckPause() {
        __lsan_disable();
    }
    ~LeakCheckPause() {
        __lsan_enable();
    }
#endif
};

// Stands in for the user interface: errors are kept as text so that ExportTo can require that
// there were none, and the request to open a viewer is ignored.
struct NullHost : pdfexport::ExportHost {
    std::vector<std::string> errors;
    void ShowError(const pdfexport::ExportError& error) override {
        errors.push_back(pdfexport::ErrorText(error));
    }
    void OpenInViewer(const std::string&) override {}
};

// Gives each test its own scratch folder with small source pictures, and helpers for the usual
// path: make a picture, export the show, then have outside tools examine the PDF.
class ExportTools : public ::testing::Test {
  protected:
    // redblue.ppm is 16 red columns, 1 green and 16 blue, so 33 x 16 pixels. If a command fails,
    // the fatal failure recorded here keeps the test body from running.
    void SetUp() override {
        folder = testfiles::ScratchFolder();
        const std::string f = folder.string();
        // Three colours, so no writer stores it as a two-colour (1-bit) picture.
        Make("cd '" + f +
             "' && ppmmake rgb:ff/00/00 16 16 > red.ppm && ppmmake rgb:00/00/ff 16 16 > blue.ppm"
             " && ppmmake rgb:00/ff/00 1 16 > green.ppm && pnmcat -lr red.ppm green.ppm blue.ppm > "
             "redblue.ppm");
    }
    // Runs the pipeline inside the scratch folder, so it can name the source pictures without a
    // path. The redirection applies to the last command alone, which therefore has to write the
    // picture to standard output. The exit status of a pipe is that of its last command too.
    fs::path Picture(const std::string& name, const std::string& pipeline) {
        Make("cd '" + folder.string() + "' && " + pipeline + " > '" + name + "'");
        return folder / name;
    }
    // Changes the caller's document by switching the viewer off. Being void, it can use a fatal
    // assertion, but that leaves only this helper and the test continues.
    void ExportTo(TSlideshow& doc, const fs::path& pdf) {
        doc.Settings.ShowPdfAfterCreation = false;
        NullHost host;
        ASSERT_EQ(pdfexport::Export(pdfexport::ExportKind::Pdf, doc, {}, pdf.string(), host),
                  pdfexport::ExportResult::Done);
        EXPECT_TRUE(host.errors.empty());
    }
    void ExpectQpdfAccepts(const fs::path& pdf) {
        // Warnings are written to standard error, so it is merged into the text searched below.
        const Output check = Shell("qpdf --check " + Quoted(pdf) + " 2>&1");
        EXPECT_EQ(check.status, 0) << check.text;
        EXPECT_EQ(check.text.find("WARNING"), std::string::npos) << check.text;
    }
    // The animation's SVG as qpdf unpacks it, checked by xmllint.
    std::string WellFormedSvg(const fs::path& pdf) const {
        // Named after the PDF, so two PDFs of the same name in one test would overwrite each
        // other's SVG. Object 16 holds the animation.
        const fs::path svg = folder / (pdf.stem().string() + ".svg");
        EXPECT_EQ(Shell("qpdf --show-object=16 --filtered-stream-data " + Quoted(pdf) + " > " +
                        Quoted(svg))
                      .status,
                  0);
        // --nonet keeps xmllint from fetching the DTD that the header names, and --noout leaves
        // only its messages in the output.
        const Output lint = Shell("xmllint --nonet --noout " + Quoted(svg) + " 2>&1");
        EXPECT_EQ(lint.status, 0) << lint.text;
        return testfiles::ReadBytes(svg);
    }
    fs::path folder;
};

// Mixes a PNG, a file that does not exist and a GIF with a non-ASCII name and a two-line caption.
// The missing picture must neither fail the export nor report an error.
TEST_F(ExportTools, StructureTextAndAnimationPassIndependentChecks) {
    TSlideshow doc;
    doc.Settings.Bleeding = false;
    doc.Settings.FadeDuration = 1500;
    doc.AppendEntry(Picture("rgb.png", "pnmtopng redblue.ppm").string().c_str(),
                    "Fish & Chips <b>");
    doc.AppendEntry((folder / "gone.jpg").string().c_str(), nullptr);
    doc.AppendEntry(Picture("caf\xC3\xA9.gif", "ppmtogif redblue.ppm").string().c_str(),
                    "caf\xC3\xA9\r\nsecond line");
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

    // The stream unpacked by qpdf has to equal, byte for byte, the text built again from the same
    // document, so doc must not change after the export.
    EXPECT_EQ(WellFormedSvg(pdf), pdfexport::JoinSvgLines(pdfexport::BuildSvgLines(doc)));
}

// U+FFFE and U+FFFF, which XML refuses even as references, and their
// neighbours: the animation stays well-formed, the pages sound.
TEST_F(ExportTools, CaptionsWithCharactersXmlForbidsStayWellFormed) {
    TSlideshow doc;
    const std::string picture = Picture("rgb.png", "pnmtopng redblue.ppm").string();
    for (const char* caption :
         {"a\xEF\xBF\xBF b", "\xEF\xBF\xBE\xEF\xBF\xBD\xF0\x9F\x8E\x89", "\x01&\xEF\xBF\xBF<"}) {
        doc.AppendEntry(picture.c_str(), caption);
    }
    const fs::path pdf = folder / "forbidden.pdf";
    ExportTo(doc, pdf);
    ExpectQpdfAccepts(pdf);
    // The line end after the caption shows that nothing else was added to it. The other two
    // captions are covered by the well-formedness check inside WellFormedSvg.
    EXPECT_NE(WellFormedSvg(pdf).find("a&#65533; b\r\n"), std::string::npos);
}

// Sends each source format through the export and looks at one pixel in the middle of each half.
// At width 33 those are columns 8 and 24, on either side of the green column at 16; at width 31
// they are 7 and 23, with green at 14.
TEST_F(ExportTools, EveryImageObjectDecodesToItsPicture) {
    struct Case {
        const char* name;
        const char* pipeline;
        int width, height;
        Rgb left, right;  // colours at the middle of each half
    };
    // An entry without a pipeline is never created on disk; it stands for a missing picture, which
    // is exported as a black one of 320 x 200. The width of 31 gives rows of 4-bit pixels that end
    // in the middle of a byte.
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
        // One colour index 0 whose palette entry is blue.
        {"blue1.bmp", "ppmtobmp -bpp 1 blue.ppm", 16, 16, {0, 0, 255}, {0, 0, 255}},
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
    // Image objects are numbered from 20 in the order of the entries, so both loops have to walk
    // the cases in the same order.
    int object = 20;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const Image image = DecodeImageObject(pdf, object++, folder);
        ASSERT_EQ(image.width, c.width);
        ASSERT_EQ(image.height, c.height);
        // At does no range check, so a short pixel string has to stop the test before the two
        // probes.
        ASSERT_EQ(image.pixels.size(), size_t(3 * c.width * c.height));
        ExpectNear(image.At(c.width / 4, c.height / 2), c.left, "left half");
        ExpectNear(image.At(3 * c.width / 4, c.height / 2), c.right, "right half");
    }
}

// 1-bit pictures in every format that has them, compared by ImageMagick with
// the originals: red and blue stay red and blue, a white-first palette and a
// min-is-white fax TIFF are not negatives.
TEST_F(ExportTools, OneBitPicturesKeepTheirPaletteColours) {
    // Unlike redblue.ppm these have just two colours, which lets the writers choose one bit per
    // pixel.
    Make("cd '" + folder.string() +
         "' && pnmcat -lr red.ppm blue.ppm > rb.ppm && pbmmake -white 16 16 > w.pbm"
         " && pbmmake -black 16 16 > b.pbm && pnmcat -lr w.pbm b.pbm > wb.pbm");
    // In the last pipeline, offset 54 is the end of the 14-byte file header and the 40-byte info
    // header of a BMP, where the palette starts. The eight bytes written there are two entries,
    // white then black, and conv=notrunc keeps the pixels behind them. The pixel bits stay as they
    // were, so the picture is inverted, but it is compared with this same file.
    const std::pair<const char*, const char*> pictures[] = {
        {"rb1.bmp", "ppmtobmp -bpp 1 rb.ppm"},
        {"rb1.gif", "ppmtogif rb.ppm"},
        {"rb1.png", "pnmtopng rb.ppm"},
        {"rb1.tif", "pnmtotiff -indexbits=1 rb.ppm"},
        {"g4.tif", "convert wb.pbm -compress Group4 tif:-"},
        // ppmtobmp lists black first; the palette swapped gives white first.
        {"whitefirst.bmp",
         "ppmtobmp -bpp 1 wb.pbm > wf.bmp && printf '\\377\\377\\377\\0\\0\\0\\0\\0' | "
         "dd of=wf.bmp bs=1 seek=54 conv=notrunc && cat wf.bmp"},
    };
    TSlideshow doc;
    for (const auto& [name, pipeline] : pictures) {
        doc.AppendEntry(Picture(name, pipeline).string().c_str(), name);
    }
    // Makes sure that the tools really produced a 1-bit PNG and, below, a min-is-white TIFF.
    // Otherwise the test could pass without touching the cases it is for.
    ASSERT_EQ(Shell("identify -format '%[bit-depth]' '" + (folder / "rb1.png").string() + "'").text,
              "1");
    ASSERT_NE(Shell("tiffinfo '" + (folder / "g4.tif").string() + "'").text.find("min-is-white"),
              std::string::npos);
    const fs::path pdf = folder / "onebit.pdf";
    ExportTo(doc, pdf);
    ExpectQpdfAccepts(pdf);
    int object = 20;
    for (const auto& [name, pipeline] : pictures) {
        const fs::path jpeg = folder / (std::string(name) + ".jpg");
        ASSERT_EQ(Shell("qpdf --show-object=" + std::to_string(object++) + " --raw-stream-data " +
                        Quoted(pdf) + " > " + Quoted(jpeg))
                      .status,
                  0);
        // Normalised root-mean-square difference: JPEG edges give about 0.05, a negative or lost
        // colours 0.5 and more.
        const Output rmse = Shell("compare -metric RMSE " + Quoted(folder / name) + " " +
                                  Quoted(jpeg) + " null: 2>&1");
        // compare prints the absolute difference and then the normalised one in brackets, as in
        // 3276.75 (0.05); stod reads from behind the bracket and stops at the closing one. The
        // exit status is not checked, because compare also returns non-zero for pictures that
        // merely differ.
        const size_t open = rmse.text.find('(');
        ASSERT_NE(open, std::string::npos) << name << ": " << rmse.text;
        EXPECT_LT(std::stod(rmse.text.substr(open + 1)), 0.15) << name << ": " << rmse.text;
    }
}

// A reader that looks names up by binary search (qpdf's name-tree helper, through
// pikepdf) finds every picture of a show with more than nine pictures.
TEST_F(ExportTools, EveryImageNameResolvesInTheNameTree) {
    // Twelve pictures are needed because names sort as text: image10.jpg to image12.jpg come
    // between image1.jpg and image2.jpg. A tree written in show order would pass up to nine
    // pictures and then lose names in a binary search.
    TSlideshow doc;
    for (int i = 0; i < 12; ++i) {
        doc.AppendEntry((folder / "gone.jpg").string().c_str(), nullptr);
    }
    const fs::path pdf = folder / "twelve.pdf";
    ExportTo(doc, pdf);
    // The script is passed to the shell in double quotes, so it may contain only single quotes and
    // no dollar signs or backticks.
    const std::string script =
        "import pikepdf, sys\n"
        "pdf = pikepdf.open(sys.argv[1])\n"
        "show = pikepdf.NameTree(pdf.Root.Names.AlternatePresentations)['MySVGFile.svg']\n"
        "tree = pikepdf.NameTree(show.Resources)\n"
        "for n in range(1, 13):\n"
        "    key = 'image%d.jpg' % n\n"
        "    print(key, tree[key].objgen[0] if key in tree else 'missing')\n";
    const Output found = Shell("/usr/bin/python3 -c \"" + script + "\" " + Quoted(pdf) + " 2>&1");
    ASSERT_EQ(found.status, 0) << found.text;
    std::string expected;
    for (int n = 1; n <= 12; ++n) {
        // Image objects start at 20, so picture n is object n + 19, and image12.jpg is object 31.
        expected += "image" + std::to_string(n) + ".jpg " + std::to_string(n + 19) + "\n";
    }
    EXPECT_EQ(found.text, expected);
}

// xmllint accepts the animation whatever bytes a caption holds.
TEST_F(ExportTools, CaptionOfEveryByteGivesWellFormedSvg) {
    // Zero is left out because it would end the C string. In rising order no lead byte is followed
    // by a continuation byte, so 128 to 255 are all broken UTF-8, while 1 to 31 bring in the
    // control characters.
    std::string caption;
    for (int byte = 1; byte <= 255; ++byte) {
        caption += char(byte);
    }
    TSlideshow doc;
    doc.AppendEntry((folder / "gone.jpg").string().c_str(), caption.c_str());
    const fs::path pdf = folder / "bytes.pdf";
    ExportTo(doc, pdf);
    const fs::path svg = folder / "bytes.svg";
    ASSERT_EQ(
        Shell("qpdf --show-object=16 --filtered-stream-data " + Quoted(pdf) + " > " + Quoted(svg))
            .status,
        0);
    const Output lint = Shell("xmllint --nonet --noout " + Quoted(svg) + " 2>&1");
    EXPECT_EQ(lint.status, 0) << lint.text;
    // xmllint can print a warning and still return 0, so the output has to be empty as well.
    EXPECT_EQ(lint.text, "");
}

TEST_F(ExportTools, FreeEntriesForMissingImageObjectsPassQpdf) {
    // Points temporary files at a folder that does not exist, so none can be created. The export
    // still has to finish without an error, leaving out the image objects that needed them.
    testfiles::ScopedTempFolder noTemp(folder / "no such folder");
    TSlideshow doc;
    doc.AppendEntry(Picture("a.png", "pnmtopng red.ppm").string().c_str(), "a");
    doc.AppendEntry(Picture("b.png", "pnmtopng blue.ppm").string().c_str(), "b");
    const fs::path pdf = folder / "free.pdf";
    ExportTo(doc, pdf);
    ExpectQpdfAccepts(pdf);
    // Looks at the part before the appended pages, where object 20, the first picture, must be
    // marked free rather than in use.
    EXPECT_EQ(pdfparse::XrefEntries(pdfparse::OriginalPart(testfiles::ReadBytes(pdf)))[20].kind,
              'f');
}

// A real decimal-comma locale, made with localedef: neither the C library's
// nor the C++ library's number formatting may leak into the file.
TEST_F(ExportTools, DecimalCommaLocaleKeepsPointsInTheFile) {
    // The locale is built in the scratch folder and found through LOCPATH, so the test does not
    // depend on what is installed. LOCPATH has to be set before the first setlocale call that
    // needs it.
    const fs::path locales = folder / "locales";
    fs::create_directory(locales);
    Make("localedef -i de_DE -f UTF-8 " + Quoted(locales / "de_DE.UTF-8"));
    testfiles::ScopedEnv path("LOCPATH", locales.string());
    [[maybe_unused]] LeakCheckPause
        pause;  // glibc keeps its LOCPATH list for the rest of the process
    ASSERT_NE(std::setlocale(LC_ALL, "de_DE.UTF-8"), nullptr);
    // Shows that the comma is really in force; without it the checks at the end would prove
    // nothing.
    ASSERT_STREQ(std::localeconv()->decimal_point, ",");
    const std::locale previous = std::locale::global(std::locale("de_DE.UTF-8"));

    TSlideshow doc;
    doc.Settings.FadeDuration = 1500;
    doc.Settings.StopTime = 2250;
    doc.AppendEntry((folder / "gone.jpg").string().c_str(), "x");
    doc.AppendEntry((folder / "gone.jpg").string().c_str(), "y");
    const fs::path pdf = folder / "comma.pdf";
    ExportTo(doc, pdf);
    // Both locales are put back right after the export, before the assertions that could leave the
    // test early, so later tests do not run with a decimal comma.
    std::locale::global(previous);
    std::setlocale(LC_ALL, "C");

    const fs::path svg = folder / "comma.svg";
    ASSERT_EQ(
        Shell("qpdf --show-object=16 --filtered-stream-data " + Quoted(pdf) + " > " + Quoted(svg))
            .status,
        0);
    const std::string text = testfiles::ReadBytes(svg);
    // The second picture begins after two fades and a stop, 2 * 1.5 + 2.25 = 5.25 s, which is also
    // how long each picture is visible. Both settings give fractions, so every time checked here
    // needs a decimal point.
    EXPECT_NE(text.find("begin=\"5.25s\" dur=\"1.5s\""), std::string::npos) << text;
    EXPECT_NE(text.find("dur=\"5.25s\""), std::string::npos);
    // Holds only while neither the captions nor the fixed SVG text contain a comma; the captions
    // are x and y for that reason.
    EXPECT_EQ(text.find(','), std::string::npos) << "no decimal comma anywhere";
    ExpectQpdfAccepts(pdf);
}

}  // namespace
