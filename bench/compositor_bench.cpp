// Benchmark: the compositor's frames at 1920 x 1080, side by side in one run:
// a still frame (a prepared slide handed over), a fade frame (two slides
// blended) beside a plain copy of a frame's bytes (the floor a blend cannot
// beat), and the one-off preparation of a slide from a 12-megapixel JPEG with
// a caption.
//   compositor_bench FOLDER     (pictures are made there with bildkit)

#include <chrono>
#include <cstdio>
#include <cstring>
#include <functional>
#include <string>

#include "bildkit/bildkit.h"
#include "compositor/slidecompositor.h"

namespace {

// A 16:9 photo-sized JPEG of smooth colours, so the decoder has real work.
std::string MakePhoto(const std::string& folder, const char* name, int shift) {
    bildkit::DibOwner dib;
    newdib(dib.Out(), 4608, 2592, 24, nullptr, 0);
    for (int32_t y = 0; y < 2592; ++y) {
        uint8_t* row = dib.Get().Bits + size_t(y) * size_t(dib.Get().BytesPerRow);
        for (int32_t x = 0; x < 4608; ++x) {
            row[x * 3] = uint8_t(x / 19 + shift), row[x * 3 + 1] = uint8_t(y / 11);
            row[x * 3 + 2] = uint8_t((x + y) / 27 - shift);
        }
    }
    const std::string path = folder + "/" + name;
    SaveDib(dib.Get(), path.c_str(), bildkit::kJpegFormat, 0);
    return path;
}

// Calls per second of work, run for about a second.
double PerSecond(const std::function<void()>& work) {
    using Clock = std::chrono::steady_clock;
    work();  // warm
    const auto start = Clock::now();
    int calls = 0;
    double seconds = 0;
    while (seconds < 1.0) {
        work();
        ++calls;
        seconds = std::chrono::duration<double>(Clock::now() - start).count();
    }
    return calls / seconds;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: compositor_bench FOLDER\n");
        return 2;
    }
    pictavia::ShowContent show;
    show.Files = {MakePhoto(argv[1], "a.jpg", 0), MakePhoto(argv[1], "b.jpg", 90)};
    show.Captions = {"The harbour at night", "Boats along the quay"};
    show.Turns = {0, 0};
    show.Settings = pictavia::DefaultShowSettings();
    pictavia::SlideCompositor compositor(show);
    const pictavia::PictureSize frame = compositor.FrameSize();
    std::printf("frame %d x %d\n", frame.Width, frame.Height);

    const auto start = std::chrono::steady_clock::now();
    compositor.Slide(1);
    const double prepareMs =
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    compositor.Slide(2);

    volatile uint8_t sink = 0;
    const double still = PerSecond([&] { sink = compositor.Compose({0, 1, 1}).Pixels[0]; });
    double mix = 0;
    const double fade = PerSecond([&] {
        mix = mix >= 0.99 ? 0.01 : mix + 0.01;
        sink = compositor.Compose({1, 2, mix}).Pixels[0];
    });
    pictavia::RgbFrame copy;
    const pictavia::RgbFrame& slide = compositor.Slide(1).Pixels;
    const double copied = PerSecond([&] {
        copy.Pixels.resize(slide.Pixels.size());
        std::memcpy(copy.Pixels.data(), slide.Pixels.data(), slide.Pixels.size());
        sink = copy.Pixels[0];
    });
    std::printf("%-38s %12.0f frames/s\n", "still frame (slide handed over)", still);
    std::printf("%-38s %12.0f frames/s\n", "fade frame (two slides blended)", fade);
    std::printf("%-38s %12.0f frames/s\n", "a frame's bytes copied (the floor)", copied);
    std::printf("%-38s %12.1f ms\n", "slide prepared from a 12 MP JPEG", prepareMs);
    return 0;
}
