#include "pdfexport/estimate.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "document/slideshow.h"
#include "pdfexport/export.h"
#include "quiethost.h"
#include "shell.h"
#include "../document/testfiles.h"

namespace {

using pdfexport::PictureHeader;
using pdfexport::ReadPictureHeader;
using shell::Quoted;
namespace fs = std::filesystem;

// Each format the header reader knows, written by ImageMagick at 37 x 23; the
// JPEG carries a large Exif block before its frame header.
TEST(EstimateTools, ReadsTheSizeFromEachFormatsHeader) {
    const fs::path folder = testfiles::ScratchFolder();
    const std::string make = "cd " + Quoted(folder) + " && convert -size 37x23 xc:orange ";
    const char* names[] = {"a.png", "a.gif", "a.bmp", "a.tif", "a.pcx", "a.tga", "a.jpg"};
    for (const char* name : names) {
        shell::Make(make + name);
    }
    shell::Make("cd " + Quoted(folder) +
                " && exiftool -q -overwrite_original -ImageDescription=$(head -c 30000 /dev/zero "
                "| tr '\\0' x) a.jpg");
    for (const char* name : names) {
        const PictureHeader header = ReadPictureHeader((folder / name).string());
        EXPECT_TRUE(header.known) << name;
        EXPECT_EQ(header.width, 37) << name;
        EXPECT_EQ(header.height, 23) << name;
        EXPECT_EQ(header.fileBytes, int64_t(fs::file_size(folder / name))) << name;
    }
    EXPECT_TRUE(ReadPictureHeader((folder / "a.jpg").string()).jpeg);
}

// A JPEG cut inside its Exif block, text, an empty file and a missing one are
// not known (the export shows them as the placeholder).
TEST(EstimateTools, UnknownWhenTheHeaderIsMissingOrCut) {
    const fs::path folder = testfiles::ScratchFolder();
    shell::Make("cd " + Quoted(folder) +
                " && convert -size 37x23 xc:orange a.jpg"
                " && exiftool -q -overwrite_original -ImageDescription=$(head -c 30000 /dev/zero "
                "| tr '\\0' x) a.jpg && head -c 20000 a.jpg >cut.jpg"
                " && echo 'not a picture' >text.txt && : >empty.png");
    for (const char* name : {"cut.jpg", "text.txt", "empty.png", "missing.png"}) {
        EXPECT_FALSE(ReadPictureHeader((folder / name).string()).known) << name;
    }
}

// An uncompressed colour BMP has rows looked at: a flat one costs least, a
// noisy one more; one cut after its header, or stored with a palette, keeps
// the size from its header and is not looked at.
TEST(EstimateTools, AnUncompressedBmpHasItsRowsLookedAt) {
    const fs::path folder = testfiles::ScratchFolder();
    shell::Make("cd " + Quoted(folder) +
                " && convert -size 300x200 xc:'#3c78d8' -type TrueColor flat.bmp"
                " && convert -seed 4 -size 300x200 xc:gray +noise Random -type TrueColor noise.bmp"
                " && head -c 200 noise.bmp >cut.bmp && convert flat.bmp -type Palette palette.bmp");
    const PictureHeader flat = ReadPictureHeader((folder / "flat.bmp").string());
    const PictureHeader noise = ReadPictureHeader((folder / "noise.bmp").string());
    EXPECT_GT(flat.sampledBytesPerPixel, 0);
    EXPECT_LT(flat.sampledBytesPerPixel, 0.05);
    EXPECT_GT(noise.sampledBytesPerPixel, 0.25);
    for (const char* name : {"cut.bmp", "palette.bmp"}) {
        const PictureHeader header = ReadPictureHeader((folder / name).string());
        EXPECT_TRUE(header.known) << name;
        EXPECT_EQ(header.width, 300) << name;
        EXPECT_EQ(header.sampledBytesPerPixel, 0) << name;
    }
}

// The estimate of a show: the file's own overhead, more for each picture,
// less at 1920 pixels for a large one and the same for a small one.
TEST(EstimateTools, LargePicturesCostLessAtTheMailSize) {
    PictureHeader photo{true, true, 4000, 3000, 4'000'000};
    PictureHeader small{true, true, 800, 600, 100'000};
    const pdfexport::SizeEstimate none = pdfexport::EstimateExport(std::vector<PictureHeader>{});
    EXPECT_EQ(none.full, none.limited);
    const pdfexport::SizeEstimate one = pdfexport::EstimateExport({photo});
    EXPECT_GT(one.full, 3'000'000);
    EXPECT_LT(one.limited, one.full / 3);
    const pdfexport::SizeEstimate tiny = pdfexport::EstimateExport({small});
    EXPECT_EQ(tiny.full, tiny.limited);
    EXPECT_GT(tiny.full, none.full);
}

// ImageMagick's drawing of count lines of text, one below the other.
std::string TextLines(int count) {
    std::string lines;
    for (int i = 0; i < count; ++i) {
        lines += "text 120," + std::to_string(130 + i * 24) + " 'File Edit View lorem ipsum " +
                 std::to_string(i) + "' ";
    }
    return lines;
}

// Every choice the editor offers, against the file the export writes for it:
// the picture sizes, the PDF without its pages and the web page, on shows of
// photos, a scanned page and screenshots: compressed, and stored as BMP (its
// size says nothing of its content), mostly flat and with lines of text.
TEST(EstimateTools, EachChoiceIsWithinAQuarterOfTheWrittenFile) {
    const fs::path folder = testfiles::ScratchFolder();
    shell::Make("cd " + Quoted(folder) +
                " && convert -seed 1 -size 300x225 plasma:fractal -resize '1800x1350!'"
                " -attenuate 0.3 +noise Gaussian -quality 88 photo.jpg"
                " && convert -seed 3 -size 1200x1700 xc:white -fill black -pointsize 28"
                " -draw \"text 100,200 'Lorem ipsum dolor sit amet'\" -attenuate 0.1"
                " +noise Gaussian -colorspace Gray -depth 8 -compress none scan.tif"
                " && convert -size 1920x1080 xc:'#2b2b2b' -fill '#3c78d8'"
                " -draw 'rectangle 0,0 1920,60' -fill white -draw 'rectangle 200,200 1400,900'"
                " screen.png && convert screen.png -type TrueColor flat.bmp"
                " && convert -size 1920x1080 xc:'#f0f0f0' -fill white"
                " -draw 'rectangle 100,100 1300,900' -fill black -pointsize 16 -draw \"" +
                TextLines(30) + "\" -type TrueColor text.bmp");
    const struct {
        const char* name;
        pdfexport::EstimateChoice choice;
    } choices[] = {
        {"full size with pages", {0, true, false}},
        {"full size without pages", {0, false, false}},
        {"at most 1280 pixels with pages", {1280, true, false}},
        {"web page at most 1280 pixels", {1280, true, true}},
    };
    for (const char* picture : {"photo.jpg", "scan.tif", "screen.png", "flat.bmp", "text.bmp"}) {
        const std::string path = (folder / picture).string();
        pictavia::TSlideshow doc;
        doc.AppendEntry(path.c_str(), "A caption");
        doc.Settings.ShowPdfAfterCreation = false;
        const std::vector<PictureHeader> headers{ReadPictureHeader(path)};
        for (const auto& c : choices) {
            const fs::path out = folder / (c.choice.webPage ? "show.html" : "show.pdf");
            pdfexport::ExportOptions options;
            options.Pages = c.choice.pages;
            options.MaxSize = c.choice.maxSide;
            QuietHost host;
            ASSERT_EQ(pdfexport::Export(pdfexport::KindOf(out.string(), false), doc, options,
                                        out.string(), host),
                      pdfexport::ExportResult::Done);
            const double real = double(fs::file_size(out));
            const double estimate = double(pdfexport::EstimateExportBytes(headers, c.choice));
            EXPECT_NEAR(estimate / real, 1.0, 0.25)
                << picture << ", " << c.name << ": " << estimate << " for " << real;
        }
    }
}

TEST(EstimateTools, SizesInWords) {
    EXPECT_EQ(pdfexport::SizeInWords(53'800'000), "54 MB");
    EXPECT_EQ(pdfexport::SizeInWords(7'800'000), "7.8 MB");
    EXPECT_EQ(pdfexport::SizeInWords(812'345), "812 KB");
    EXPECT_EQ(pdfexport::SizeInWords(10), "1 KB");
}

}  // namespace
