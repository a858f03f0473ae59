// The picture-size choices' names and the question before an export too big
// for most e-mail, over estimates given as tables.

#include "editorcore/exportsize.h"

#include <gtest/gtest.h>

#include <map>
#include <string>

namespace {

// A megabyte is 1,000,000 bytes here. Below 950,000 bytes the size is rounded to tenths, from
// there on to whole megabytes, so 949,999 is 0.9 and 950,000 is 1 rather than 1.0. Below 50,000
// bytes the tenths would round to 0, which is why that range has words of its own.
TEST(AboutSize, OneUnitAndNoMorePrecisionThanAnEstimateHas) {
    const struct {
        int64_t Bytes;
        const char* Words;
    } cases[] = {
        {0, "under 0.1 MB"},       {49'999, "under 0.1 MB"},    {50'000, "about 0.1 MB"},
        {420'000, "about 0.4 MB"}, {949'999, "about 0.9 MB"},   {950'000, "about 1 MB"},
        {7'800'000, "about 8 MB"}, {53'800'000, "about 54 MB"}, {1'234'567'890, "about 1235 MB"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(pictavia::AboutSize(c.Bytes), c.Words) << c.Bytes;
    }
}

TEST(PictureSizeName, EveryChoiceByItsName) {
    const char* names[] = {"Full size",           "At most 3840 pixels", "At most 2560 pixels",
                           "At most 1920 pixels", "At most 1280 pixels", "At most 1024 pixels"};
    // Stops the test before the loop can read past the shorter list, and makes a newly added
    // choice fail until it has a name here.
    ASSERT_EQ(std::size(pictavia::kMaxSizeChoices), std::size(names));
    for (size_t i = 0; i < std::size(names); ++i) {
        EXPECT_EQ(pictavia::PictureSizeName(pictavia::kMaxSizeChoices[i]), names[i]);
    }
}

// Sizes by the longer side asked for; the web page a third larger.
class TableEstimate final : public pictavia::TSizeEstimate {
  public:
    explicit TableEstimate(std::map<int32_t, int64_t> bytes) : BySide(std::move(bytes)) {}
    int64_t Bytes(const pdfexport::EstimateChoice& choice) const override {
        // at() throws for a side that is not in the table. Two of the tables below hold just 0 and
        // 1920, so the question may ask for no estimate but those of the chosen size and of the
        // 1920 it offers.
        const int64_t bytes = BySide.at(choice.maxSide);
        // Multiplied before it is divided, so the third is not lost to whole-number division:
        // 16,000,000 becomes 21,333,333, worded as about 21 MB.
        return choice.webPage ? bytes * 4 / 3 : bytes;
    }

  private:
    std::map<int32_t, int64_t> BySide;
};

TEST(BigFileQuestion, AskedOnlyWhenSmallerPicturesHelpAMailTooBig) {
    const TableEstimate big({{0, 54'000'000}, {3840, 30'000'000}, {1920, 8'000'000}});
    // Exactly 20,000,000 bytes is still small enough for mail, so the comparison has to be "more
    // than".
    const TableEstimate justUnder({{0, 20'000'000}, {1920, 8'000'000}});
    // Over the limit, but 1920 pixels would give the same 25,000,000 bytes, so there is nothing
    // useful to offer.
    const TableEstimate noHelp({{0, 25'000'000}, {1920, 25'000'000}});
    // The same pictures pass as a PDF at 16,000,000 bytes and are asked about as a web page. The
    // size offered is that of a web page too: 6,000,000 * 4 / 3 is the 8 MB in the text.
    const TableEstimate webOver({{0, 16'000'000}, {1920, 6'000'000}});
    const struct {
        const char* What;
        const TableEstimate& Sizes;
        pdfexport::EstimateChoice Chosen;
        const char* Question;  // null: not asked
    } cases[] = {
        {"full size",
         big,
         {0},
         "The file will be about 54 MB, too big for most e-mail. Make the pictures at most "
         "1920 pixels (about 8 MB)?"},
        {"above the mail size",
         big,
         {3840},
         "The file will be about 30 MB, too big for most e-mail. Make the pictures at most "
         "1920 pixels (about 8 MB)?"},
        {"at the mail size", big, {1920}, nullptr},
        {"just at the limit", justUnder, {0}, nullptr},
        {"smaller pictures would not help", noHelp, {0}, nullptr},
        {"the PDF under the limit", webOver, {0}, nullptr},
        {"the web page over it",
         webOver,
         {0, true, true},
         "The file will be about 21 MB, too big for most e-mail. Make the pictures at most "
         "1920 pixels (about 8 MB)?"},
    };
    for (const auto& c : cases) {
        // A new question for each row, so that no earlier answer can silence it.
        const pictavia::TBigFileQuestion question;
        const std::optional<std::string> text = question.Text(c.Sizes, c.Chosen);
        if (c.Question == nullptr) {
            EXPECT_FALSE(text.has_value()) << c.What << ": " << text.value_or("");
        } else {
            // value_or keeps a missing question an ordinary failure with readable text, where
            // value() would throw.
            EXPECT_EQ(text.value_or("(not asked)"), c.Question) << c.What;
        }
    }
}

TEST(BigFileQuestion, NotAskedAgainAfterNoUntilForgotten) {
    const TableEstimate big({{0, 54'000'000}, {3840, 30'000'000}, {1920, 8'000'000}});
    pictavia::TBigFileQuestion question;
    // A "no" is remembered for the picture size it was given to, here 0 for full size, so 3840 is
    // still asked about until Forget clears the memory.
    question.Declined(0);
    EXPECT_FALSE(question.Text(big, {0}).has_value());
    EXPECT_TRUE(question.Text(big, {3840}).has_value()) << "another size is asked about";
    question.Forget();
    EXPECT_TRUE(question.Text(big, {0}).has_value());
}

}  // namespace
