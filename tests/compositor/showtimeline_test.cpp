#include "compositor/showtimeline.h"

#include <gtest/gtest.h>

#include "document/slideshow.h"

namespace {

using pictavia::ShowFrame;
using pictavia::ShowOpening;
using pictavia::ShowSegment;
using pictavia::ShowTimeline;

pictavia::TShowSettings Settings(bool bleeding) {
    pictavia::TShowSettings s = pictavia::DefaultShowSettings();
    s.FadeDuration = 1000;
    s.StopTime = 2000;
    s.Bleeding = bleeding;
    return s;
}

// Fades of 1 s, stops of 2 s, three pictures; "Bleeding" adds a fade out to
// the background and its 0.01 s between pictures.
TEST(ShowTimeline, DurationsOfEachEffectAndOpening) {
    const struct {
        bool Bleeding;
        ShowOpening Opening;
        double Seconds;
        size_t Segments;
    } cases[] = {
        {false, ShowOpening::PictureShown, 9, 6},      // 3 stops, 2 fades between, 1 fade out
        {false, ShowOpening::FadeIn, 10, 7},           // and the fade in
        {true, ShowOpening::PictureShown, 11.02, 10},  // 2 more fades out, 2 short stops
        {true, ShowOpening::FadeIn, 12.02, 11},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.Bleeding) + " " + std::to_string(int(c.Opening)));
        const ShowTimeline timeline = ShowTimeline::Of(3, Settings(c.Bleeding), c.Opening);
        EXPECT_NEAR(timeline.Duration(), c.Seconds, 1e-9);
        ASSERT_EQ(timeline.Segments().size(), c.Segments);
        double start = 0;
        for (const ShowSegment& segment : timeline.Segments()) {
            EXPECT_NEAR(segment.Start, start, 1e-9);  // no gap, no overlap
            start += segment.Duration;
        }
        const ShowSegment& last = timeline.Segments().back();  // picture 3 fades out
        EXPECT_EQ(last.From, 3);
        EXPECT_EQ(last.To, 0);
        EXPECT_TRUE(last.Fades);
        EXPECT_NEAR(last.Duration, 1, 1e-9);
    }
}

TEST(ShowTimeline, CrossFadeingSegmentsStillsAndFades) {
    const ShowTimeline timeline = ShowTimeline::Of(2, Settings(false), ShowOpening::PictureShown);
    const std::vector<ShowSegment> expected = {
        {0, 2, 0, 1, false}, {2, 1, 1, 2, true}, {3, 2, 1, 2, false}, {5, 1, 2, 0, true}};
    EXPECT_EQ(timeline.Segments(), expected);
}

TEST(ShowTimeline, FirstFrameShowsPictureOneUnlessItFadesIn) {
    const auto s = Settings(true);
    EXPECT_EQ(ShowTimeline::Of(3, s, ShowOpening::PictureShown).At(0), (ShowFrame{0, 1, 1}));
    EXPECT_EQ(ShowTimeline::Of(3, s, ShowOpening::FadeIn).At(0), (ShowFrame{0, 1, 0}));
}

TEST(ShowTimeline, MomentsOfBleeding) {
    const ShowTimeline timeline = ShowTimeline::Of(2, Settings(true), ShowOpening::PictureShown);
    const struct {
        double T;
        ShowFrame Frame;
    } cases[] = {
        {1.0, {0, 1, 1}},     // the middle of picture 1's stop
        {2.5, {1, 0, 0.5}},   // half faded out to the background
        {3.005, {1, 0, 1}},   // the background between the pictures
        {3.51, {0, 2, 0.5}},  // half faded in from the background
        {5.0, {0, 2, 1}},     // picture 2's stop
        {100.0, {2, 0, 1}},   // after the end: the background stays
        {-1.0, {0, 1, 1}},    // before the start: the first frame
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.T);
        const ShowFrame frame = timeline.At(c.T);
        EXPECT_EQ(frame.From, c.Frame.From);
        EXPECT_EQ(frame.To, c.Frame.To);
        EXPECT_NEAR(frame.Mix, c.Frame.Mix, 1e-9);
    }
}

// Play's clock, run without waiting or pausing, is at every moment where the
// timeline says, for both effects.
TEST(ShowTimeline, AgreesWithPlaysClockWhenNothingWaits) {
    for (const bool bleeding : {false, true}) {
        const auto s = Settings(bleeding);
        const ShowTimeline timeline = ShowTimeline::Of(3, s, ShowOpening::FadeIn);
        pictavia::TShowClock clock(pictavia::PlanShowSteps(3, s), s.FadeDuration / 1000.0);
        const auto ready = [](const void*, int32_t) { return true; };
        constexpr double kStep = 0.125;  // exact in binary, so both sum alike
        for (double t = 0; t <= timeline.Duration() + 1; t += kStep) {
            SCOPED_TRACE(std::to_string(bleeding) + " at " + std::to_string(t));
            const ShowFrame ours = timeline.At(t);
            const ShowFrame play = clock.Frame();
            EXPECT_EQ(ours.To, play.To);
            EXPECT_NEAR(ours.Mix, play.Mix, 1e-6);
            if (play.Mix < 1) {
                EXPECT_EQ(ours.From, play.From);
            }
            clock.Advance(kStep, ready, nullptr);
        }
    }
}

TEST(ShowTimeline, EmptyShowIsTheBackground) {
    const ShowTimeline timeline = ShowTimeline::Of(0, Settings(false), ShowOpening::PictureShown);
    EXPECT_EQ(timeline.Duration(), 0);  // nothing to show, nothing to record
    EXPECT_EQ(timeline.At(0).To, 0);
    EXPECT_NEAR(ShowTimeline::Of(0, Settings(false), ShowOpening::FadeIn).Duration(), 1, 1e-9);
}

}  // namespace
