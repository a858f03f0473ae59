// Captions beyond WinAnsi laid out for drawing with the system's text calls
// (as Play does): the same lines as the pages that pdftotext reads back, in
// runs of the fonts the pages embed.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "../document/testfiles.h"
#include "document/slideshow.h"
#include "captiontext/fontfolders.h"
#include "captiontext/layout.h"
#include "shell.h"
#include "utf8pages.h"

namespace {

using shell::Quoted;
namespace fs = std::filesystem;

pictavia::TShowSettings Settings() {
    pictavia::TShowSettings s = pictavia::DefaultShowSettings();
    s.FontSize = 48;
    s.TextPosX = 5;
    s.TextPosY = 20;
    return s;
}

// A 4:3 picture fills its 4:3 page.
constexpr pictavia::SlideBox kWholePage{0, 0, pictavia::kPageWidth, pictavia::kPageHeight};

class CaptionPlaceTools : public ::testing::Test {
  protected:
    void SetUp() override {
        folder = testfiles::ScratchFolder();
        shell::Make("cd " + Quoted(folder) + " && convert -size 400x300 xc:red PNG24:red.png");
    }

    // The caption's lines as the pages draw them, read back by pdftotext.
    std::vector<std::string> PageLines(const std::string& caption, const std::string& name) {
        const fs::path pdf = folder / name;
        EXPECT_TRUE(utf8pages::Export({(folder / "red.png").string()}, {caption}, {400, 300},
                                      Settings(), pdf.string()));
        std::string text = shell::Run("pdftotext -f 1 -l 1 " + Quoted(pdf) + " -").text;
        text.erase(text.find_last_not_of("\n\f ") + 1);
        std::vector<std::string> lines;
        size_t start = 0;
        for (size_t end; (end = text.find('\n', start)) != std::string::npos; start = end + 1) {
            lines.push_back(text.substr(start, end - start));
        }
        lines.push_back(text.substr(start));
        return lines;
    }

    fs::path folder;
};

std::optional<captiontext::PlacedCaption> Place(const std::string& caption) {
    return captiontext::CaptionFonts(captiontext::CaptionFontFolders())
        .Place(caption, Settings(), kWholePage);
}

struct WrapCase {
    const char* script;
    const char* caption;  // UTF-8, long enough to take several lines
    const char* family;   // the font of its runs
};

const WrapCase kWrapped[] = {
    {"Greek",
     "Καλημέρα από την Αθήνα, όπου ο ήλιος λάμπει πάνω από την Ακρόπολη και τα σοκάκια της Πλάκας",
     "DejaVu Sans"},
    {"Cyrillic",
     "Привет из Москвы, где над Красной площадью идёт снег и горят огни вечернего города",
     "DejaVu Sans"},
    {"Japanese", "東京の夜景は高層ビルの灯りと川の流れが作る美しい光の帯で旅人の心を静かに打つ",
     "Droid Sans Fallback"},
    {"Korean", "서울의 밤은 한강을 따라 이어지는 다리의 불빛과 남산 타워의 빛으로 가득합니다",
     "NanumGothic"},
};

// The lines equal the pages' lines, and each line's runs hold exactly its
// text, in the font the pages embed for it.
TEST_F(CaptionPlaceTools, LinesAreThePagesLinesInThePagesFonts) {
    for (const WrapCase& c : kWrapped) {
        SCOPED_TRACE(c.script);
        const std::optional<captiontext::PlacedCaption> placed = Place(c.caption);
        ASSERT_TRUE(placed.has_value());
        EXPECT_GT(placed->Place.Lines.size(), 1u);
        EXPECT_EQ(placed->Place.Lines, PageLines(c.caption, std::string(c.script) + ".pdf"));
        ASSERT_EQ(placed->Runs.size(), placed->Place.Lines.size());
        for (size_t i = 0; i < placed->Runs.size(); ++i) {
            std::string text;
            for (const captiontext::CaptionRun& run : placed->Runs[i]) {
                text += run.Text;
                EXPECT_EQ(run.Family, c.family);
                EXPECT_TRUE(fs::exists(run.FontFile)) << run.FontFile;
                EXPECT_GT(run.Width, 0);
            }
            EXPECT_EQ(text, placed->Place.Lines[i]);
        }
    }
}

// A run's width is its shaped advance in font sizes: CJK ideographs are a
// full em each, and a caption of two fonts is two runs side by side.
TEST_F(CaptionPlaceTools, RunsOfEachFontWithTheirAdvance) {
    const std::optional<captiontext::PlacedCaption> placed = Place("Αθήνα 東京");
    ASSERT_TRUE(placed.has_value());
    ASSERT_EQ(placed->Runs.size(), 1u);
    const std::vector<captiontext::CaptionRun>& runs = placed->Runs[0];
    ASSERT_EQ(runs.size(), 2u);
    EXPECT_EQ(runs[0].Text, "Αθήνα ");
    EXPECT_EQ(runs[0].Family, "DejaVu Sans");
    EXPECT_EQ(fs::path(runs[0].FontFile).filename(), "DejaVuSans.ttf");
    EXPECT_EQ(runs[1].Text, "東京");
    EXPECT_EQ(runs[1].Family, "Droid Sans Fallback");
    EXPECT_DOUBLE_EQ(runs[1].Width, 2.0);
}

// A line that starts in a right-to-left script has its runs in reverse
// order, as the pages draw them; each run's text stays in reading order.
TEST_F(CaptionPlaceTools, RightToLeftLinesHaveTheirRunsReversed) {
    const std::optional<captiontext::PlacedCaption> placed = Place("مرحبا Pictavia");
    ASSERT_TRUE(placed.has_value());
    ASSERT_EQ(placed->Runs.size(), 1u);
    const std::vector<captiontext::CaptionRun>& runs = placed->Runs[0];
    ASSERT_EQ(runs.size(), 2u);
    EXPECT_EQ(runs[0].Text, "Pictavia");
    EXPECT_EQ(runs[1].Text, "مرحبا ");
}

// Runs of one direction each, from the left as the bidirectional algorithm
// orders them: a number in right-to-left text is a run of its own, left to
// right, left of the words before it.
TEST_F(CaptionPlaceTools, MixedDirectionLinesAreOrderedByTheBidiAlgorithm) {
    const struct {
        const char* caption;
        std::vector<std::pair<std::string, bool>> runs;  // text, right to left
    } cases[] = {
        {"שלום 2024", {{"2024", false}, {"שלום ", true}}},
        {"مرحبا 123", {{"123", false}, {"مرحبا ", true}}},
        {"abc שלום 12 def", {{"abc ", false}, {"12", false}, {"שלום ", true}, {" def", false}}},
        {"Ω 12", {{"Ω 12", false}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.caption);
        const std::optional<captiontext::PlacedCaption> placed = Place(c.caption);
        ASSERT_TRUE(placed.has_value());
        ASSERT_EQ(placed->Runs.size(), 1u);
        std::vector<std::pair<std::string, bool>> runs;
        for (const captiontext::CaptionRun& run : placed->Runs[0]) {
            runs.emplace_back(run.Text, run.RightToLeft);
        }
        EXPECT_EQ(runs, c.runs);
    }
}

// The lines a right-to-left caption's own line is broken into all read from
// the right, also those that start with a Latin word: each line's start is
// its rightmost run.
TEST_F(CaptionPlaceTools, BrokenLinesKeepTheirParagraphsDirection) {
    std::string caption = "שלום";
    for (int i = 0; i < 16; ++i) {
        caption += " Pictavia ש";
    }
    const std::optional<captiontext::PlacedCaption> placed = Place(caption);
    ASSERT_TRUE(placed.has_value());
    ASSERT_GT(placed->Runs.size(), 2u);
    size_t latinStarts = 0;
    for (size_t i = 0; i < placed->Runs.size(); ++i) {
        const std::string& line = placed->Place.Lines[i];
        ASSERT_FALSE(placed->Runs[i].empty());
        EXPECT_EQ(line.rfind(placed->Runs[i].back().Text, 0), 0u) << line;
        latinStarts += line.rfind("Pictavia", 0) == 0 && line.find("ש") != std::string::npos;
    }
    EXPECT_GT(latinStarts, 0u) << "no line starts with the Latin word";
}

TEST_F(CaptionPlaceTools, NothingWithoutTheFontFiles) {
    const fs::path empty = folder / "no-fonts";
    fs::create_directories(empty);
    const captiontext::CaptionFonts fonts({empty.string()});
    EXPECT_FALSE(fonts.Place("Δέλτα", Settings(), kWholePage).has_value());
    EXPECT_FALSE(fonts.Place("Δέλτα", Settings(), kWholePage).has_value()) << "asked again";
}

TEST_F(CaptionPlaceTools, NothingForTextThatIsNotUtf8) {
    EXPECT_FALSE(Place("Caf\xE9").has_value());
}

}  // namespace
