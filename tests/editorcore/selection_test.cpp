// The chosen pictures: presses with and without Shift and Ctrl, keys, and the
// whole show chosen.

#include "editorcore/selection.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "showfixture.h"

namespace {

using Indexes = std::vector<int32_t>;

// One press: the picture (0-based) and the keys held.
struct Press {
    int32_t Index;
    bool Shift = false;
    bool Ctrl = false;
    // Asks that a press on one of several chosen pictures leave them chosen. On a picture outside
    // them, or when it is the one picture chosen, it acts as a plain press.
    bool Keep = false;
};

TEST(Selection, PressesChooseAsInTheFileManager) {
    // A Shift press chooses the range from the anchor, which is the last press made without Shift,
    // Ctrl presses included. It replaces what was chosen: after 0 and Ctrl 2, Shift 4 gives 2 to 4
    // and drops 0. A Ctrl press that removes a picture selects the next chosen one after it, or
    // the last if none follows: taking 3 from 1, 3, 4 selects 4, and taking 4 selects 3. The last
    // chosen picture cannot be removed.
    const struct {
        const char* What;
        std::vector<Press> Presses;
        Indexes Chosen;
        int32_t Selected;  // 1-based, as the document keeps it
        bool LastKept = false;
    } cases[] = {
        {"one press", {{2}}, {2}, 3},
        {"another press", {{2}, {4}}, {4}, 5},
        {"shift from the last plain press", {{1}, {4, true}}, {1, 2, 3, 4}, 5},
        {"shift backwards", {{4}, {1, true}}, {1, 2, 3, 4}, 2},
        {"shift again from the same anchor", {{2}, {4, true}, {0, true}}, {0, 1, 2}, 1},
        {"ctrl adds", {{1}, {3, false, true}}, {1, 3}, 4},
        {"ctrl removes, the next chosen is selected",
         {{1}, {3, false, true}, {4, false, true}, {3, false, true}},
         {1, 4},
         5},
        {"ctrl removes the last chosen, the last is selected",
         {{1}, {3, false, true}, {4, false, true}, {4, false, true}},
         {1, 3},
         4},
        {"ctrl down to one", {{1}, {3, false, true}, {1, false, true}}, {3}, 4},
        {"ctrl on the only one keeps it", {{1}, {1, false, true}}, {1}, 2},
        {"shift from a ctrl press", {{0}, {2, false, true}, {4, true}}, {2, 3, 4}, 5},
        {"a kept press on a chosen picture",
         {{0}, {2, true}, {1, false, false, true}},
         {0, 1, 2},
         2,
         true},
        {"a kept press elsewhere", {{0}, {2, true}, {4, false, false, true}}, {4}, 5},
        {"a kept press with one chosen", {{0}, {0, false, false, true}}, {0}, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.What);
        pictavia::TSlideshow doc;
        edcoretest::AddPictures(doc, "abcde");
        pictavia::TSelection selection(doc);
        bool kept = false;
        for (const Press& press : c.Presses) {
            const auto pressed = selection.Press(press.Index, press.Shift, press.Ctrl, press.Keep);
            // Press answers with a 0-based index and the document counts from 1. It is stored
            // before the next press, as an editor would do.
            doc.SelectedPic = pressed.Selected + 1;
            kept = pressed.Kept;
        }
        EXPECT_EQ(selection.Chosen(), c.Chosen);
        EXPECT_EQ(doc.SelectedPic, c.Selected);
        EXPECT_EQ(kept, c.LastKept);
        for (int32_t i = 0; i < doc.Count(); ++i) {
            const bool chosen = std::find(c.Chosen.begin(), c.Chosen.end(), i) != c.Chosen.end();
            // IsChosen and Chosen must give the same answer for the whole show, not just for the
            // chosen pictures.
            EXPECT_EQ(selection.IsChosen(i), chosen) << i;
        }
    }
}

TEST(Selection, KeysMoveTheSelectedPictureAndShiftExtends) {
    // 10 pictures in rows of 4, 2 rows to a page; selected and target 1-based.
    const struct {
        pictavia::TGridKey Key;
        // A step that would leave the show does not move at all: Down from 7 would be 11 of 10 and
        // stays at 7 rather than going to the last picture. A page is 2 rows of 4, so PageDown
        // from 2 lands on 10.
        int32_t From, To;
    } moves[] = {
        {pictavia::TGridKey::Home, 6, 1},      {pictavia::TGridKey::End, 6, 10},
        {pictavia::TGridKey::Left, 1, 1},      {pictavia::TGridKey::Left, 6, 5},
        {pictavia::TGridKey::Right, 10, 10},   {pictavia::TGridKey::Right, 6, 7},
        {pictavia::TGridKey::Up, 3, 3},        {pictavia::TGridKey::Up, 6, 2},
        {pictavia::TGridKey::Down, 6, 10},     {pictavia::TGridKey::Down, 7, 7},
        {pictavia::TGridKey::PageDown, 2, 10}, {pictavia::TGridKey::PageUp, 10, 2},
    };
    for (const auto& m : moves) {
        EXPECT_EQ(pictavia::KeyTarget(m.Key, m.From, 10, 4, 2), m.To)
            << int(m.Key) << " from " << m.From;
    }
    EXPECT_EQ(pictavia::KeyTarget(pictavia::TGridKey::Home, 1, 0, 4, 2), 1) << "an empty show";

    pictavia::TSlideshow doc;
    edcoretest::AddPictures(doc, "abcdef");
    pictavia::TSelection selection(doc);
    doc.SelectedPic = selection.Press(1, false, false, false).Selected + 1;
    // KeyMoved counts from 1, unlike Press. The anchor is still index 1 from the press, so going
    // to picture 4 chooses indexes 1 to 3. Going on to picture 1 turns the range round to 0 and 1.
    selection.KeyMoved(2, 4, true);
    doc.SelectedPic = 4;
    EXPECT_EQ(selection.Chosen(), (Indexes{1, 2, 3}));
    selection.KeyMoved(4, 1, true);
    doc.SelectedPic = 1;
    EXPECT_EQ(selection.Chosen(), (Indexes{0, 1})) << "from the same anchor";
    selection.KeyMoved(1, 2, false);
    doc.SelectedPic = 2;
    EXPECT_EQ(selection.Chosen(), (Indexes{1}));
}

TEST(Selection, AllOrTheGivenPicturesChosen) {
    pictavia::TSlideshow doc;
    pictavia::TSelection selection(doc);
    // The answer says whether the selected picture had to change, not whether anything was chosen.
    EXPECT_FALSE(selection.ChooseAll());
    EXPECT_EQ(selection.Chosen(), Indexes{}) << "nothing in an empty show";

    edcoretest::AddPictures(doc, "abcd");
    // 0 stands for no selected picture, so ChooseAll has to pick one. Further down it leaves a
    // selected picture 3 alone and returns false.
    doc.SelectedPic = 0;
    EXPECT_TRUE(selection.ChooseAll()) << "the first picture becomes the selected one";
    EXPECT_EQ(doc.SelectedPic, 1);
    EXPECT_EQ(selection.Chosen(), (Indexes{0, 1, 2, 3}));
    doc.SelectedPic = 3;
    EXPECT_FALSE(selection.ChooseAll());
    EXPECT_EQ(doc.SelectedPic, 3);

    // 9 and -1 are out of range and dropped. The first valid index given, 3, becomes selected
    // picture 4, while Chosen lists them in slide order.
    selection.Choose({3, 0, 9, -1});
    EXPECT_EQ(doc.SelectedPic, 4) << "the first given in range";
    EXPECT_EQ(selection.Chosen(), (Indexes{0, 3}));
    // Counts from 1, so this removes index 3. The selection is not told and has to leave out
    // indexes past the new count.
    doc.DeletePicture(4);
    EXPECT_EQ(selection.Chosen(), (Indexes{0})) << "a chosen picture that went";
    doc.SelectedPic = 3;
    selection.ChooseSelectedOnly();
    EXPECT_EQ(selection.Chosen(), (Indexes{2}));
    selection.Choose({});
    // With no pictures chosen and a selected number beyond the three left, there is nothing to
    // fall back on.
    doc.SelectedPic = 9;
    EXPECT_EQ(selection.Chosen(), Indexes{}) << "no selected picture";
}

}  // namespace
