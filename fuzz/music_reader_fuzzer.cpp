// The music reader on arbitrary bytes: a sound file of any format it knows,
// or anything else, must give a track or a reason, within its limit, never a
// crash or a read outside the bytes.

#include <cstdint>
#include <cstdlib>
#include <span>

#include "videoexport/musictrack.h"

namespace {

// Long enough for a seed to loop, short enough to keep each run quick.
constexpr double kLimitSeconds = 4.0;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace videoexport;
    const MusicReadResult read =
        ReadMusicBytes(std::span<const uint8_t>(data, size), kLimitSeconds);
    const bool refused = read.Error != MusicError::None;
    const bool overLimit = read.Track.Frames() > int64_t(kLimitSeconds * kMusicSampleRate) ||
                           read.Track.Samples.size() % kMusicChannels != 0;
    if ((refused && !read.Track.Samples.empty()) || (!refused && read.Track.Samples.empty()) ||
        overLimit) {
        std::abort();
    }
    return 0;
}
