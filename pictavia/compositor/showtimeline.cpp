#include "compositor/showtimeline.h"

#include <algorithm>

#include "document/slideshow.h"

namespace pictavia {

ShowTimeline::ShowTimeline(const std::vector<ShowStep>& steps, double fadeSeconds,
                           ShowOpening opening) {
    const double fade = std::max(fadeSeconds, 0.0);
    int32_t from = 0;
    for (size_t i = 0; i < steps.size(); ++i) {
        const ShowStep& step = steps[i];
        const bool shownAtOnce = i == 0 && opening == ShowOpening::PictureShown;
        Add(shownAtOnce ? 0 : fade, shownAtOnce ? step.Picture : from, step.Picture, true);
        if (step.Duration < 0) {
            break;  // the end stays
        }
        Add(step.Duration, from, step.Picture, false);
        from = step.Picture;
    }
    if (Segments_.empty()) {
        Segments_.push_back({0, 0, 0, 0, false});
    }
}

ShowTimeline ShowTimeline::Of(int32_t count, const TShowSettings& s, ShowOpening opening) {
    return ShowTimeline(PlanShowSteps(count, s), s.FadeDuration / 1000.0, opening);
}

// A segment of no time is left out: nothing of it is ever seen.
void ShowTimeline::Add(double duration, int32_t from, int32_t to, bool fades) {
    if (duration <= 0) {
        return;
    }
    Segments_.push_back({Duration_, duration, from, to, fades});
    Duration_ += duration;
}

ShowFrame ShowTimeline::At(double t) const {
    // The last segment that has begun; one that ends exactly at t gives way to
    // the next, as the clock moves on once a stop is over.
    const auto next = std::upper_bound(
        Segments_.begin(), Segments_.end(), t,
        [](double time, const ShowSegment& segment) { return time < segment.Start; });
    const ShowSegment& segment = next == Segments_.begin() ? Segments_.front() : *(next - 1);
    if (!segment.Fades) {
        return {segment.From, segment.To, 1};
    }
    const double mix = std::clamp((t - segment.Start) / segment.Duration, 0.0, 1.0);
    return {segment.From, segment.To, mix};
}

}  // namespace pictavia
