// The frames of a fixed show of the given pictures, each as a checksum line,
// so that the Windows build's frames can be compared with the native build's.
// The show: captions in Latin, Japanese, Arabic with digits and an emoji,
// picture 2 turned a quarter, "Bleeding"; frames at each stop's and each
// fade's middle.
//   compositor_frames PICTURE...      (prints "seconds width height fnv-1a")

#include <cstdint>
#include <cstdio>

#include "compositor/showtimeline.h"
#include "compositor/slidecompositor.h"

namespace {

uint64_t Fnv1a(const std::vector<uint8_t>& bytes) {
    uint64_t hash = 14695981039346656037ull;
    for (const uint8_t b : bytes) {
        hash = (hash ^ b) * 1099511628211ull;
    }
    return hash;
}

const char* const kCaptions[] = {
    "The harbour at night, with the boats along the quay", "夜の港と船の灯り",
    "الميناء 2024 🌙",  // right to left, a number and an emoji
};

}  // namespace

int main(int argc, char** argv) {
    pictavia::ShowContent show;
    for (int i = 1; i < argc; ++i) {
        show.Files.emplace_back(argv[i]);
        show.Captions.emplace_back(kCaptions[size_t(i - 1) % std::size(kCaptions)]);
        show.Turns.push_back(i == 2 ? 1 : 0);
    }
    show.Settings = pictavia::DefaultShowSettings();
    show.Settings.FadeDuration = 1000;
    show.Settings.StopTime = 2000;
    show.Settings.Bleeding = true;
    show.Settings.FontSize = 36;
    pictavia::SlideCompositor compositor(show);
    const pictavia::ShowTimeline timeline = pictavia::ShowTimeline::Of(
        int32_t(show.Files.size()), show.Settings, pictavia::ShowOpening::PictureShown);
    for (const pictavia::ShowSegment& segment : timeline.Segments()) {
        const double t = segment.Start + segment.Duration / 2;
        const pictavia::RgbFrame& frame = compositor.Compose(timeline.At(t));
        std::printf("%.3f %d %d %016llx\n", t, frame.Width, frame.Height,
                    static_cast<unsigned long long>(Fnv1a(frame.Pixels)));
    }
    return 0;
}
