#include "document/musicfit.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "document/slidelayout.h"

namespace {

using pictavia::TShowSettings;

TShowSettings Settings(int32_t fadeMs, bool bleeding, int32_t stopMs = 3000) {
    TShowSettings s = pictavia::DefaultShowSettings();
    s.FadeDuration = fadeMs;
    s.Bleeding = bleeding;
    s.StopTime = stopMs;
    return s;
}

// The seconds Play's clock runs, in steps of a millisecond, until the closing
// background has faded in.
double PlayedSeconds(int32_t pictures, const TShowSettings& s) {
    pictavia::TShowClock clock(pictavia::PlanShowSteps(pictures, s), s.FadeDuration / 1000.0);
    const auto ready = [](const void*, int32_t) { return true; };
    int64_t ms = 0;
    while (!clock.Ended()) {
        clock.Advance(0.001, ready, nullptr);
        ++ms;
    }
    return double(ms) / 1000.0;
}

struct FitCase {
    const char* what;
    double musicSeconds;
    int32_t pictures, fadeMs;
    bool bleeding;
    bool fits;
};

// Fitted, the show as Play runs it ends within a frame (and the clock's tick)
// of the music; where no stop time can do that, none is given.
TEST(MusicFit, TheFittedShowEndsWithTheMusic) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const std::vector<FitCase> cases = {
        {"ten pictures, bleeding", 60.0, 10, 1000, true, true},
        {"ten pictures, cross fade", 60.0, 10, 1000, false, true},
        {"seven pictures, a long fade, music of odd length", 187.337, 7, 2500, true, true},
        {"one picture", 3.5, 1, 1000, false, true},
        {"sixty pictures, a short fade", 245.01, 60, 300, true, true},
        {"500 pictures that fit to the millisecond", 1000.501, 500, 1, false, true},
        {"500 pictures, no whole millisecond fits", 1000.75, 500, 1, false, false},
        {"music shorter than the fades", 2.0, 1, 1000, false, false},
        {"music longer than the longest stop time", 5000.0, 1, 1000, true, false},
        {"no pictures", 60.0, 0, 1000, true, false},
        {"music of no length", nan, 3, 1000, true, false},
    };
    for (const FitCase& c : cases) {
        SCOPED_TRACE(c.what);
        TShowSettings s = Settings(c.fadeMs, c.bleeding);
        const auto stop = pictavia::StopTimeToFitMusic(c.musicSeconds, c.pictures, s);
        ASSERT_EQ(stop.has_value(), c.fits);
        if (!stop) {
            continue;
        }
        EXPECT_GE(*stop, pictavia::kMinDuration);
        EXPECT_LE(*stop, pictavia::kMaxDuration);
        s.StopTime = *stop;
        EXPECT_NEAR(PlayedSeconds(c.pictures, s), c.musicSeconds,
                    pictavia::kMusicFitToleranceSeconds + 0.002);
        EXPECT_NEAR(pictavia::ShowSeconds(c.pictures, s), c.musicSeconds,
                    pictavia::kMusicFitToleranceSeconds);
    }
}

// The show's length is what Play's clock runs, for both effects.
TEST(MusicFit, ShowSecondsIsHowLongPlayRuns) {
    for (const bool bleeding : {true, false}) {
        for (const int32_t pictures : {1, 2, 5}) {
            const TShowSettings s = Settings(700, bleeding, 1300);
            SCOPED_TRACE(std::to_string(pictures) + (bleeding ? " bleeding" : " cross fade"));
            EXPECT_NEAR(pictavia::ShowSeconds(pictures, s), PlayedSeconds(pictures, s), 0.002);
        }
    }
}

}  // namespace
