/*
 * Exercises the in-memory slideshow document: adding, deleting, swapping, captioning and emptying
 * pictures, the settings' defaults and reset, and the clamping of durations. Every test that needs
 * a document builds its own, so no state passes between tests. Two ways of counting meet here:
 * Entry and SwapPictures take indexes from 0, while SelectedPic, DeletePicture and SetCaption take
 * picture numbers from 1.
 */
#include "document/slideshow.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

using pictavia::TSlideshow;

// Copies the file names in document order, so one comparison checks both the order and the count.
std::vector<std::string> Names(TSlideshow& doc) {
    std::vector<std::string> names;
    for (int32_t i = 0; i < doc.Count(); ++i) {
        names.emplace_back(doc.Entry(i)->FileName);
    }
    return names;
}

TEST(Slideshow, NewDocumentIsEmptyWithDefaults) {
    TSlideshow doc;
    EXPECT_EQ(doc.Count(), 0);
    EXPECT_EQ(doc.SelectedPic, 1);
    // SelectedPic is 1 even without pictures, so HasSelection must be asked whether that number
    // has a picture.
    EXPECT_FALSE(doc.HasSelection());
    const pictavia::TShowSettings defaults{.FadeDuration = 1000,
                                           .StopTime = 3000,
                                           .BackgroundColor = 0xFFFFFF,
                                           .TextColor = 0x00FFFF,
                                           .TextBorderColor = 0,
                                           .TextPosX = 2,
                                           .TextPosY = 95,
                                           .FontSize = 40,
                                           .Bleeding = true,
                                           .FullScreen = false,
                                           .ShowPdfAfterCreation = true,
                                           .FileNameAsDefaultText = false};
    EXPECT_EQ(doc.Settings, defaults);
}

TEST(Slideshow, AppendCopiesStringsWithExactLength) {
    TSlideshow doc;
    std::string path = "C:\\pics\\a.jpg";
    auto* e = doc.AppendEntry(path.c_str(), nullptr);
    EXPECT_EQ(doc.CurPic, e);
    path[0] = 'X';
    EXPECT_STREQ(e->FileName, "C:\\pics\\a.jpg") << "the entry holds its own copy";
    // A null caption stays null, while the empty one below stays an empty string; the two are kept
    // apart.
    EXPECT_EQ(e->Caption, nullptr);
    EXPECT_EQ(e->Thumbnail.Bits, nullptr);
    doc.AppendEntry("b.png", "");
    EXPECT_STREQ(doc.CurPic->Caption, "");
}

TEST(Slideshow, FreeAllPicsReleasesThumbnailsAndResetsSelection) {
    TSlideshow doc;
    // Emptying an already empty document must work too.
    doc.FreeAllPics();
    EXPECT_EQ(doc.Count(), 0);
    EXPECT_EQ(doc.SelectedPic, 1);

    doc.AppendEntry("a", "x");
    newdib(&doc.CurPic->Thumbnail, 80, 60, 24, nullptr,
           0);  // LeakSanitizer would report a missed deldib
    ASSERT_NE(doc.CurPic->Thumbnail.Bits, nullptr);
    doc.AppendEntry("b", nullptr);  // never-made thumbnail still goes to deldib
    // Moved off 1 so that the reset by FreeAllPics shows.
    doc.SelectedPic = 2;
    doc.FreeAllPics();
    EXPECT_EQ(doc.Count(), 0);
    EXPECT_EQ(doc.SelectedPic, 1);
    EXPECT_EQ(doc.CurPic, nullptr);
}

TEST(Slideshow, DeleteKeepsSelectedNumber) {
    TSlideshow doc;
    for (const char* n : {"A", "B", "C"}) {
        doc.AppendEntry(n, nullptr);
    }
    doc.SelectedPic = 3;
    doc.DeletePicture(3);
    EXPECT_EQ(Names(doc), (std::vector<std::string>{"A", "B"}));
    // Deleting does not move the selection to a neighbour: number 3 now exceeds the count of 2.
    EXPECT_EQ(doc.SelectedPic, 3);
    EXPECT_FALSE(doc.HasSelection()) << "after deleting the last picture none is selected";
    // With two pictures left, 3 is past the end and 0 below the first number; neither call removes
    // anything.
    doc.DeletePicture(3);
    doc.DeletePicture(0);
    EXPECT_EQ(Names(doc), (std::vector<std::string>{"A", "B"}));
    doc.DeletePicture(1);
    EXPECT_EQ(Names(doc), (std::vector<std::string>{"B"}));
}

TEST(Slideshow, SwapAndCaptions) {
    TSlideshow doc;
    for (const char* n : {"A", "B", "C"}) {
        doc.AppendEntry(n, nullptr);
    }
    doc.SwapPictures(1, 0);
    EXPECT_EQ(Names(doc), (std::vector<std::string>{"B", "A", "C"}));
    // CurPic ends at index 0, where B now stands, although C was appended last.
    EXPECT_EQ(doc.CurPic, doc.Entry(0));

    doc.SetCaption(2, "first");
    doc.SetCaption(2, "second\r\nline");
    EXPECT_STREQ(doc.Entry(1)->Caption, "second\r\nline");
    doc.SetCaption(3, "");
    EXPECT_NE(doc.Entry(2)->Caption, nullptr);
    EXPECT_STREQ(doc.Entry(2)->Caption, "");
    // Number 4 is past the three pictures, so nothing changes; picture 1, never given a caption,
    // still has null.
    doc.SetCaption(4, "ignored");
    EXPECT_EQ(doc.Entry(0)->Caption, nullptr);
}

TEST(Slideshow, ResetSettingsKeepsFileNameDefault) {
    TSlideshow doc;
    doc.Settings.FadeDuration = 7;
    doc.Settings.Bleeding = false;
    doc.Settings.TextColor = 0x123456;
    // The default is false, so true surviving the reset shows that this field is left out of it.
    doc.Settings.FileNameAsDefaultText = true;
    doc.ResetSettings();
    EXPECT_EQ(doc.Settings.FadeDuration, 1000);
    EXPECT_TRUE(doc.Settings.Bleeding);
    EXPECT_EQ(doc.Settings.TextColor, 0x00FFFFu);
    EXPECT_TRUE(doc.Settings.FileNameAsDefaultText);
}

TEST(Slideshow, ClampDurationHoldsRange) {
    struct Case {
        int64_t in;
        int32_t out;
    };
    // The range is 1 to 1000000, both ends included. The low 32 bits of 2^40 are zero, so
    // narrowing before clamping would give 1 instead of 1000000.
    for (Case c : {Case{0, 1}, Case{-5, 1}, Case{1, 1}, Case{1000000, 1000000},
                   Case{1000001, 1000000}, Case{int64_t{1} << 40, 1000000}}) {
        EXPECT_EQ(pictavia::ClampDuration(c.in), c.out) << c.in;
    }
}

}  // namespace
