#include "document/musicfit.h"

#include <cmath>

#include "document/slidelayout.h"

namespace pictavia {

double ShowSeconds(int32_t pictures, const TShowSettings& s) {
    const double fade = s.FadeDuration / 1000.0;
    double seconds = 0;
    for (const ShowStep& step : PlanShowSteps(pictures, s)) {
        // The closing background's fade ends the show; it then stays for good.
        seconds += fade + (step.Duration >= 0 ? step.Duration : 0);
    }
    return seconds;
}

std::optional<int32_t> StopTimeToFitMusic(double musicSeconds, int32_t pictures,
                                          const TShowSettings& s) {
    if (pictures <= 0 || !std::isfinite(musicSeconds)) {
        return std::nullopt;
    }
    // Each picture stays for the stop time once, so the show grows by the
    // picture count for each second of it; the rest is fades and gaps.
    TShowSettings fitted = s;
    fitted.StopTime = kMinDuration;
    const double rest = ShowSeconds(pictures, fitted) - pictures * (kMinDuration / 1000.0);
    const double stopMs = std::round((musicSeconds - rest) / pictures * 1000.0);
    if (!(stopMs >= kMinDuration && stopMs <= kMaxDuration)) {
        return std::nullopt;
    }
    fitted.StopTime = int32_t(stopMs);
    if (std::fabs(ShowSeconds(pictures, fitted) - musicSeconds) > kMusicFitToleranceSeconds) {
        return std::nullopt;
    }
    return fitted.StopTime;
}

}  // namespace pictavia
