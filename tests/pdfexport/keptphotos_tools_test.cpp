// Photos kept as they are: a JPEG that needs no turn, no scaling and no
// colour conversion goes into the PDF and the web page byte for byte (pdfimages
// -j gives the file back, qpdf finds the PDF sound, the page's <img> data is
// the file); every other picture is re-encoded; the estimate counts the kept
// ones at their own size.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "document/slideshow.h"
#include "pdfexport/estimate.h"
#include "pdfexport/export.h"
#include "pdfexport/jpegprep.h"
#include "quiethost.h"
#include "shell.h"
#include "../document/testfiles.h"

namespace {

namespace fs = std::filesystem;
using shell::Quoted;

struct Picture {
    const char* name;
    int32_t turn;
    bool kept;
};

// Baseline colour, progressive and grey photos keep; the same photo turned
// by hand, one its camera stored turned, a CMYK one and a PNG do not.
const Picture kShow[] = {
    {"baseline.jpg", 0, true},  {"progressive.jpg", 0, true}, {"grey.jpg", 0, true},
    {"baseline.jpg", 1, false}, {"camera6.jpg", 0, false},    {"cmyk.jpg", 0, false},
    {"screen.png", 0, false},
};

fs::path MakePictures() {
    const fs::path folder = testfiles::ScratchFolder();
    shell::Make("cd " + Quoted(folder) +
                " && convert -seed 2 -size 120x90 plasma:fractal -depth 8 photo.ppm"
                " && cjpeg -quality 93 photo.ppm >baseline.jpg"
                " && cjpeg -quality 80 -progressive photo.ppm >progressive.jpg"
                " && cjpeg -quality 88 -grayscale photo.ppm >grey.jpg"
                " && cp baseline.jpg camera6.jpg"
                " && exiftool -q -overwrite_original -n -Orientation=6 camera6.jpg"
                " && convert photo.ppm -colorspace CMYK -quality 90 cmyk.jpg"
                " && convert -size 64x48 xc:'#3c78d8' screen.png");
    return folder;
}

void FillShow(pictavia::TSlideshow& doc, const fs::path& folder, bool keepPhotos) {
    for (const Picture& picture : kShow) {
        doc.AppendEntry((folder / picture.name).string().c_str(), "");
        doc.SetTurn(doc.Count(), picture.turn);
    }
    doc.Settings.ShowPdfAfterCreation = false;
    doc.Settings.KeepPhotos = keepPhotos;
}

void ExportTo(const pictavia::TSlideshow& doc, const fs::path& out, int32_t maxSize = 0) {
    pdfexport::ExportOptions options;
    options.MaxSize = maxSize;
    QuietHost host;
    ASSERT_EQ(
        pdfexport::Export(pdfexport::KindOf(out.string(), false), doc, options, out.string(), host),
        pdfexport::ExportResult::Done);
}

// The images pdfimages -j writes of the file's pictures (the presentation's
// own, in slide order), as their bytes.
std::vector<std::string> ImagesOf(const fs::path& pdf) {
    const fs::path folder = pdf.parent_path() / (pdf.stem().string() + "-images");
    fs::create_directories(folder);
    shell::Make("pdfimages -j " + Quoted(pdf) + " " + Quoted(folder / "i"));
    std::vector<fs::path> files;
    for (const auto& entry : fs::directory_iterator(folder)) {
        files.push_back(entry.path());
    }
    std::sort(files.begin(), files.end());
    std::vector<std::string> images;
    for (const fs::path& file : files) {
        images.push_back(testfiles::ReadBytes(file));
    }
    return images;
}

TEST(KeptPhotos, KeptPhotosAreTheFilesBytesInThePdf) {
    const fs::path folder = MakePictures();
    pictavia::TSlideshow doc;
    FillShow(doc, folder, true);
    const fs::path pdf = folder / "kept.pdf";
    ExportTo(doc, pdf);
    EXPECT_EQ(shell::Run("qpdf --check " + Quoted(pdf) + " >/dev/null 2>&1").status, 0);
    const std::vector<std::string> images = ImagesOf(pdf);
    ASSERT_GE(images.size(), std::size(kShow));
    for (size_t i = 0; i < std::size(kShow); ++i) {
        const std::string source = testfiles::ReadBytes(folder / kShow[i].name);
        EXPECT_EQ(images[i] == source, kShow[i].kept)
            << kShow[i].name << " turned " << kShow[i].turn;
    }
    // Every page shows its picture as poppler draws it: the grey one in grey.
    const shell::Output list = shell::Run("pdfimages -list " + Quoted(pdf));
    EXPECT_NE(list.text.find("gray"), std::string::npos) << list.text;
}

// Off, or scaled to a size below the photo's, every picture is re-encoded.
TEST(KeptPhotos, NothingIsKeptWhenOffOrScaled) {
    const fs::path folder = MakePictures();
    for (const bool keep : {false, true}) {
        pictavia::TSlideshow doc;
        FillShow(doc, folder, keep);
        const fs::path pdf = folder / (keep ? "scaled.pdf" : "off.pdf");
        ExportTo(doc, pdf, keep ? 100 : 0);
        const std::vector<std::string> images = ImagesOf(pdf);
        for (size_t i = 0; i < std::size(kShow) && i < images.size(); ++i) {
            EXPECT_NE(images[i], testfiles::ReadBytes(folder / kShow[i].name)) << kShow[i].name;
        }
    }
}

// A kept photo cut short after it was opened fails its copy with a message
// that names the photo as a picture file (not as a temporary file).
TEST(KeptPhotos, AKeptPhotoThatFailsToReadIsNamedInTheMessage) {
    const fs::path folder = MakePictures();
    const std::string photo = (folder / "baseline.jpg").string();
    pdfexport::PreparedJpeg jpeg;
    ASSERT_TRUE(pdfexport::PrepareKeptPhoto(photo.c_str(), 0, 0, jpeg));
    fs::resize_file(photo, fs::file_size(photo) / 2);
    try {
        jpeg.CopyTo([](const char*, size_t) {});
        FAIL() << "the copy of a photo cut short succeeded";
    } catch (const pdfexport::ExportFailure& failure) {
        EXPECT_EQ(failure.Error().Problem, pdfexport::ExportProblem::PhotoUnreadable);
        EXPECT_EQ(failure.Error().Path, photo);
        const std::string text = pdfexport::ErrorText(failure.Error());
        EXPECT_EQ(text.rfind("Read error on the picture file " + photo, 0), 0u) << text;
    }
    EXPECT_TRUE(fs::exists(photo)) << "the user's photo is never removed";
}

// The web page's <img> data of a kept photo is the file's bytes, in Base64.
TEST(KeptPhotos, TheWebPageShowsTheFilesBytes) {
    const fs::path folder = MakePictures();
    pictavia::TSlideshow doc;
    FillShow(doc, folder, true);
    const fs::path page = folder / "kept.html";
    ExportTo(doc, page);
    EXPECT_EQ(shell::Run("xmllint --html --noout " + Quoted(page) + " 2>/dev/null").status, 0);
    const shell::Output data =
        shell::Run("grep -o 'data:image/jpeg;base64,[^\"]*' " + Quoted(page) + " | cut -d, -f2");
    std::vector<std::string> encoded;
    std::istringstream lines(data.text);
    for (std::string line; std::getline(lines, line);) {
        encoded.push_back(line);
    }
    ASSERT_EQ(encoded.size(), std::size(kShow));
    for (size_t i = 0; i < encoded.size(); ++i) {
        const shell::Output source = shell::Run("base64 -w0 " + Quoted(folder / kShow[i].name));
        EXPECT_EQ(encoded[i] == source.text, kShow[i].kept) << kShow[i].name;
    }
}

// The estimate of a kept photo is its file's size; the written file of kept
// photos agrees.
TEST(KeptPhotos, TheEstimateCountsKeptPhotosAtTheirOwnSize) {
    const fs::path folder = MakePictures();
    pictavia::TSlideshow doc;
    FillShow(doc, folder, true);
    const fs::path pdf = folder / "estimated.pdf";
    ExportTo(doc, pdf);
    const pdfexport::SizeEstimate kept = pdfexport::EstimateExport(doc);
    doc.Settings.KeepPhotos = false;
    const pdfexport::SizeEstimate reencoded = pdfexport::EstimateExport(doc);
    const pdfexport::PictureHeader header =
        pdfexport::ReadPictureHeader((folder / "baseline.jpg").string());
    EXPECT_TRUE(header.jpegAsIs);
    // A kept photo's share of the estimate follows its file byte for byte.
    pdfexport::EstimateChoice choice;
    choice.keepPhotos = true;
    pdfexport::PictureHeader larger = header;
    larger.fileBytes += 1000;
    EXPECT_EQ(pdfexport::EstimateExportBytes({larger}, choice) -
                  pdfexport::EstimateExportBytes({header}, choice),
              1000);
    EXPECT_NE(kept.full, reencoded.full);
    pictavia::TSlideshow keptOnly;
    for (const Picture& picture : kShow) {
        if (picture.kept) {
            keptOnly.AppendEntry((folder / picture.name).string().c_str(), "");
        }
    }
    keptOnly.Settings.KeepPhotos = true;
    keptOnly.Settings.ShowPdfAfterCreation = false;
    const fs::path keptPdf = folder / "keptonly.pdf";
    ExportTo(keptOnly, keptPdf);
    EXPECT_NEAR(double(pdfexport::EstimateExport(keptOnly).full) / double(fs::file_size(keptPdf)),
                1.0, 0.1);
}

}  // namespace
