/*
 * Computes any stretch of the show's music from the frame number alone. No state is kept between
 * calls, so neighbouring chunks join without a seam.
 */
#include "videoexport/musicmix.h"

#include <algorithm>

namespace videoexport {
namespace {

// A linear fall to silence at the show's end; the whole show fades when it
// is shorter than the fade.
float FadeGain(int64_t frame, int64_t showFrames) {
    const auto fadeFrames = int64_t(kMusicFadeOutSeconds * kMusicSampleRate);
    const int64_t left = showFrames - frame;
    if (left >= fadeFrames) {
        return 1.0f;
    }
    // The fade spans 2 * 48,000 = 96,000 frames, so 24,000 frames before the end the gain is 0.25.
    // A show of 48,000 frames divides by its own length and starts at 1.
    return float(double(left) / double(std::min(fadeFrames, showFrames)));
}

}  // namespace

void MixMusicForShow(const MusicTrack& track, int64_t showFrames, int64_t first,
                     std::span<float> out) {
    const int64_t tuneFrames = track.Frames();
    const auto outFrames = int64_t(out.size() / kMusicChannels);
    for (int64_t i = 0; i < outFrames; ++i) {
        const int64_t frame = first + i;
        float* target = out.data() + i * kMusicChannels;
        if (frame < 0 || frame >= showFrames || tuneFrames == 0) {
            std::fill_n(target, kMusicChannels, 0.0f);
            continue;
        }
        const float gain = FadeGain(frame, showFrames);
        // The remainder repeats the tune: with 100 frames, show frame 250 plays tune frame 50. An
        // empty tune was handled above, so the divisor is not zero.
        const float* source = track.Samples.data() + (frame % tuneFrames) * kMusicChannels;
        for (int channel = 0; channel < kMusicChannels; ++channel) {
            target[channel] = source[channel] * gain;
        }
    }
}

}  // namespace videoexport
