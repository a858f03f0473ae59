// The show's look and run shared by the exported pages and Play: the page's
// shape, the picture's box, the caption's place and the steps with fades.

#include "document/slidelayout.h"

#include <gtest/gtest.h>

#include <vector>

#include "document/captionwrap.h"
#include "document/slideshow.h"

namespace {

using pictavia::PictureSize;

TEST(SlideLayout, PageTakesTheMostCommonShapeWithinThreeToOne) {
    // The height is 1024 divided by the chosen shape: 4:3 gives 768, 3:4 gives 1365.3 and so 1365,
    // 3:2 gives 682.7 and so 683. A 6:1 panorama is held at 3:1, which gives 341. 4032x3024 and
    // 4000x3000 count as one shape, so they tie with the two portraits and win by coming first.
    // Sizes with a zero side have no vote.
    const struct {
        std::vector<PictureSize> Pictures;
        int32_t Height;
    } cases[] = {
        {{}, 768},
        {{{0, 0}, {5, 0}}, 768},                             // unreadable pictures only
        {{{4000, 3000}}, 768},                               // landscape 4:3
        {{{3000, 4000}, {4000, 3000}, {3000, 4000}}, 1365},  // mostly portraits
        {{{4000, 3000}, {3000, 4000}}, 768},                 // a tie: the first shape
        {{{4032, 3024}, {4000, 3000}, {3000, 4000}, {3000, 4000}}, 768},  // one shape twice
        {{{6000, 1000}}, 341},                                            // panorama held at 3:1
        {{{1000, 6000}}, 3072},                                           // strip held at 1:3
        {{{6000, 4000}}, 683},                                            // 3:2
    };
    for (const auto& c : cases) {
        const PictureSize page = pictavia::SlidePageSize(c.Pictures);
        EXPECT_EQ(page.Width, 1024);
        EXPECT_EQ(page.Height, c.Height) << c.Pictures.size();
    }
}

TEST(SlideLayout, PictureIsFittedAndCentred) {
    const PictureSize page{1024, 768};
    // The portrait is scaled by 768 / 4000 to a width of 576, which leaves (1024 - 576) / 2 = 224
    // on each side. The panorama is scaled by 1024 / 6000 to a height of 170.67, with (768 -
    // 170.67) / 2 = 298.67 above and below.
    const struct {
        PictureSize Picture;
        pictavia::SlideBox Box;
    } cases[] = {
        {{4000, 3000}, {0, 0, 1024, 768}},                    // landscape fills the page
        {{3000, 4000}, {224, 0, 576, 768}},                   // portrait between bands
        {{6000, 1000}, {0, 298.6666667, 1024, 170.6666667}},  // panorama
        {{100, 75}, {0, 0, 1024, 768}},                       // small pictures grow
        {{0, 0}, {0, 0, 1024, 768}},                          // no picture: the whole page
    };
    for (const auto& c : cases) {
        const pictavia::SlideBox box = pictavia::PictureBoxOnPage(c.Picture, page);
        // The expected thirds are written with seven decimals, so an exact comparison would fail.
        EXPECT_NEAR(box.X, c.Box.X, 1e-6) << c.Picture.Width;
        EXPECT_NEAR(box.Y, c.Box.Y, 1e-6) << c.Picture.Width;
        EXPECT_NEAR(box.Width, c.Box.Width, 1e-6) << c.Picture.Width;
        EXPECT_NEAR(box.Height, c.Box.Height, 1e-6) << c.Picture.Width;
    }
}

TEST(SlideLayout, CaptionStandsAtThePercentagesOfTheBox) {
    pictavia::TShowSettings s = pictavia::DefaultShowSettings();
    s.FontSize = 48;
    s.TextPosX = 5;
    const pictavia::SlideBox portrait{224, 0, 576, 768};
    const pictavia::SlideBox panorama{0, 298.6666667, 1024, 170.6666667};
    // X is 224 + 5% of 576 = 252.8. Baselines count upwards from the bottom, while TextPosY counts
    // down from the top of the box: 80 gives 20% of 768 = 153.6. With two lines the first stands
    // one leading of 57.6 higher, at 211.2, so the last keeps the 153.6. On the panorama, 50 gives
    // 298.67 + 85.33 = 384.
    const struct {
        const char* Caption;
        int32_t PosY;
        pictavia::SlideBox Box;
        double X, Baseline;
        size_t Lines;
    } cases[] = {
        {"Hello", 80, portrait, 252.8, 153.6, 1},      {"Hello", 20, portrait, 252.8, 614.4, 1},
        {"One\r\nTwo", 80, portrait, 252.8, 211.2, 2},  // grows upwards in the lower half
        {"One\r\nTwo", 20, portrait, 252.8, 614.4, 2},  // downwards in the upper half
        {"Sea", 50, panorama, 51.2, 384, 1},
    };
    for (const auto& c : cases) {
        s.TextPosY = c.PosY;
        const pictavia::CaptionPlace place = pictavia::PlaceCaption(c.Caption, s, c.Box);
        EXPECT_NEAR(place.X, c.X, 1e-6) << c.Caption << " " << c.PosY;
        EXPECT_NEAR(place.FirstBaseline, c.Baseline, 1e-6) << c.Caption << " " << c.PosY;
        EXPECT_EQ(place.Lines.size(), c.Lines) << c.Caption;
        EXPECT_DOUBLE_EQ(place.Leading, 48 * 1.2);
    }
}

TEST(SlideLayout, LongCaptionsBreakInsideTheBoxAndEmptyOnesHaveNoLines) {
    pictavia::TShowSettings s = pictavia::DefaultShowSettings();
    s.FontSize = 48;
    s.TextPosX = 5;
    s.TextPosY = 80;
    const pictavia::SlideBox portrait{224, 0, 576, 768};
    const pictavia::CaptionPlace place = pictavia::PlaceCaption(
        "A caption long enough to need more than one line here", s, portrait);
    // With one line the checks below would pass without any break having been tried.
    ASSERT_GT(place.Lines.size(), 1u);
    for (const std::string& line : place.Lines) {
        // HelveticaWidth is taken for a font size of 1, hence the factor 48. A line has to end at
        // least one unit before the right edge of the box.
        EXPECT_LE(place.X + pictavia::HelveticaWidth(line) * 48, 224 + 576 - 1) << line;
    }
    // The last line stays at 153.6, and each line above it lifts the first baseline by 57.6.
    EXPECT_NEAR(place.FirstBaseline, 153.6 + 57.6 * double(place.Lines.size() - 1), 1e-6);
    EXPECT_TRUE(pictavia::PlaceCaption(nullptr, s, portrait).Lines.empty());
    EXPECT_TRUE(pictavia::PlaceCaption("", s, portrait).Lines.empty());
    s.FontSize = 0;  // an old project's size below 1 is drawn at 1
    EXPECT_DOUBLE_EQ(pictavia::PlaceCaption("x", s, portrait).FontSize, 1);
}

TEST(SlideLayout, StepsInBothModesFromAnyPicture) {
    pictavia::TShowSettings s = pictavia::DefaultShowSettings();
    // Milliseconds here, seconds in the steps: 2500 becomes 2.5.
    s.StopTime = 2500;
    using Steps = std::vector<std::pair<int32_t, double>>;
    // Picture 0 is the background. With Bleeding it stands for 0.01 seconds between two pictures;
    // without it, one picture follows the other directly. Both modes close with a background step
    // whose duration is -1, and a show without pictures has that step alone.
    const struct {
        bool Bleeding;
        int32_t Count, First;
        Steps Expected;
    } cases[] = {
        {false, 3, 1, {{1, 2.5}, {2, 2.5}, {3, 2.5}, {0, -1}}},
        {true, 3, 1, {{1, 2.5}, {0, 0.01}, {2, 2.5}, {0, 0.01}, {3, 2.5}, {0, -1}}},
        {true, 3, 2, {{2, 2.5}, {0, 0.01}, {3, 2.5}, {0, -1}}},
        {false, 3, 3, {{3, 2.5}, {0, -1}}},
        {false, 0, 1, {{0, -1}}},
    };
    for (const auto& c : cases) {
        s.Bleeding = c.Bleeding;
        Steps steps;
        for (const pictavia::ShowStep& step : pictavia::PlanShowSteps(c.Count, s, c.First)) {
            steps.emplace_back(step.Picture, step.Duration);
        }
        EXPECT_EQ(steps, c.Expected) << c.Bleeding << " " << c.First;
    }
}

}  // namespace

namespace {

using pictavia::ShowFrame;
using pictavia::TShowClock;

bool AllReady(const void*, int32_t) {
    return true;
}

// Pictures up to *context are ready.
bool ReadyUpTo(const void* context, int32_t picture) {
    // The context must point to an int32_t that outlives the call. It is read anew each time, so a
    // test can raise the limit between two calls of Advance.
    return picture <= *static_cast<const int32_t*>(context);
}

// Each picture takes three seconds, one to fade in and two to stand. The 1.0 handed to the clock
// is the fade in seconds, matching the FadeDuration of 1000.
TShowClock ClockOf(bool bleeding, int32_t count = 3, int32_t first = 1) {
    pictavia::TShowSettings s = pictavia::DefaultShowSettings();
    s.FadeDuration = 1000;
    s.StopTime = 2000;
    s.Bleeding = bleeding;
    return TShowClock(pictavia::PlanShowSteps(count, s, first), 1.0);
}

// What is seen after each span of time, from the start.
TEST(ShowClock, FadesAndStopsInBothModes) {
    // Without Bleeding picture 2 starts at 3, so 3.25 is a quarter into its fade, and the closing
    // fade starts at 9. With it, picture 1 fades out from 3 to 4 and the background stands for
    // 0.01, so picture 2 starts at 4.01.
    const struct {
        bool Bleeding;
        double After;
        ShowFrame Seen;
    } cases[] = {
        {false, 0, {0, 1, 0}},           {false, 0.5, {0, 1, 0.5}}, {false, 2.5, {0, 1, 1}},
        {false, 3.25, {1, 2, 0.25}},      // picture 2 fades in over picture 1
        {false, 9.5, {3, 0, 0.5}},        // the last fades out to the background
        {true, 3.5, {1, 0, 0.5}},         // out to the background first
        {true, 4.01 + 0.5, {0, 2, 0.5}},  // then picture 2 in
        {true, 100, {3, 0, 1}},
    };
    for (const auto& c : cases) {
        TShowClock clock = ClockOf(c.Bleeding);
        // In uneven steps, as timer ticks come.
        for (double t = 0; t < c.After;) {
            // The last tick is cut to what is left, so the clock stops at exactly After. With
            // After at 0 there is no tick, and the first frame is seen untouched.
            const double tick = std::min(0.016 + (t > 1 ? 0.009 : 0), c.After - t);
            clock.Advance(tick, &AllReady, nullptr);
            t += tick;
        }
        const ShowFrame seen = clock.Frame();
        EXPECT_EQ(seen.From, c.Seen.From) << c.Bleeding << " " << c.After;
        EXPECT_EQ(seen.To, c.Seen.To) << c.Bleeding << " " << c.After;
        EXPECT_NEAR(seen.Mix, c.Seen.Mix, 0.02) << c.Bleeding << " " << c.After;
    }
}

TEST(ShowClock, PauseHoldsAndStepsFadeFromWhatIsSeen) {
    TShowClock clock = ClockOf(true);
    // One second of fade and half a second of the stop, so picture 1 is fully seen when the pause
    // begins.
    clock.Advance(1.5, &AllReady, nullptr);
    clock.SetPaused(true);
    clock.Advance(10, &AllReady, nullptr);
    EXPECT_EQ(clock.Frame(), (ShowFrame{0, 1, 1}));
    clock.StepForward();  // skips the background between pictures
    EXPECT_EQ(clock.Frame(), (ShowFrame{1, 2, 0}));
    clock.Advance(10, &AllReady, nullptr);
    EXPECT_EQ(clock.Frame(), (ShowFrame{1, 2, 1})) << "the step fades in while paused";
    clock.StepBack();
    // The step back fades from picture 2, which was on screen, and starts again at a mix of 0.
    EXPECT_EQ(clock.Frame(), (ShowFrame{2, 1, 0}));
    clock.StepBack();  // nothing before the first
    EXPECT_EQ(clock.Frame(), (ShowFrame{2, 1, 0}));
    // The clock is on its way to picture 1, so three steps lead to 2, to 3 and to the closing
    // background.
    clock.StepForward();
    clock.StepForward();
    clock.StepForward();  // past the last: the closing background
    EXPECT_FALSE(clock.Ended());
    clock.SetPaused(false);
    // Arriving at the closing step is not yet the end. The show has ended once the pause is lifted
    // and the one-second fade to the background has run.
    clock.Advance(1, &AllReady, nullptr);
    EXPECT_TRUE(clock.Ended());
    EXPECT_EQ(clock.Frame(), (ShowFrame{3, 0, 1}));
}

TEST(ShowClock, WaitsForPicturesThatAreNotReady) {
    TShowClock clock = ClockOf(false);
    int32_t ready = 0;
    clock.Advance(5, &ReadyUpTo, &ready);
    EXPECT_EQ(clock.Frame(), (ShowFrame{0, 1, 0}))
        << "picture 1 is not faded in before it is ready";
    ready = 1;
    // Ten seconds in one call would reach far into picture 2, but the clock fades picture 1 in,
    // lets it stand and then holds there.
    clock.Advance(10, &ReadyUpTo, &ready);
    EXPECT_EQ(clock.Frame(), (ShowFrame{0, 1, 1})) << "picture 1 stays until picture 2 is ready";
    ready = 2;
    // The time spent waiting is not made up: half a second after picture 2 is ready its fade is
    // exactly half done.
    clock.Advance(0.5, &ReadyUpTo, &ready);
    EXPECT_EQ(clock.Frame(), (ShowFrame{1, 2, 0.5}));
}

TEST(ShowClock, WantsTheSeenAndTheNextPictures) {
    TShowClock clock = ClockOf(true, 4, 2);
    // The show starts at picture 2, so picture 1 is not asked for.
    EXPECT_EQ(clock.PicturesWanted(), (std::vector<int32_t>{2, 3}));
    clock.Advance(3.5, &AllReady, nullptr);  // 2 fading out to the background
    // The background needs no loading and is left out. Picture 2 is still wanted because it can be
    // seen until the fade ends.
    EXPECT_EQ(clock.PicturesWanted(), (std::vector<int32_t>{2, 3}));
    clock.StepForward();
    clock.StepForward();
    // The two steps lead past 3 to 4, the last picture. It comes first as the one fading in, then
    // 3, which it fades from; nothing follows 4.
    EXPECT_EQ(clock.PicturesWanted(), (std::vector<int32_t>{4, 3}));
}

}  // namespace
