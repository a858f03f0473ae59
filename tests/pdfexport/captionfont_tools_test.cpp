// Captions beyond WinAnsi on the pages, in embedded font subsets, checked with
// poppler (pdftotext, pdffonts, pdftoppm) and qpdf.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <map>
#include <set>
#include <regex>
#include <string>
#include <vector>

#include "../document/testfiles.h"
#include "document/slideshow.h"
#include "captiontext/fontfolders.h"
#include "pdfexport/export.h"
#include "quiethost.h"
#include "shell.h"
#include "utf8pages.h"

namespace {

using pictavia::TSlideshow;
using shell::Quoted;
namespace fs = std::filesystem;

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
                         pdfexport::CaptionFallback* fallback = nullptr) {
        pictavia::TShowSettings settings = pictavia::DefaultShowSettings();
        settings.FontSize = 48;
        settings.TextPosX = 5;
        settings.TextPosY = 50;
        const fs::path pdf = folder / name;
        const std::vector<std::string> pictures(captions.size(), (folder / "red.png").string());
        EXPECT_TRUE(
            utf8pages::Export(pictures, captions, {400, 300}, settings, pdf.string(), fallback));
        return pdf;
    }
    // The same with the fonts of this folder alone.
    fs::path ExportPagesWithFonts(const fs::path& fonts, const std::vector<std::string>& captions,
                                  const std::string& name,
                                  pdfexport::CaptionFallback* fallback = nullptr) {
        EXPECT_EQ(setenv("PICTAVIA_FONTS", fonts.c_str(), 1), 0);
        const fs::path pdf = ExportPages(captions, name, fallback);
        unsetenv("PICTAVIA_FONTS");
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

// The glyphs the content streams show with TJ (they are not compressed).
std::multiset<std::string> ShownGlyphs(const std::string& pdf) {
    std::multiset<std::string> glyphs;
    const std::regex glyph("<([0-9A-F]{4})>");
    size_t start = 0;
    while (start < pdf.size()) {
        const size_t end = std::min(pdf.find('\n', start), pdf.size());
        const std::string line = pdf.substr(start, end - start);
        if (line.size() > 3 && line.compare(line.size() - 3, 3, " TJ") == 0) {
            for (std::sregex_iterator it(line.begin(), line.end(), glyph), last; it != last; ++it) {
                glyphs.insert((*it)[1].str());
            }
        }
        start = end + 1;
    }
    return glyphs;
}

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
        EXPECT_EQ(PageText(pdf, 1), c.caption);
        EXPECT_GT(InkInCaptionBand(pdf, 1), 40);
        // Ink alone would not tell an empty box: no glyph shown is the
        // missing-glyph one (glyph 0; the content streams are not compressed).
        const std::multiset<std::string> shown = ShownGlyphs(testfiles::ReadBytes(pdf));
        EXPECT_FALSE(shown.empty());
        EXPECT_EQ(shown.count("0000"), 0u);
        const std::vector<std::string> fonts = Fonts(pdf);
        ASSERT_EQ(fonts.size(), 2u) << "Helvetica and the subset";
        EXPECT_NE(fonts[0].find("Helvetica"), std::string::npos) << fonts[0];
        EXPECT_TRUE(std::regex_search(fonts[1],
                                      std::regex(std::string("^[A-Z]{6}\\+") + c.font +
                                                 "\\S* +CID TrueType +Identity-H +yes +yes +yes")))
            << fonts[1];
    }
}

// A character no font has (here one for private use) is the missing-glyph
// box, which the check above sees.
TEST_F(CaptionFontTools, ACharacterNoFontHasIsTheEmptyBox) {
    const fs::path pdf = ExportPages({"Box \xF4\x8F\xBF\xBD"}, "nofont.pdf");
    ExpectQpdfAccepts(pdf);
    EXPECT_EQ(ShownGlyphs(testfiles::ReadBytes(pdf)).count("0000"), 1u);
}

// The words pdftotext finds on a page with where they start, left to right.
std::vector<std::pair<double, std::string>> WordsFromTheLeft(const fs::path& pdf, int page) {
    const std::string p = std::to_string(page);
    const std::string html =
        shell::Run("pdftotext -bbox -f " + p + " -l " + p + " " + Quoted(pdf) + " -").text;
    std::vector<std::pair<double, std::string>> words;
    const std::regex word("<word xMin=\"([0-9.]+)\"[^>]*>([^<]*)</word>");
    for (std::sregex_iterator it(html.begin(), html.end(), word), last; it != last; ++it) {
        words.emplace_back(std::stod((*it)[1].str()), (*it)[2].str());
    }
    std::sort(words.begin(), words.end());
    return words;
}

// Numbers in right-to-left text keep their digits' order and stand where the
// bidirectional algorithm puts them: in a Hebrew or Arabic line left of the
// words before them, in a Latin line between the Hebrew word and the Latin.
// pdftotext gives the text in reading order, and with -bbox each word's
// letters as drawn from the left (a right-to-left word reversed).
TEST_F(CaptionFontTools, NumbersInRightToLeftCaptionsKeepTheirDigitsOrder) {
    const struct {
        const char* script;
        const char* caption;
        bool readsBack;  // pdftotext rejoins the line in reading order
        std::vector<std::string> fromTheLeft;
    } cases[] = {
        {"Hebrew", "שלום 2024", true, {"2024", "םולש"}},
        {"Arabic", "مرحبا 123", true, {"123", "ابحرم"}},
        {"Arabic-Indic", "عام ١٤٤٥", true, {"١٤٤٥", "ماع"}},
        {"Latin", "abc שלום 12 def", false, {"abc", "12", "םולש", "def"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.script);
        const fs::path pdf = ExportPages({c.caption}, std::string(c.script) + "-digits.pdf");
        ExpectQpdfAccepts(pdf);
        if (c.readsBack) {
            EXPECT_EQ(PageText(pdf, 1), c.caption);
        }
        std::vector<std::string> words;
        for (const auto& [x, text] : WordsFromTheLeft(pdf, 1)) {
            words.push_back(text);
        }
        EXPECT_EQ(words, c.fromTheLeft);
    }
}

// An emoji is drawn from Symbola, beside the caption's letters in their own
// font, and reads back as itself; a character no font has is reported with
// its picture and is the only thing left blank.
TEST_F(CaptionFontTools, EmojiAreDrawnAndCharactersNoFontHasAreReported) {
    pdfexport::CaptionFallback fallback;
    const fs::path pdf = ExportPages({"Party \xF0\x9F\x8E\x89", "Ext B \xF0\xA0\x80\x80 ok",
                                      "\xF0\x9F\x8E\x89\xF0\xA0\x80\x80\xF0\x9F\x8E\x89"},
                                     "emoji.pdf", &fallback);
    ExpectQpdfAccepts(pdf);
    EXPECT_EQ(PageText(pdf, 1), "Party \xF0\x9F\x8E\x89");
    bool symbola = false;
    for (const std::string& font : Fonts(pdf)) {
        symbola = symbola || std::regex_search(font, std::regex("^[A-Z]{6}\\+Symbola"));
    }
    EXPECT_TRUE(symbola);
    ASSERT_EQ(fallback.Undrawable.size(), 2u);
    EXPECT_EQ(fallback.Undrawable[0].Picture, 2);
    EXPECT_EQ(fallback.Undrawable[0].Characters, U"\U00020000");
    EXPECT_EQ(fallback.Undrawable[1].Picture, 3);
    EXPECT_EQ(fallback.Undrawable[1].Characters, U"\U00020000");
    EXPECT_EQ(ShownGlyphs(testfiles::ReadBytes(pdf)).count("0000"), 2u);
}

// For each character the ToUnicode maps give, the glyphs that stand for it
// (the maps are written uncompressed).
std::map<std::string, std::set<std::string>> GlyphsPerCharacter(const std::string& pdf) {
    std::map<std::string, std::set<std::string>> glyphs;
    const std::regex entry("<([0-9A-F]{4})> <([0-9A-F]+)>\n");
    size_t block = 0;
    while ((block = pdf.find("beginbfchar\n", block)) != std::string::npos) {
        const size_t end = pdf.find("endbfchar", block);
        const std::string entries = pdf.substr(block, end - block);
        for (std::sregex_iterator it(entries.begin(), entries.end(), entry), last; it != last;
             ++it) {
            glyphs[(*it)[2].str()].insert((*it)[1].str());
        }
        block = end;
    }
    return glyphs;
}

// Arabic letters join: the joined word's letters are drawn with other glyphs
// than the same letters standing apart, and the text still reads in order.
TEST_F(CaptionFontTools, ArabicLettersTakeTheirJoinedForms) {
    const fs::path pdf = ExportPages({"سلم", "س ل م"}, "joined.pdf");
    ExpectQpdfAccepts(pdf);
    EXPECT_EQ(PageText(pdf, 1), "سلم");
    const auto glyphs = GlyphsPerCharacter(testfiles::ReadBytes(pdf));
    for (const char* letter : {"0633", "0644", "0645"}) {  // seen, lam, meem
        SCOPED_TRACE(letter);
        ASSERT_EQ(glyphs.count(letter), 1u);
        EXPECT_EQ(glyphs.at(letter).size(), 2u) << "a joined and an isolated form";
    }
}

// A caption no one font covers is drawn in runs of the fonts that have its
// characters; captions of one font share its one subset.
TEST_F(CaptionFontTools, MixedScriptsUseOneSubsetPerFont) {
    const fs::path pdf = ExportPages({"Αθήνα 東京", "Ωραία μέρα", "京都"}, "mixed.pdf");
    ExpectQpdfAccepts(pdf);
    EXPECT_EQ(PageText(pdf, 1), "Αθήνα 東京");
    EXPECT_EQ(PageText(pdf, 3), "Ωραία μέρα");
    EXPECT_EQ(PageText(pdf, 5), "京都");
    const std::vector<std::string> fonts = Fonts(pdf);
    ASSERT_EQ(fonts.size(), 3u);
    EXPECT_NE(fonts[1].find("+DejaVuSans "), std::string::npos) << fonts[1];
    EXPECT_NE(fonts[2].find("+DroidSansFallback"), std::string::npos) << fonts[2];
}

// Captions WinAnsi can show are drawn in Helvetica as from the document's
// Windows-1252 text: the same bytes, no font embedded.
TEST_F(CaptionFontTools, WinAnsiCaptionsKeepHelveticaAndTheSameBytes) {
    const fs::path pdf = ExportPages({"Café – 5 €", ""}, "winansi.pdf");
    TSlideshow doc;
    doc.Settings.ShowPdfAfterCreation = false;
    doc.Settings.FontSize = 48;
    doc.Settings.TextPosX = 5;
    doc.Settings.TextPosY = 50;
    doc.AppendEntry((folder / "red.png").string().c_str(), "Café – 5 €");
    doc.AppendEntry((folder / "red.png").string().c_str(), nullptr);
    QuietHost host;
    const fs::path direct = folder / "direct.pdf";
    ASSERT_EQ(pdfexport::Export(pdfexport::ExportKind::Pdf, doc, {}, direct.string(), host),
              pdfexport::ExportResult::Done);
    // The presentation's own SVG holds the caption, which moves what follows;
    // the pages' objects are compared.
    const auto pageObjects = [](const std::string& file) {
        const size_t start = file.find("%%EOF");
        return file.substr(start, file.find("xref", start) - start);
    };
    EXPECT_EQ(pageObjects(testfiles::ReadBytes(pdf)), pageObjects(testfiles::ReadBytes(direct)));
    const std::vector<std::string> fonts = Fonts(direct);
    ASSERT_EQ(fonts.size(), 1u);
    EXPECT_NE(fonts[0].find("Helvetica"), std::string::npos);
    EXPECT_EQ(PageText(pdf, 1), "Café – 5 €");
}

// Without the font files the export still succeeds: the caption is drawn in
// Helvetica with '?' for each character WinAnsi lacks, and the caller is told.
TEST_F(CaptionFontTools, MissingFontFilesFallBackToHelvetica) {
    const fs::path empty = folder / "no-fonts";
    fs::create_directories(empty);
    pdfexport::CaptionFallback fallback;
    const fs::path pdf = ExportPagesWithFonts(empty, {"Δέλτα é"}, "helvetica.pdf", &fallback);
    EXPECT_TRUE(fallback.FontsMissing);
    EXPECT_TRUE(fallback.PicturesNotEmbedded.empty());
    ExpectQpdfAccepts(pdf);
    EXPECT_EQ(PageText(pdf, 1), "????? é");
    const std::vector<std::string> fonts = Fonts(pdf);
    ASSERT_EQ(fonts.size(), 1u);
    EXPECT_NE(fonts[0].find("Helvetica"), std::string::npos);

    fallback.FontsMissing = true;
    ExportPages({"Δέλτα"}, "withfont.pdf", &fallback);
    EXPECT_FALSE(fallback.FontsMissing);
    EXPECT_TRUE(fallback.PicturesNotEmbedded.empty());
}

// A folder of caption fonts whose DejaVuSans.ttf HarfBuzz reads and shapes
// with but cannot subset (derived from the installed one by a script), beside
// the sound Droid Sans Fallback.
fs::path FontsWithUnsubsettableDejaVu(const fs::path& folder) {
    const fs::path fonts = folder / "unsubsettable";
    fs::create_directories(fonts);
    std::string dejaVu, droid;
    for (const std::string& found : captiontext::CaptionFontFolders()) {
        const auto pick = [&](std::string& path, const char* name) {
            if (path.empty() && fs::exists(fs::path(found) / name)) {
                path = (fs::path(found) / name).string();
            }
        };
        pick(dejaVu, "DejaVuSans.ttf");
        pick(droid, "DroidSansFallbackFull.ttf");
    }
    EXPECT_FALSE(dejaVu.empty() || droid.empty()) << "the caption fonts are not installed";
    shell::Make("python3 " PICTAVIA_SOURCE_DIR "/tests/pdfexport/unsubsettable_font.py " +
                Quoted(dejaVu) + " " + Quoted(fonts / "DejaVuSans.ttf"));
    fs::copy_file(droid, fonts / "DroidSansFallbackFull.ttf", fs::copy_options::overwrite_existing);
    return fonts;
}

// A font whose subset cannot be made is not embedded: its caption is drawn in
// Helvetica with '?' for what WinAnsi lacks, as without the font file, and the
// caller is told which font and which picture; other captions are untouched.
TEST_F(CaptionFontTools, AFontThatCannotBeSubsetFallsBackToHelvetica) {
    const fs::path fonts = FontsWithUnsubsettableDejaVu(folder);
    pdfexport::CaptionFallback fallback;
    const fs::path pdf =
        ExportPagesWithFonts(fonts, {"Δέλτα é", "Plain"}, "unsubsettable.pdf", &fallback);
    EXPECT_FALSE(fallback.FontsMissing);
    EXPECT_EQ(fallback.FontsNotEmbedded, std::vector<std::string>{"DejaVuSans.ttf"});
    EXPECT_EQ(fallback.PicturesNotEmbedded, std::vector<int32_t>{1});
    ExpectQpdfAccepts(pdf);
    EXPECT_EQ(PageText(pdf, 1), "????? é");
    EXPECT_EQ(PageText(pdf, 3), "Plain");
    EXPECT_GT(InkInCaptionBand(pdf, 1), 40);
    const std::vector<std::string> listed = Fonts(pdf);
    ASSERT_EQ(listed.size(), 1u) << "Helvetica alone";
    EXPECT_NE(listed[0].find("Helvetica"), std::string::npos) << listed[0];
}

// A caption partly in the failing font falls back as a whole, also its part
// in a font whose subset succeeds; that font stays embedded for the captions
// wholly in it, its subset holding only the glyphs they show.
TEST_F(CaptionFontTools, AMixedCaptionWithAFailingFontFallsBackWhole) {
    const fs::path fonts = FontsWithUnsubsettableDejaVu(folder);
    pdfexport::CaptionFallback fallback;
    const fs::path pdf =
        ExportPagesWithFonts(fonts, {"Αθήνα 東京", "京都"}, "mixed-unsubsettable.pdf", &fallback);
    EXPECT_EQ(fallback.PicturesNotEmbedded, std::vector<int32_t>{1});
    ExpectQpdfAccepts(pdf);
    EXPECT_EQ(PageText(pdf, 1), "????? ??");
    EXPECT_EQ(PageText(pdf, 3), "京都");
    EXPECT_GT(InkInCaptionBand(pdf, 1), 40);
    EXPECT_GT(InkInCaptionBand(pdf, 3), 40);
    const std::vector<std::string> listed = Fonts(pdf);
    ASSERT_EQ(listed.size(), 2u);
    EXPECT_NE(listed[0].find("Helvetica"), std::string::npos) << listed[0];
    EXPECT_NE(listed[1].find("+DroidSansFallback"), std::string::npos) << listed[1];
    const auto glyphs = GlyphsPerCharacter(testfiles::ReadBytes(pdf));
    EXPECT_EQ(glyphs.count("4EAC"), 1u) << "京";
    EXPECT_EQ(glyphs.count("90FD"), 1u) << "都";
    EXPECT_EQ(glyphs.count("6771"), 0u) << "東 is shown by no page";
}

}  // namespace
