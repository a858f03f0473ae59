#pragma once
// The music as the video plays it: from the show's start, repeated when it is
// shorter than the show, cut when longer, fading out over the show's last
// seconds.

#include <cstdint>
#include <span>

#include "videoexport/musictrack.h"

namespace videoexport {

inline constexpr double kMusicFadeOutSeconds = 2.0;

// Fills out (interleaved stereo) with the show's music from frame first on;
// silence past the show's end. A track without samples gives silence.
void MixMusicForShow(const MusicTrack& track, int64_t showFrames, int64_t first,
                     std::span<float> out);

}  // namespace videoexport
