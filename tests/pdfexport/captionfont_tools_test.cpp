// Captions beyond WinAnsi on the pages, in embedded font subsets, checked with
// poppler (pdftotext, pdffonts, pdftoppm) and qpdf.
#include <gtest/gtest.h>

#include <cstdlib>
#include <regex>
#include <string>
#include <vector>

#include "../document/testfiles.h"
#include "document/slideshow.h"
#include "pdfexport/export.h"
#include "pdfexport/output.h"
#include "pdfexport/pages.h"
#include "quiethost.h"
#include "shell.h"

namespace {

using pictavia::TSlideshow;
using shell::Quoted;
namespace fs = std::filesystem;

// The number after the last occurrence of key in text.
int64_t NumberAfterLast(const std::string& text, const std::string& key) {
    const size_t at = text.rfind(key);
    return at == std::string::npos ? -1 : std::atoll(text.c_str() + at + key.size());
}

class CaptionFontTools : public ::testing::Test {
  protected:
    void SetUp() override {
        folder = testfiles::ScratchFolder();
        shell::Make("cd " + Quoted(folder) + " && convert -size 400x300 xc:red PNG24:red.png");
    }

    // The show of one red picture per caption, its pages drawn from the UTF-8
    // captions (the document itself keeps Windows-1252 text): the
    // presentation as the export writes it, then the pages appended to it.
    fs::path ExportPages(const std::vector<std::string>& captions, const std::string& name,
                         bool* fontsMissing = nullptr) {
        TSlideshow doc;
        doc.Settings.ShowPdfAfterCreation = false;
        doc.Settings.FontSize = 48;
        doc.Settings.TextPosX = 5;
        doc.Settings.TextPosY = 50;
        for (size_t i = 0; i < captions.size(); ++i) {
            doc.AppendEntry((folder / "red.png").string().c_str(), nullptr);
        }
        QuietHost host;
        const fs::path base = folder / ("base-" + name);
        pdfexport::ExportOptions options;
        options.Pages = false;
        EXPECT_EQ(pdfexport::Export(pdfexport::ExportKind::Pdf, doc, options, base.string(), host),
                  pdfexport::ExportResult::Done);
        const std::string bytes = testfiles::ReadBytes(base);
        const pdfexport::PreviousTable previous{NumberAfterLast(bytes, "startxref"),
                                                int32_t(NumberAfterLast(bytes, "/Size"))};
        const fs::path pdf = folder / name;
        pdfexport::CountedOutput out;
        EXPECT_TRUE(out.Create(pdf.string()));
        out.Write(bytes);
        const std::vector<pdfexport::PictureImage> images(captions.size(), {400, 300});
        const bool missing =
            pdfexport::AppendPlayablePages(out, doc.Settings, captions, images, previous);
        if (fontsMissing != nullptr) {
            *fontsMissing = missing;
        }
        out.Close();
        EXPECT_TRUE(out.PutInPlace());
        return pdf;
    }

    // The page's text without the embedding marks (U+202A, U+202B, U+202C)
    // that pdftotext puts around right-to-left text, and the final line end.
    static std::string PageText(const fs::path& pdf, int page) {
        const std::string p = std::to_string(page);
        std::string text =
            shell::Run("pdftotext -f " + p + " -l " + p + " " + Quoted(pdf) + " -").text;
        text = std::regex_replace(text, std::regex("\xE2\x80[\xAA\xAB\xAC]"), "");
        text.erase(text.find_last_not_of("\n\f ") + 1);
        return text;
    }
    static void ExpectQpdfAccepts(const fs::path& pdf) {
        const shell::Output check = shell::Run("qpdf --check " + Quoted(pdf) + " 2>&1");
        EXPECT_EQ(check.status, 0) << check.text;
        EXPECT_EQ(check.text.find("WARNING"), std::string::npos) << check.text;
    }
    // pdffonts' lines after its header: one per font.
    static std::vector<std::string> Fonts(const fs::path& pdf) {
        const std::string text = shell::Run("pdffonts " + Quoted(pdf)).text;
        std::vector<std::string> lines;
        size_t start = text.find("\n---");
        start = start == std::string::npos ? text.size() : text.find('\n', start + 1);
        while (start != std::string::npos && start + 1 < text.size()) {
            const size_t end = text.find('\n', start + 1);
            lines.push_back(text.substr(start + 1, end - start - 1));
            start = end;
        }
        return lines;
    }
    // Pixels in the caption's band (left of the page's middle, around the
    // first baseline at half height) that are not the picture's red.
    int InkInCaptionBand(const fs::path& pdf, int page) {
        const fs::path root = folder / ("ink" + std::to_string(page));
        const std::string p = std::to_string(page);
        shell::Make("pdftoppm -r 36 -singlefile -f " + p + " -l " + p + " " + Quoted(pdf) + " " +
                    Quoted(root));
        const shell::Image image = shell::ParsePpm(testfiles::ReadBytes(root.string() + ".ppm"));
        int ink = 0;
        for (int y = image.height / 2 - image.height / 12; y < image.height / 2 + 2; ++y) {
            for (int x = 0; x < image.width / 2; ++x) {
                const shell::Rgb c = image.At(x, y);
                ink += (c.r < 200 || c.g > 60 || c.b > 60) ? 1 : 0;
            }
        }
        return ink;
    }

    fs::path folder;
};

struct ScriptCase {
    const char* script;
    const char* caption;  // UTF-8
    const char* font;     // the subset's font
};

const ScriptCase kScripts[] = {
    {"Greek", "Καλημέρα κόσμε", "DejaVuSans"},       {"Cyrillic", "Привет, мир", "DejaVuSans"},
    {"Japanese", "東京の夜景", "DroidSansFallback"}, {"Chinese", "你好世界", "DroidSansFallback"},
    {"Korean", "안녕하세요", "NanumGothic"},         {"Arabic", "مرحبا بالعالم", "DejaVuSans"},
    {"Hebrew", "שלום עולם", "DejaVuSans"},
};

// Each script: the text comes back from the page, the caption's area has
// ink, the file is sound, and exactly one embedded subset is listed.
TEST_F(CaptionFontTools, CaptionsInEachScriptAreTextAndInk) {
    for (const ScriptCase& c : kScripts) {
        SCOPED_TRACE(c.script);
        const fs::path pdf = ExportPages({c.caption}, std::string(c.script) + ".pdf");
        ExpectQpdfAccepts(pdf);
        EXPECT_EQ(PageText(pdf, 2), c.caption);
        EXPECT_GT(InkInCaptionBand(pdf, 2), 40);
        const std::vector<std::string> fonts = Fonts(pdf);
        ASSERT_EQ(fonts.size(), 2u) << "Helvetica and the subset";
        EXPECT_NE(fonts[0].find("Helvetica"), std::string::npos) << fonts[0];
        EXPECT_TRUE(std::regex_search(fonts[1],
                                      std::regex(std::string("^[A-Z]{6}\\+") + c.font +
                                                 "\\S* +CID TrueType +Identity-H +yes +yes +yes")))
            << fonts[1];
    }
}

}  // namespace
