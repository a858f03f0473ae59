// Frames of shows of clear colours taken at chosen moments, read back by
// ImageMagick: each stop shows its picture fitted and centred, upright however
// it was turned, fades blend, "Bleeding" passes through the background, and a
// caption's ink stays inside its picture's box.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "../document/testfiles.h"
#include "../pdfexport/shell.h"
#include "compositor/showtimeline.h"
#include "compositor/slidecompositor.h"

namespace {

namespace fs = std::filesystem;
using pictavia::RgbFrame;
using pictavia::ShowContent;
using pictavia::ShowOpening;
using pictavia::ShowTimeline;
using pictavia::SlideCompositor;
using shell::Quoted;
using shell::Rgb;

constexpr uint32_t kBackground = 0x00804020;  // R 32, G 64, B 128 as 0x00BBGGRR
constexpr Rgb kBackgroundRgb{0x20, 0x40, 0x80};

struct Point {
    int x, y;
};

void WritePpm(const RgbFrame& frame, const fs::path& path) {
    const std::string header =
        "P6\n" + std::to_string(frame.Width) + " " + std::to_string(frame.Height) + "\n255\n";
    testfiles::WriteBytes(path, header + std::string(frame.Pixels.begin(), frame.Pixels.end()));
}

// The colours ImageMagick reads at the points of a picture file.
std::vector<Rgb> ReadByImageMagick(const fs::path& file, const std::vector<Point>& points,
                                   const std::string& options = "") {
    std::string format;
    for (const Point& p : points) {
        const std::string at = "p{" + std::to_string(p.x) + "," + std::to_string(p.y) + "}";
        format += "%[fx:round(255*" + at + ".r)] %[fx:round(255*" + at + ".g)] %[fx:round(255*" +
                  at + ".b)] ";
    }
    const shell::Output out =
        shell::Run("convert " + Quoted(file) + " " + options + " -format '" + format + "' info:");
    std::vector<Rgb> colours;
    const char* text = out.text.c_str();
    Rgb c{};
    int used = 0;
    while (std::sscanf(text, "%d %d %d %n", &c.r, &c.g, &c.b, &used) == 3) {
        colours.push_back(c);
        text += used;
    }
    return colours;
}

void ExpectNear(const Rgb& got, const Rgb& want, int tolerance, const std::string& what) {
    EXPECT_LE(std::abs(got.r - want.r), tolerance) << what << " red " << got.r << " vs " << want.r;
    EXPECT_LE(std::abs(got.g - want.g), tolerance)
        << what << " green " << got.g << " vs " << want.g;
    EXPECT_LE(std::abs(got.b - want.b), tolerance) << what << " blue " << got.b << " vs " << want.b;
}

class CompositorTools : public ::testing::Test {
  protected:
    // The fixtures, made once: plain colours, a portrait, and four quarters of
    // clear colours (red, lime / blue, white) in a JPEG turned by hand and in
    // one stored sideways with an EXIF orientation that stands it upright.
    static void SetUpTestSuite() {
        // One folder per process: CTest runs each test in a process of its own, side by side.
        folder = fs::path(PICTAVIA_TEST_TMP) / ("compositor_tools_" + std::to_string(::getpid()));
        fs::remove_all(folder);
        fs::create_directories(folder);
        shell::Make("cd " + Quoted(folder) +
                    " && convert -size 400x300 xc:red red.png && convert -size 400x300 xc:lime "
                    "lime.png && convert -size 300x400 xc:blue portrait.png && convert -size "
                    "300x400 xc:gray50 grey.png && convert -size 160x120 xc:red xc:lime +append "
                    "\\( -size 160x120 xc:blue xc:white +append \\) -append ppm:quad.ppm && "
                    "cjpeg -quality 95 quad.ppm > quad.jpg && convert quad.ppm -rotate -90 ppm:- "
                    "| cjpeg -quality 95 > sideways.jpg && exiftool -q -overwrite_original -n "
                    "-Orientation=6 sideways.jpg");
    }

    static void TearDownTestSuite() { fs::remove_all(folder); }

    static ShowContent Show(const std::vector<std::string>& files, bool bleeding,
                            std::vector<int32_t> turns = {},
                            std::vector<std::string> captions = {}) {
        ShowContent show;
        for (const std::string& file : files) {
            show.Files.push_back((folder / file).string());
        }
        turns.resize(files.size());
        captions.resize(files.size());
        show.Turns = turns;
        show.Captions = captions;
        show.Settings = pictavia::DefaultShowSettings();
        show.Settings.FadeDuration = 1000;
        show.Settings.StopTime = 2000;
        show.Settings.Bleeding = bleeding;
        show.Settings.BackgroundColor = kBackground;
        return show;
    }

    // The frame at t seconds, written where ImageMagick reads it.
    static fs::path FrameAt(SlideCompositor& compositor, const ShowTimeline& timeline, double t,
                            const std::string& name) {
        const fs::path path = folder / (name + ".ppm");
        WritePpm(compositor.Compose(timeline.At(t)), path);
        return path;
    }

    static fs::path folder;
};

fs::path CompositorTools::folder;

// Stops of 2 s after fades of 1 s, the show opening on picture 1: picture n's
// stop is 3(n - 1) .. 3(n - 1) + 2 seconds.
TEST_F(CompositorTools, MiddleOfEachStopShowsItsPictureUpright) {
    const ShowContent content =
        Show({"red.png", "lime.png", "portrait.png", "quad.jpg", "sideways.jpg"}, false,
             {0, 0, 0, 1, 0});
    SlideCompositor compositor(content);
    const ShowTimeline show = ShowTimeline::Of(5, content.Settings, ShowOpening::PictureShown);
    ASSERT_EQ(compositor.FrameSize().Width, 1440);  // 4:3 pages, most pictures' shape
    ASSERT_EQ(compositor.FrameSize().Height, 1080);

    const auto first = ReadByImageMagick(FrameAt(compositor, show, 0, "first"), {{720, 540}});
    ASSERT_EQ(first.size(), 1u);
    ExpectNear(first[0], {255, 0, 0}, 0, "the first frame");

    const std::vector<Point> corners = {{2, 2}, {1437, 2}, {2, 1077}, {1437, 1077}, {720, 540}};
    for (const Rgb& c : ReadByImageMagick(FrameAt(compositor, show, 1, "red"), corners)) {
        ExpectNear(c, {255, 0, 0}, 0, "red fills the frame");
    }
    for (const Rgb& c : ReadByImageMagick(FrameAt(compositor, show, 4, "lime"), corners)) {
        ExpectNear(c, {0, 255, 0}, 0, "lime fills the frame");
    }

    // The portrait: 810 pixels wide, centred, the background beside it.
    const auto portrait = ReadByImageMagick(
        FrameAt(compositor, show, 7, "portrait"),
        {{720, 540}, {316, 540}, {1123, 540}, {313, 540}, {1126, 540}, {2, 2}, {1437, 1077}});
    ASSERT_EQ(portrait.size(), 7u);
    for (size_t i = 0; i < 3; ++i) {
        ExpectNear(portrait[i], {0, 0, 255}, 0, "inside the portrait " + std::to_string(i));
    }
    for (size_t i = 3; i < 7; ++i) {
        ExpectNear(portrait[i], kBackgroundRgb, 0, "beside the portrait " + std::to_string(i));
    }

    // Turned by hand and turned by its camera: each quarter's centre as
    // ImageMagick's upright reading has it, the picture fitted to its box.
    struct Turned {
        double T;
        std::string File, Options;
        int Width, Height;  // as shown
    };
    for (const Turned& turned : {Turned{10, "quad.jpg", "-rotate 90", 240, 320},
                                 Turned{13, "sideways.jpg", "-auto-orient", 320, 240}}) {
        SCOPED_TRACE(turned.File);
        std::vector<Point> ours, theirs;
        const double scale = std::min(1440.0 / turned.Width, 1080.0 / turned.Height);
        const double left = (1440 - turned.Width * scale) / 2;
        for (const double fy : {0.25, 0.75}) {
            for (const double fx : {0.25, 0.75}) {
                ours.push_back({int(left + fx * turned.Width * scale), int(fy * 1080)});
                theirs.push_back({int(fx * turned.Width), int(fy * turned.Height)});
            }
        }
        const auto frame = ReadByImageMagick(FrameAt(compositor, show, turned.T, "turned"), ours);
        const auto reference = ReadByImageMagick(folder / turned.File, theirs, turned.Options);
        ASSERT_EQ(frame.size(), 4u);
        ASSERT_EQ(reference.size(), 4u);
        for (size_t i = 0; i < 4; ++i) {
            ExpectNear(frame[i], reference[i], 8, "quarter " + std::to_string(i));
        }
    }
}

TEST_F(CompositorTools, MiddleOfACrossFadeIsABlend) {
    ShowContent content = Show({"red.png", "lime.png"}, false);
    SlideCompositor compositor(content);
    const ShowTimeline timeline = ShowTimeline::Of(2, content.Settings, ShowOpening::PictureShown);
    const auto blend =
        ReadByImageMagick(FrameAt(compositor, timeline, 2.5, "crossfade"), {{720, 540}, {3, 3}});
    ASSERT_EQ(blend.size(), 2u);
    for (const Rgb& c : blend) {
        ExpectNear(c, {128, 128, 0}, 1, "half red, half lime");
    }
    // A quarter in: three quarters red.
    const auto quarter =
        ReadByImageMagick(FrameAt(compositor, timeline, 2.25, "quarter"), {{720, 540}});
    ASSERT_EQ(quarter.size(), 1u);
    ExpectNear(quarter[0], {191, 64, 0}, 1, "a quarter faded");
}

TEST_F(CompositorTools, BleedingPassesThroughTheBackground) {
    ShowContent content = Show({"red.png", "lime.png"}, true);
    SlideCompositor compositor(content);
    const ShowTimeline timeline = ShowTimeline::Of(2, content.Settings, ShowOpening::PictureShown);
    const struct {
        double T;
        Rgb Colour;
        std::string What;
    } cases[] = {
        {2.5, {(255 + 32 + 1) / 2, 32, 64}, "red half faded out"},
        {3.005, kBackgroundRgb, "only the background between the pictures"},
        {3.51, {16, (64 + 255 + 1) / 2, 64}, "lime half faded in"},
        {5, {0, 255, 0}, "lime's stop"},
    };
    for (const auto& c : cases) {
        const auto got =
            ReadByImageMagick(FrameAt(compositor, timeline, c.T, "bleeding"), {{720, 540}});
        ASSERT_EQ(got.size(), 1u);
        ExpectNear(got[0], c.Colour, 1, c.What);
    }
}

// The caption drawn (against the same slide without it) only inside the
// picture's box: a WinAnsi caption in Liberation Sans and a Japanese one in
// the pages' CJK font, both long enough to be broken into lines.
TEST_F(CompositorTools, CaptionInkLiesInsideThePictureBox) {
    const std::vector<std::string> captions = {
        "", "", "The harbour at night, with the boats and the lights along the quay",
        "夜の港と船の灯りが岸壁に並ぶ風景"};
    // Portraits on landscape pages (the first shape wins the tie).
    ShowContent with = Show({"red.png", "lime.png", "grey.png", "grey.png"}, false, {}, captions);
    with.Settings.FontSize = 40;
    with.Settings.TextPosX = 10;
    with.Settings.TextPosY = 80;
    with.Settings.TextColor = 0x00FFFFFF;
    with.Settings.TextBorderColor = 0x00000000;
    ShowContent without = with;
    without.Captions = {"", "", "", ""};
    SlideCompositor captioned(with), plain(without);
    for (int32_t n = 3; n <= 4; ++n) {
        SCOPED_TRACE(n);
        const pictavia::PreparedSlide& slide = captioned.Slide(n);
        EXPECT_GE(slide.CaptionLines.size(), 2u);
        const RgbFrame& bare = plain.Slide(n).Pixels;
        const pictavia::PixelRect box = slide.Picture;
        EXPECT_EQ(box, (pictavia::PixelRect{315, 0, 1125, 1080}));
        int64_t ink = 0, outside = 0;
        for (int32_t y = 0; y < bare.Height; ++y) {
            for (int32_t x = 0; x < bare.Width; ++x) {
                const size_t i = (size_t(y) * size_t(bare.Width) + size_t(x)) * 3;
                if (std::equal(bare.Pixels.begin() + long(i), bare.Pixels.begin() + long(i) + 3,
                               slide.Pixels.Pixels.begin() + long(i))) {
                    continue;
                }
                ++ink;
                outside += x < box.Left || x >= box.Right || y < box.Top || y >= box.Bottom;
            }
        }
        EXPECT_GT(ink, 2000);
        EXPECT_EQ(outside, 0);
        // ImageMagick counts as many changed pixels.
        WritePpm(slide.Pixels, folder / "with.ppm");
        WritePpm(bare, folder / "without.ppm");
        const shell::Output ae = shell::Run("compare -metric AE " + Quoted(folder / "with.ppm") +
                                            " " + Quoted(folder / "without.ppm") + " null: 2>&1");
        EXPECT_EQ(std::atoll(ae.text.c_str()), ink);
    }
}

// A still frame is its slide, handed over without a copy; a fade is blended.
// A slide prepared ahead (on another thread) waits for its frames; one no
// longer shown is let go.
TEST_F(CompositorTools, StillFramesAreTheSlidesThemselves) {
    SlideCompositor compositor(Show({"red.png", "lime.png", "portrait.png"}, false));
    const RgbFrame& still = compositor.Compose({0, 1, 1});
    EXPECT_EQ(&still, &compositor.Slide(1).Pixels);
    pictavia::PreparedSlide ahead;
    std::thread([&] { ahead = compositor.Prepare(3); }).join();
    compositor.Keep(3, std::move(ahead));
    const RgbFrame& fade = compositor.Compose({1, 2, 0.5});
    EXPECT_NE(&fade, &compositor.Slide(1).Pixels);
    EXPECT_NE(&fade, &compositor.Slide(2).Pixels);
    EXPECT_EQ(compositor.SlidesHeld(), 3u);  // 1, 2 and 3 to come
    const RgbFrame& third = compositor.Compose({2, 3, 1});
    EXPECT_EQ(compositor.SlidesHeld(), 1u);
    EXPECT_EQ(third.Pixels[size_t(540 * 1440 + 720) * 3 + 2], 255);  // the portrait's blue
}

// A large photo, DCT-scaled by its decoder and then by ours, against
// ImageMagick's Lanczos of the whole picture.
TEST_F(CompositorTools, LargePhotoFittedAsImageMagickFitsIt) {
    shell::Make("cd " + Quoted(folder) +
                " && convert -seed 3 -size 2880x2160 plasma:fractal -blur 0x2 ppm:- | cjpeg "
                "-quality 92 > photo.jpg && djpeg photo.jpg | convert - -filter Lanczos -resize "
                "1440x1080! reference.ppm");
    SlideCompositor compositor(Show({"photo.jpg"}, false));
    WritePpm(compositor.Compose({0, 1, 1}), folder / "photo.ppm");
    const shell::Output psnr = shell::Run("compare -metric PSNR " + Quoted(folder / "photo.ppm") +
                                          " " + Quoted(folder / "reference.ppm") + " null: 2>&1");
    EXPECT_GT(std::atof(psnr.text.c_str()), 35.0) << psnr.text;
}

}  // namespace
