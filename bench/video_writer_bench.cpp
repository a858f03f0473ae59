// The video writer on a 1920 x 1080 show (CPU time) of photo-like stills and fades:
// the time spent on the held stills beside the time spent on the fades' own
// frames, in one run, the file's size and the process's peak memory.
//   video_writer_bench OUT-FOLDER [STILLS] [MUSIC-FILE]

#include <sys/resource.h>
#include <time.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "videoexport/musictrack.h"
#include "videoexport/videowriter.h"

using namespace videoexport;

namespace {

// The process's CPU time: the machine's other work does not count (the
// writer runs on one thread).
struct Clock {
    using duration = std::chrono::nanoseconds;
    using rep = duration::rep;
    using period = duration::period;
    using time_point = std::chrono::time_point<Clock>;
    // Processor time only grows, so differences between two readings are never negative.
    static constexpr bool is_steady = true;
    static time_point now() {
        timespec now{};
        clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
        // Widened to 64 bits before multiplying: 2 s and 5 ns become 2,000,000,005 ns, which would
        // not fit in 32 bits.
        return time_point(duration(int64_t(now.tv_sec) * 1'000'000'000 + now.tv_nsec));
    }
};

constexpr int32_t kWidth = 1920;
constexpr int32_t kHeight = 1080;
constexpr int64_t kStillFrames = 90;  // three seconds
constexpr int64_t kFadeFrames = 30;

// Smooth colour fields with grain, so that the encoder has a photo's work.
std::vector<uint8_t> Photo(unsigned seed) {
    // The same seed gives the same picture, so the held and the repeated run encode identical
    // shows.
    std::mt19937 random(seed);
    std::uniform_int_distribution<int> grain(-6, 6);
    std::vector<uint8_t> pixels(size_t(kWidth) * kHeight * 3);
    const int phase = int(seed * 37 % 255);
    for (int32_t y = 0; y < kHeight; ++y) {
        for (int32_t x = 0; x < kWidth; ++x) {
            uint8_t* p = &pixels[(size_t(y) * kWidth + size_t(x)) * 3];
            // Each channel wraps at 256, which leaves sharp edges among the smooth ramps: with
            // seed 1 the phase is 37, and the first channel falls from 255 to 0 at x = 1752.
            const int base[3] = {(x / 8 + phase) % 256, (y / 5 + phase * 2) % 256,
                                 ((x + y) / 12 + phase * 3) % 256};
            for (int c = 0; c < 3; ++c) {
                // Without the clamp, grain would wrap in the byte: 2 - 6 would become 252, a
                // bright speck in a dark area.
                p[c] = uint8_t(std::clamp(base[c] + grain(random), 0, 255));
            }
        }
    }
    return pixels;
}

// Mixes a towards b, with t from 0 to 1. Both pictures must have the same size, since b is read by
// a's indices.
std::vector<uint8_t> Blend(const std::vector<uint8_t>& a, const std::vector<uint8_t>& b, double t) {
    std::vector<uint8_t> out(a.size());
    for (size_t i = 0; i < a.size(); ++i) {
        // The difference is taken as int and may be negative; adding 0.5 makes the cast round to
        // nearest. For 200 and 100 at t = 0.25 this is 175.5, stored as 175.
        out[i] = uint8_t(a[i] + (b[i] - a[i]) * t + 0.5);
    }
    return out;
}

double Seconds(Clock::duration d) {
    return std::chrono::duration<double>(d).count();
}

// One export of the show with stills stored as told; prints its figures.
int Run(int argc, char** argv, StillFrames policy) {
    const int stills = argc > 2 ? std::stoi(argv[2]) : 5;
    // Both policies write to this one name, so the size has to be printed before the next run
    // replaces the file.
    const std::string file = (std::filesystem::path(argv[1]) / "bench.mp4").string();
    // Fades lie only between neighbouring stills: 5 stills give 5 * 90 + 4 * 30 = 570 frames. The
    // loop below must add exactly as many as are announced to Open.
    const int64_t frames = stills * kStillFrames + (stills - 1) * kFadeFrames;

    const Clock::time_point start = Clock::now();
    MusicReadResult music;
    if (argc > 3) {
        music = ReadMusicFile(argv[3], double(frames) / kVideoFramesPerSecond);
        if (music.Error != MusicError::None) {
            std::fprintf(stderr, "%s\n", DescribeMusicError(music.Error, argv[3]).c_str());
            return 1;
        }
    }
    VideoWriter writer;
    if (writer.Open(file, {kWidth, kHeight}, frames, argc > 3 ? &music.Track : nullptr, policy) !=
        VideoError::None) {
        return 1;
    }
    const Clock::duration opened = Clock::now() - start;
    // Kept apart so that the cost of making the test pictures is not charged to the writer.
    Clock::duration stillTime{}, fadeTime{}, pictureTime{};
    std::vector<uint8_t> previous;
    for (int s = 0; s < stills; ++s) {
        Clock::time_point t = Clock::now();
        std::vector<uint8_t> photo = Photo(unsigned(s + 1));
        pictureTime += Clock::now() - t;
        // The first still has no picture before it to fade from, so the loop is skipped when s is
        // 0.
        for (int64_t i = 0; s > 0 && i < kFadeFrames; ++i) {
            t = Clock::now();
            // The weights run from 1/31 to 30/31, so no fade frame is a plain copy of either
            // still.
            const std::vector<uint8_t> blend =
                Blend(previous, photo, double(i + 1) / double(kFadeFrames + 1));
            pictureTime += Clock::now() - t;
            t = Clock::now();
            writer.AddFrame({blend.data(), kWidth * 3, PixelOrder::Rgb});
            fadeTime += Clock::now() - t;
        }
        t = Clock::now();
        // One call stands for all 90 frames of the still; the policy given to Open decides how
        // they are stored.
        writer.AddFrame({photo.data(), kWidth * 3, PixelOrder::Rgb}, kStillFrames);
        stillTime += Clock::now() - t;
        // Moved only after the writer has had the photo; the next fade starts from it.
        previous = std::move(photo);
    }
    const Clock::time_point t = Clock::now();
    if (writer.Finish() != VideoError::None) {
        return 1;
    }
    const Clock::duration finish = Clock::now() - t;
    // Zero for a show of one still, which the fade figure below checks before dividing.
    const auto fades = double((stills - 1) * kFadeFrames);
    std::printf("\n%s stills\n", policy == StillFrames::Held ? "held" : "repeated");
    std::printf("show: %d stills of %lld frames, %d fades of %lld frames, %.1f s, %s\n", stills,
                (long long)kStillFrames, stills - 1, (long long)kFadeFrames,
                double(frames) / kVideoFramesPerSecond, argc > 3 ? "with music" : "silent");
    std::printf("open (music read and encoded): %.3f s\n", Seconds(opened));
    // Divided by the frames shown, not by the calls: five stills count as 450 frames.
    std::printf("stills: %.3f s, %.2f ms a frame of the show\n", Seconds(stillTime),
                1000 * Seconds(stillTime) / double(stills * kStillFrames));
    std::printf("fade frames: %.3f s, %.2f ms a frame\n", Seconds(fadeTime),
                fades > 0 ? 1000 * Seconds(fadeTime) / fades : 0.0);
    std::printf("finish (index to the front): %.3f s\n", Seconds(finish));
    std::printf("making the pictures (not the writer's): %.3f s\n", Seconds(pictureTime));
    std::printf("file: %.1f MB\n", double(std::filesystem::file_size(file)) / 1e6);
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: video_writer_bench OUT-FOLDER [STILLS] [MUSIC-FILE]\n");
        return 2;
    }
    std::filesystem::create_directories(argv[1]);
    // The repeated run starts only if the held one succeeded.
    if (Run(argc, argv, StillFrames::Held) != 0 || Run(argc, argv, StillFrames::Repeated) != 0) {
        return 1;
    }
    rusage usage{};
    // Linux gives this peak in KiB, for the whole life of the process. It therefore covers both
    // runs, the test pictures included, and cannot be split between the policies.
    getrusage(RUSAGE_SELF, &usage);
    std::printf("\npeak memory of both: %.1f MiB\n", double(usage.ru_maxrss) / 1024);
    return 0;
}
