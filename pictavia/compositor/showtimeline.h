#pragma once
// The show laid out on a clock that never waits: what is seen at any moment
// of an uninterrupted run, the same steps, fades and stops as Play runs them.
// A recording takes its frames from it. Portable: no window-system calls.

#include <cstdint>
#include <vector>

#include "document/slidelayout.h"

namespace pictavia {

// A stretch of the show in which one thing happens: To fades in over From
// (Fades), or To stays as it is (a still: one frame held).
struct ShowSegment {
    double Start = 0;     // seconds from the show's start
    double Duration = 0;  // seconds
    int32_t From = 0;     // pictures 1-based, 0 the background
    int32_t To = 0;
    bool Fades = false;
    bool operator==(const ShowSegment&) const = default;
};

// How the show begins: with picture 1 already there (a recording's first
// frame is what a player shows before it starts), or fading in from the
// background, as Play opens.
enum class ShowOpening { PictureShown, FadeIn };

class ShowTimeline {
  public:
    ShowTimeline(const std::vector<ShowStep>& steps, double fadeSeconds, ShowOpening opening);
    // The whole show of count pictures, from picture 1.
    static ShowTimeline Of(int32_t count, const TShowSettings& s, ShowOpening opening);

    // Until the closing background has faded in.
    double Duration() const { return Duration_; }
    // What is seen at t seconds (held at the ends outside 0..Duration), as
    // Play's clock gives it after running t seconds with every picture ready.
    ShowFrame At(double t) const;
    const std::vector<ShowSegment>& Segments() const { return Segments_; }

  private:
    void Add(double duration, int32_t from, int32_t to, bool fades);

    std::vector<ShowSegment> Segments_;
    double Duration_ = 0;
};

}  // namespace pictavia
