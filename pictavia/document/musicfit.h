#pragma once
// "Fit to the music": the stop time that makes the show as long as its music.

#include <cstdint>
#include <optional>

#include "document/slideshow.h"

namespace pictavia {

// How far the show's end may be from the music's: one frame of a 30 fps video.
inline constexpr double kMusicFitToleranceSeconds = 1.0 / 30;

// The seconds from the first fade to the end of the last one, onto the
// closing background, as Play runs the show's steps without waiting.
double ShowSeconds(int32_t pictures, const TShowSettings& s);

// The stop time (ms) with which the show of this many pictures, with s's fade
// time and effect, ends within one frame of the music's end. Nothing when no
// stop time in 1..1000000 ms does: no pictures, music shorter than the fades
// alone or longer than the longest show, or so many pictures that a whole
// millisecond more for each moves the end by more than a frame.
std::optional<int32_t> StopTimeToFitMusic(double musicSeconds, int32_t pictures,
                                          const TShowSettings& s);

}  // namespace pictavia
