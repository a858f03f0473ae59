// Writes one small show as an MP4 file, with music read from a WAV file when
// one is given: run by both builds, so that their files can be compared and
// the Windows one checked with the host's ffprobe.
//   video_sample OUT.mp4 [MUSIC.wav]

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "videoexport/musictrack.h"
#include "videoexport/videowriter.h"

using namespace videoexport;

namespace {

constexpr int32_t kWidth = 320;
constexpr int32_t kHeight = 240;
constexpr int64_t kStill = 45;
constexpr int64_t kFade = 15;

std::vector<uint8_t> Picture(int shade) {
    std::vector<uint8_t> pixels(size_t(kWidth) * kHeight * 3);
    for (size_t i = 0; i < pixels.size(); ++i) {
        const size_t x = (i / 3) % kWidth;
        pixels[i] = uint8_t((x + size_t(shade) * (i % 3 + 1)) % 256);
    }
    return pixels;
}

int Fail(const std::string& message) {
    std::fprintf(stderr, "%s\n", message.c_str());
    return 1;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        return Fail("usage: video_sample OUT.mp4 [MUSIC]");
    }
    const int64_t frames = 2 * kStill + kFade;
    MusicReadResult music;
    if (argc > 2) {
        music = ReadMusicFile(argv[2], double(frames) / kVideoFramesPerSecond);
        if (music.Error != MusicError::None) {
            return Fail(DescribeMusicError(music.Error, argv[2]));
        }
    }
    VideoWriter writer;
    VideoError error =
        writer.Open(argv[1], {kWidth, kHeight}, frames, argc > 2 ? &music.Track : nullptr);
    const std::vector<uint8_t> first = Picture(40);
    const std::vector<uint8_t> second = Picture(160);
    if (error == VideoError::None) {
        error = writer.AddFrame({first.data(), kWidth * 3, PixelOrder::Rgb}, kStill);
    }
    for (int64_t i = 1; i <= kFade && error == VideoError::None; ++i) {
        std::vector<uint8_t> blend(first.size());
        for (size_t p = 0; p < blend.size(); ++p) {
            blend[p] = uint8_t((first[p] * (kFade + 1 - i) + second[p] * i) / (kFade + 1));
        }
        error = writer.AddFrame({blend.data(), kWidth * 3, PixelOrder::Rgb});
    }
    if (error == VideoError::None) {
        error = writer.AddFrame({second.data(), kWidth * 3, PixelOrder::Rgb}, kStill);
    }
    if (error == VideoError::None) {
        error = writer.Finish();
    }
    return error == VideoError::None ? 0 : Fail(DescribeVideoError(error, argv[1]));
}
