// The edits of a document as the editor and pictavia-cli both do them.

#include "editorcore/edits.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "editorcore/entries.h"
#include "showfixture.h"

namespace {

using edcoretest::AddPictures;
using edcoretest::Order;
using pictavia::TSlideshow;

// MovedOrder works from a count alone and gives the new order as indexes, so the document stays as
// it is until Reorder applies them, and the same indexes then serve UndoReorder. With {0, 4}
// before 2 in abcde, a and e are lifted out, leaving bcd, and are put in front of c, which gives
// baecd.
TEST(Edits, MovingPicturesTogetherBeforeAPlace) {
    const struct {
        // The order of the list counts: {1, 3} gives bdace but {3, 1} gives dbace. An index given
        // twice moves once, as in {3, 1, 3}.
        std::vector<int32_t> Moved;
        // A place in the list as it was before the move, from 0 to the count, where 5 means the
        // end of abcde. It may name a picture that is itself moved: {0, 1} before 1 leaves abcde
        // as it was.
        int32_t Before;
        const char* Result;
    } cases[] = {
        {{4}, 0, "eabcd"},    {{0}, 5, "bcdea"},    {{0}, 1, "abcde"},
        {{2}, 2, "abcde"},    {{2}, 3, "abcde"},    {{1, 3}, 0, "bdace"},
        {{3, 1}, 0, "dbace"}, {{0, 4}, 2, "baecd"}, {{1, 2, 3}, 5, "aebcd"},
        {{0, 1}, 1, "abcde"}, {{}, 0, "abcde"},     {{3, 1, 3}, 0, "dbace"},
    };
    for (const auto& c : cases) {
        TSlideshow doc;
        AddPictures(doc, "abcde");
        const std::vector<int32_t> order = pictavia::MovedOrder(doc.Count(), c.Moved, c.Before);
        pictavia::Reorder(doc, order);
        EXPECT_EQ(Order(doc), c.Result) << "before " << c.Before;
        // KeepsOrder lets a caller see from the indexes that a move changes nothing, as with {2}
        // before 3.
        EXPECT_EQ(pictavia::KeepsOrder(order), std::string(c.Result) == "abcde");
        pictavia::UndoReorder(doc, order);
        EXPECT_EQ(Order(doc), "abcde") << "back from " << c.Result;
    }
    TSlideshow doc;
    AddPictures(doc, "abc");
    // Four indexes, then two, for three pictures: an order whose length does not fit must leave
    // the list alone, or it would read past the pictures or lose one.
    pictavia::Reorder(doc, {2, 1, 0, 3});
    pictavia::UndoReorder(doc, {1, 0});
    EXPECT_EQ(Order(doc), "abc") << "an order made for another list";
}

// pictavia-cli's "move": picture from becomes picture to (0-based here).
TEST(Edits, MovingOnePictureToAPlace) {
    const struct {
        // To is where the picture ends up, not the place it is put before: 1 to 2 gives acbd,
        // while MovedOrder with {1} before 2 would change nothing.
        int32_t From, To;
        const char* Result;
    } cases[] = {
        {0, 0, "abcd"}, {0, 3, "bcda"}, {3, 0, "dabc"},
        {1, 2, "acbd"}, {2, 1, "acbd"}, {3, 3, "abcd"},
    };
    for (const auto& c : cases) {
        TSlideshow doc;
        AddPictures(doc, "abcd");
        pictavia::MovePicture(doc, c.From, c.To);
        EXPECT_EQ(Order(doc), c.Result) << c.From << " to " << c.To;
    }
}

TEST(Edits, AppendedPicturesStandBeforeAPlace) {
    const struct {
        // Out of range is brought back to the nearest end: 9 leaves xy last and -1 puts them
        // first.
        int32_t At;
        const char* Result;
        std::vector<int32_t> Places;
    } cases[] = {
        {0, "xyabc", {0, 1}}, {1, "axybc", {1, 2}},  {3, "abcxy", {3, 4}},
        {9, "abcxy", {3, 4}}, {-1, "xyabc", {0, 1}},
    };
    for (const auto& c : cases) {
        TSlideshow doc;
        AddPictures(doc, "abc");
        AddPictures(doc, "xy");
        // The 3 is the count before xy came, so pictures from index 3 on are the new ones. The
        // answer is where they stand afterwards.
        EXPECT_EQ(pictavia::MoveAppended(doc, 3, c.At), c.Places) << "at " << c.At;
        EXPECT_EQ(Order(doc), c.Result) << "at " << c.At;
    }
}

TEST(Edits, RemovedPicturesGoAndTheOthersCloseUp) {
    const struct {
        // Indexes mean the list before anything is removed, so {3, 1} takes d and b whatever order
        // they are given in. Repeated ones count once and those out of range are passed over: {1,
        // 1, 9, -1} takes just b.
        std::vector<int32_t> Indexes;
        const char* Result;
    } cases[] = {
        {{0}, "bcde"},           {{4}, "abcd"},         {{3, 1}, "ace"},
        {{1, 1, 9, -1}, "acde"}, {{0, 1, 2, 3, 4}, ""}, {{}, "abcde"},
    };
    for (const auto& c : cases) {
        TSlideshow doc;
        AddPictures(doc, "abcde");
        pictavia::RemovePictures(doc, c.Indexes);
        EXPECT_EQ(Order(doc), c.Result);
    }
}

TEST(Edits, TakenEntriesGoBackToTheirPlacesWithTheirThumbnails) {
    TSlideshow doc;
    AddPictures(doc, "abcde");
    // The address, not the pixels, is compared later, to show that the same memory travels out and
    // back.
    const void* thumbnailOfD = doc.Entry(3)->Thumbnail.Memory;
    std::vector<pictavia::TRemovedEntry> taken = pictavia::TakeEntries(doc, {0, 3, 4});
    EXPECT_EQ(Order(doc), "bc");
    ASSERT_EQ(taken.size(), 3u);
    EXPECT_EQ(taken[1].Entry.Get().Thumbnail.Memory, thumbnailOfD) << "held, not copied";
    // The places are those of the full list: a at 0 gives abc, d at 3 gives abcd and e at 4 gives
    // abcde.
    EXPECT_EQ(pictavia::PutBackEntries(doc, std::move(taken)), (std::vector<int32_t>{0, 3, 4}));
    EXPECT_EQ(Order(doc), "abcde");
    EXPECT_EQ(doc.Entry(3)->Thumbnail.Memory, thumbnailOfD);
}

TEST(Edits, AHeldEntryIsFreedOnceWhoeverHoldsItLast) {
    TSlideshow doc;
    AddPictures(doc, "ab");
    std::vector<pictavia::TRemovedEntry> taken = pictavia::TakeEntries(doc, {1});
    // The source must end up empty, or both owners would free the same strings and thumbnail.
    pictavia::TOwnedEntry moved = std::move(taken[0].Entry);
    EXPECT_EQ(taken[0].Entry.Get().FileName, nullptr);
    EXPECT_STREQ(moved.Get().FileName, "/pictures/b.jpg");
    pictavia::TOwnedEntry other;
    other = std::move(moved);  // the sanitizers see a double free or a leak here
    EXPECT_STREQ(other.Get().FileName, "/pictures/b.jpg");
}

TEST(Edits, CaptionsTurnsAndSettings) {
    TSlideshow doc;
    AddPictures(doc, "ab");
    pictavia::PutCaption(doc, 0, std::string("Harbour"));
    pictavia::PutCaption(doc, 1, std::string());
    pictavia::PutCaption(doc, 7, std::string("nowhere"));
    EXPECT_EQ(pictavia::CaptionOf(*doc.Entry(0)), "Harbour");
    EXPECT_EQ(pictavia::CaptionOf(*doc.Entry(1)), "") << "empty, not none";
    pictavia::PutCaption(doc, 0, std::nullopt);
    EXPECT_EQ(pictavia::CaptionOf(*doc.Entry(0)), std::nullopt);
    // CaptionOf tells an empty caption from none, but SameCaption takes them as equal, so going
    // from one to the other does not count as a change.
    EXPECT_TRUE(pictavia::SameCaption(nullptr, ""));
    EXPECT_FALSE(pictavia::SameCaption("a", "b"));

    // Turns are kept from 0 to 3 and wrap both ways: one back from 0 is 3, and six on from 3 is 9,
    // which is 1.
    pictavia::TurnPicture(doc, 1, -1);
    EXPECT_EQ(doc.Entry(1)->Turn, 3);
    EXPECT_EQ(doc.Entry(1)->Thumbnail.Bits, nullptr) << "to be made again turned";
    EXPECT_NE(doc.Entry(0)->Thumbnail.Bits, nullptr);
    pictavia::TurnPicture(doc, 1, 6);
    EXPECT_EQ(doc.Entry(1)->Turn, 1);

    // PutSettings must keep this flag as the document has it, and SameSettings must not compare
    // it.
    doc.Settings.FileNameAsDefaultText = true;
    pictavia::TShowSettings settings = pictavia::DefaultShowSettings();
    settings.StopTime = 4000;
    pictavia::PutSettings(doc, settings);
    EXPECT_EQ(doc.Settings.StopTime, 4000);
    EXPECT_TRUE(doc.Settings.FileNameAsDefaultText) << "no part of the document";
    EXPECT_TRUE(pictavia::SameSettings(doc.Settings, settings));
    settings.KeepPhotos = true;
    EXPECT_FALSE(pictavia::SameSettings(doc.Settings, settings));
}

}  // namespace
