// Undo and redo of every edit, compared as the saved project; the history's
// bound; and whether the document differs from what was last saved.

#include "editorcore/history.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "showfixture.h"

namespace {

using edcoretest::AddPictures;
using edcoretest::Order;
using edcoretest::SavedBytes;
using pictavia::TChanged;
using pictavia::TEditHistory;
using pictavia::TSlideshow;
using Indexes = std::vector<int32_t>;

// Four pictures, b with a caption and c turned, as every case starts.
void MakeShow(TSlideshow& doc) {
    // The document's own SetCaption and SetTurn count pictures from 1, while the history counts
    // from 0: caption 2 here is picture 1 in the cases below, and turn 3 is picture 2.
    AddPictures(doc, "abcd");
    doc.SetCaption(2, "Harbour");
    doc.SetTurn(3, 1);
}

// The show of every case with a history of its own, and its bytes before any edit.
struct ShowAndHistory {
    ShowAndHistory() : History(Doc) {
        // Filled behind the history's back, so these changes are not steps, and the filled show is
        // the state that counts as saved.
        MakeShow(Doc);
        Before = SavedBytes(Doc);
    }
    // Must stay above History: members are built in the order they are declared, and the history
    // is given this document.
    TSlideshow Doc;
    TEditHistory History;
    std::string Before;
};

pictavia::TShowSettings ChangedSettings(const TSlideshow& doc) {
    // Starts from the document's settings, so the step differs in just the two fields below.
    pictavia::TShowSettings settings = doc.Settings;
    settings.FadeDuration = 2500;
    settings.Bleeding = false;
    return settings;
}

// Takes each kind of edit through edit, undo, redo and a second round. Comparing saved bytes
// catches captions, turns and settings, which the order of the names would not show.
TEST(EditHistory, EveryEditIsUndoneAndRedoneToTheSameBytes) {
    const struct {
        const char* What;
        std::function<TChanged(TSlideshow&, TEditHistory&)> Edit;
        const char* OrderAfter;
        // After a delete this is the picture that closed up into the first gap, or the last one
        // left if the end went. After Swap(1, 2) it is 2, where the first picture named has gone.
        Indexes Done;    // what the edit and its redo select
        // Undo selects what the edit touched, at its old places. When added pictures go again, it
        // is the picture now standing where they began, or the last one if they stood at the end.
        Indexes Undone;  // what its undo selects
        bool Settings = false;
    } cases[] = {
        {"append",
         [](TSlideshow& doc, TEditHistory& h) {
             // The Record calls come after the pictures are already in the document. The 4 is the
             // count before they were added, so the history can tell new pictures from old.
             AddPictures(doc, "xy");
             return h.RecordAppended(4);
         },
         "abcdxy",
         {4, 5},
         {3}},
        {"insert",
         [](TSlideshow& doc, TEditHistory& h) {
             // The pictures are appended first, and RecordInserted then moves those from index 4
             // on to before picture 1, so that adding and placing are undone as one step.
             AddPictures(doc, "xy");
             return h.RecordInserted(4, 1);
         },
         "axybcd",
         {1, 2},
         {1}},
        {"delete",
         [](TSlideshow&, TEditHistory& h) {
             // Given out of order on purpose: undo still answers {1, 3}, in slide order. With b
             // and d gone, c has moved up to index 1 and is selected.
             return h.Delete({3, 1});
         },
         "ac",
         {1},
         {1, 3}},
        {"delete the last",
         [](TSlideshow&, TEditHistory& h) { return h.Delete({3}); },
         "abc",
         {2},
         {3}},
        {"move to the front",
         [](TSlideshow&, TEditHistory& h) {
             return h.Move({2, 3}, 0);
         },
         "cdab",
         {0, 1},
         {2, 3}},
        {"move to the end",
         [](TSlideshow&, TEditHistory& h) { return h.Move({0}, 4); },
         "bcda",
         {3},
         {0}},
        {"swap", [](TSlideshow&, TEditHistory& h) { return h.Swap(1, 2); }, "acbd", {2}, {1}},
        {"turn",
         [](TSlideshow&, TEditHistory& h) {
             // Picture 2 already has one turn, so it goes from 1 to 0 while picture 0 goes from 0
             // round to 3. Undo has to give each its own old turn.
             return h.Turn({0, 2}, -1);
         },
         "abcd",
         {0, 2},
         {0, 2}},
        {"caption",
         [](TSlideshow&, TEditHistory& h) {
             h.Caption(1, "Harbour at night");
             // The lambda makes up this answer from what it edited, so for captions and settings
             // the check of the selection means something from the undo onwards.
             return TChanged{{1}, false};
         },
         "abcd",
         {1},
         {1}},
        {"caption removed",
         [](TSlideshow&, TEditHistory& h) {
             h.Caption(1, nullptr);
             return TChanged{{1}, false};
         },
         "abcd",
         {1},
         {1}},
        {"settings",
         [](TSlideshow& doc, TEditHistory& h) {
             // The 1 is a key for the settings field being edited. Changes in a row with the same
             // key join into one step.
             h.Settings(ChangedSettings(doc), 1);
             return TChanged{{}, true};
         },
         "abcd",
         {},
         {},
         true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.What);
        ShowAndHistory show;
        TSlideshow& doc = show.Doc;
        TEditHistory& history = show.History;
        const std::string& before = show.Before;
        const TChanged done = c.Edit(doc, history);
        EXPECT_EQ(done.Pictures, c.Done);
        EXPECT_EQ(Order(doc), c.OrderAfter);
        const std::string after = SavedBytes(doc);
        // A case that changed nothing would pass the comparisons below without testing anything.
        ASSERT_NE(before, after);
        ASSERT_TRUE(history.CanUndo());
        EXPECT_TRUE(history.Modified());

        const TChanged undone = history.Undo();
        EXPECT_EQ(SavedBytes(doc), before);
        // Nothing was ever marked as saved, so the state the history began with has to count as
        // saved.
        EXPECT_FALSE(history.Modified());
        // Tells the caller whether to show the settings again, apart from which pictures changed.
        EXPECT_EQ(undone.Settings, c.Settings);
        EXPECT_EQ(undone.Pictures, c.Undone);
        const TChanged redone = history.Redo();
        EXPECT_EQ(SavedBytes(doc), after);
        EXPECT_EQ(redone.Pictures, c.Done);
        EXPECT_FALSE(history.CanRedo());
        // Once more: steps keep what they hold across rounds.
        history.Undo();
        history.Redo();
        EXPECT_EQ(SavedBytes(doc), after);
    }
}

// An edit without effect must not become a step, or the user would undo and see nothing happen.
// The show has four pictures, so 4, 9 and -1 are out of range. Four quarter turns end where they
// began, and an empty caption counts as the same as none.
TEST(EditHistory, EditsThatChangeNothingAreNoSteps) {
    const struct {
        const char* What;
        std::function<void(TSlideshow&, TEditHistory&)> Edit;
    } cases[] = {
        {"no pictures appended", [](TSlideshow&, TEditHistory& h) { h.RecordAppended(4); }},
        {"delete of nothing",
         [](TSlideshow&, TEditHistory& h) {
             h.Delete({-1, 4});
         }},
        {"move in place",
         [](TSlideshow&, TEditHistory& h) {
             h.Move({1, 2}, 1);
         }},
        {"move of nothing", [](TSlideshow&, TEditHistory& h) { h.Move({9}, 0); }},
        {"swap with itself", [](TSlideshow&, TEditHistory& h) { h.Swap(2, 2); }},
        {"swap out of range", [](TSlideshow&, TEditHistory& h) { h.Swap(3, 4); }},
        {"a whole turn", [](TSlideshow&, TEditHistory& h) { h.Turn({0}, 4); }},
        {"the same caption", [](TSlideshow&, TEditHistory& h) { h.Caption(1, "Harbour"); }},
        {"no caption as empty", [](TSlideshow&, TEditHistory& h) { h.Caption(0, ""); }},
        {"caption out of range", [](TSlideshow&, TEditHistory& h) { h.Caption(4, "x"); }},
        {"the same settings",
         [](TSlideshow& doc, TEditHistory& h) { h.Settings(doc.Settings, 1); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.What);
        ShowAndHistory show;
        c.Edit(show.Doc, show.History);
        EXPECT_FALSE(show.History.CanUndo());
        EXPECT_FALSE(show.History.Modified());
        EXPECT_EQ(SavedBytes(show.Doc), show.Before);
    }
}

TEST(EditHistory, TypingInOneFieldIsOneStep) {
    TSlideshow doc;
    MakeShow(doc);
    TEditHistory history(doc);
    // Caption calls in a row for one picture join into one step that keeps the text from before
    // the first of them. The call for picture 2 breaks the run, so the first undo takes back that
    // caption alone.
    for (const char* text : {"a", "ab", "abc"}) {
        history.Caption(0, text);
    }
    history.Caption(2, "other picture");
    history.Undo();
    EXPECT_STREQ(doc.Entry(0)->Caption, "abc");
    history.Undo();
    EXPECT_EQ(doc.Entry(0)->Caption, nullptr) << "the three letters were one step";
    EXPECT_FALSE(history.CanUndo());

    pictavia::TShowSettings settings = doc.Settings;
    // As if 250 were typed digit by digit under key 7. FontSize comes under key 8 and so starts a
    // step of its own, and the first undo still leaves 250.
    for (int32_t ms : {2, 25, 250}) {
        settings.StopTime = ms;
        history.Settings(settings, 7);
    }
    settings.FontSize = 60;
    history.Settings(settings, 8);
    history.Undo();
    EXPECT_EQ(doc.Settings.StopTime, 250);
    history.Undo();
    EXPECT_EQ(doc.Settings.StopTime, 3000);
}

// Each step a caption of another picture, so that none joins the one before.
void CaptionSteps(TEditHistory& history, int count) {
    for (int i = 0; i < count; ++i) {
        // The number makes each text new as well. A caption equal to the one already there would
        // be no step, and the counts below would be wrong.
        history.Caption(i % 2, std::to_string(i).c_str());
    }
}

TEST(EditHistory, TheOldestStepsGoPastTheLimit) {
    const struct {
        size_t Limit;
        int Steps;
    } cases[] = {{200, 200}, {200, 201}, {200, 450}, {3, 10}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.Steps) + " steps, limit " + std::to_string(c.Limit));
        TSlideshow doc;
        MakeShow(doc);
        TEditHistory history(doc, c.Limit);
        const std::string start = SavedBytes(doc);
        CaptionSteps(history, c.Steps);
        const std::string end = SavedBytes(doc);
        int undone = 0;
        while (history.CanUndo()) {
            history.Undo();
            ++undone;
        }
        // With limit 3 and 10 steps, 3 can be undone, which leads back to the document as it was
        // after 7 edits and not to the start.
        const int kept = std::min(c.Steps, int(c.Limit));
        EXPECT_EQ(undone, kept);
        if (c.Steps <= int(c.Limit)) {
            EXPECT_EQ(SavedBytes(doc), start);
        } else {
            // The oldest state reached is the one after the steps that went.
            TSlideshow expected;
            MakeShow(expected);
            TEditHistory replay(expected);
            // Makes the dropped steps once more on a fresh show, 250 of them for 450 steps with
            // limit 200. The replay's own limit does not matter, since its document is read and
            // nothing is undone.
            CaptionSteps(replay, c.Steps - kept);
            EXPECT_EQ(SavedBytes(doc), SavedBytes(expected));
            EXPECT_TRUE(history.Modified()) << "the saved state went with them";
        }
        int redone = 0;
        while (history.CanRedo()) {
            history.Redo();
            ++redone;
        }
        EXPECT_EQ(redone, kept);
        // Steps dropped at the old end cost nothing at the new one: redoing what was kept leads to
        // the last state again.
        EXPECT_EQ(SavedBytes(doc), end);
    }
}

// What a user does, one letter each: e edit (a new step), t typing joined to
// the last step, u undo, r redo, s save, c clear (new or open); and after each
// whether the title shows unsaved changes.
struct MarkCase {
    const char* What;
    size_t Limit;
    const char* Actions;
    const char* Modified;  // '*' modified, '.' not, one per action
};

TEST(EditHistory, TheSavedStateMark) {
    // Typing after a save, "estu": the typing joins the saved step, so undo passes over the saved
    // state to the start and the mark stays. In "esueur" the new edit discards the saved step from
    // the redo side, and no undo or redo can reach it again. In "eseeeuuuu" with limit 3 the first
    // step is dropped, so the oldest state left is the saved one: the third undo clears the mark,
    // and the fourth has nothing to undo and changes nothing.
    const MarkCase cases[] = {
        {"edit and undo", 200, "eu", "*."},
        {"saved, then undone and redone", 200, "esur", "*.*."},
        {"typing after the save", 200, "estu", "*.**"},
        {"saved after an undo", 200, "eeusre", "***.**"},
        {"saved at the start, a new branch undone", 200, "seueu", ".*.*."},
        {"the saved step cut off by a new branch", 200, "esueur", "*.****"},
        {"the saved step cut off, then undone to", 200, "esueu", "*.***"},
        {"clear forgets the changes", 200, "eecu", "**.."},
        {"the saved start dropped off the bound", 3, "eeeeuuu", "*******"},
        {"the saved start kept inside the bound", 3, "eeeuuu", "*****."},
        {"saved at the step that became the start", 3, "eseeeuuuu", "*.*****.."},
    };
    for (const MarkCase& c : cases) {
        SCOPED_TRACE(c.What);
        ASSERT_EQ(std::string(c.Actions).size(), std::string(c.Modified).size());
        TSlideshow doc;
        MakeShow(doc);
        TEditHistory history(doc, c.Limit);
        int edits = 0;
        for (size_t i = 0; c.Actions[i] != '\0'; ++i) {
            switch (c.Actions[i]) {
                case 'e':
                    // Changes picture and text each time, so that no edit joins the one before or
                    // repeats a caption.
                    history.Caption(edits % 2, ("edit " + std::to_string(edits)).c_str());
                    ++edits;
                    break;
                case 't':
                    // The count has already gone up, so adding one gives the picture of the last
                    // edit: after the first edit, on picture 0, it is (1 + 1) % 2 = 0. The same
                    // picture is what makes the typing join.
                    history.Caption((edits + 1) % 2, "typed on");
                    break;
                case 'u':
                    history.Undo();
                    break;
                case 'r':
                    history.Redo();
                    break;
                case 's':
                    history.MarkSaved();
                    break;
                case 'c':
                    // The document keeps its edited captions, but the state it is in now counts as
                    // saved and there is nothing left to undo.
                    history.Clear();
                    break;
            }
            EXPECT_EQ(history.Modified(), c.Modified[i] == '*')
                << "after action " << i + 1 << " of " << c.Actions;
        }
    }
}

}  // namespace
