#pragma once
// A show's music read whole into memory as 48 kHz stereo samples, ready to be
// looped, cut and faded to the show's length and encoded beside the pictures.
// A file that cannot be read is refused with its reason before anything of
// the video is written.

#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace videoexport {

inline constexpr int kMusicSampleRate = 48000;
inline constexpr int kMusicChannels = 2;

enum class MusicError {
    None,
    NotFound,   // no such file, or it cannot be opened
    NotASound,  // no format or sound stream we read
    Damaged,    // a sound file whose stream breaks off or will not decode
};

// The refusal as the user reads it, naming the file.
std::string DescribeMusicError(MusicError error, const std::string& path);

struct MusicTrack {
    // Interleaved left, right; at most the limit it was read with.
    std::vector<float> Samples;

    int64_t Frames() const { return int64_t(Samples.size() / kMusicChannels); }
};

struct MusicReadResult {
    MusicTrack Track;
    MusicError Error = MusicError::None;
};

// Reads at most maxSeconds of the music (no more is ever played: the show
// cuts the rest), so that a long file or one whose header claims hours costs
// a bounded amount of memory and time.
MusicReadResult ReadMusicFile(const std::string& path, double maxSeconds);
MusicReadResult ReadMusicBytes(std::span<const uint8_t> bytes, double maxSeconds);

}  // namespace videoexport
