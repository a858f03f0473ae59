// Whole shows written as videos and read back by Debian's ffprobe and ffmpeg:
// the stream, the length, the picture seen at chosen moments, the music's
// stream, an unreadable picture and a music file that cannot be read.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "../pdfexport/shell.h"
#include "compositor/showtimeline.h"
#include "document/musicfit.h"
#include "document/slideshow.h"
#include "scratch.h"
#include "videoexport/showvideo.h"

namespace fs = std::filesystem;
using shell::Quoted;
using shell::Rgb;
using videoexport::ShowVideoOutcome;

namespace {

// Exports small slide shows through ExportShowVideo and judges the resulting file with ffprobe and
// ffmpeg, run as command lines. The pictures and the music are made by ffmpeg too, so no sample
// files are needed. SetUpShow turns them into a document, the host below notes the callbacks, and
// a ShowTimeline built from the same settings supplies the length and the moment at which a frame
// is looked at.
class RecordingHost : public videoexport::ShowVideoHost {
  public:
    void Progress(int32_t n, int32_t, const std::string&) override { progress.push_back(n); }
    void PictureUnreadable(int32_t n, const std::string&) override { unreadable.push_back(n); }
    std::vector<int32_t> progress, unreadable;
};

// Short stops and fades keep the frames few; a white background tells the
// background from a black slide.
void SetUpShow(pictavia::TSlideshow& doc, const std::vector<fs::path>& pictures,
               const std::string& music) {
    for (const fs::path& picture : pictures) {
        doc.AppendEntry(picture.string().c_str(), nullptr);
    }
    // Both times are in milliseconds; the 300 returns below as the 0.3 s taken off the show's
    // length.
    doc.Settings.StopTime = 1000;
    doc.Settings.FadeDuration = 300;
    doc.Settings.BackgroundColor = 0x00FFFFFF;
    // An empty name means a show without music.
    doc.Settings.MusicFile = music;
}

// Output that is not a number reads as 0, which then fails the caller's comparison as well.
double Number(const std::string& command) {
    const shell::Output out = shell::Run(command);
    EXPECT_EQ(out.status, 0) << command;
    return std::atof(out.text.c_str());
}

std::string Text(const std::string& command) {
    return shell::Run(command).text;
}

// The middle pixel of the frame shown at t seconds, decoded by ffmpeg.
Rgb MiddleAt(const fs::path& video, double t) {
    // With -ss before -i, ffmpeg seeks in the input and the first frame it then gives is the one
    // wanted. It comes through standard output as a PPM, so no picture file is left in the folder.
    const shell::Image image =
        shell::ParsePpm(Text("ffmpeg -v error -ss " + std::to_string(t) + " -i " + Quoted(video) +
                             " -frames:v 1 -f image2pipe -vcodec ppm -"));
    // A time past the end of the video gives no picture. The failure is recorded here, and black
    // is returned so that the caller can go on.
    if (image.width == 0) {
        ADD_FAILURE() << "no frame at " << t << " s";
        return {};
    }
    return image.At(image.width / 2, image.height / 2);
}

void ExpectColour(const Rgb& got, const Rgb& want, const std::string& what) {
    // 4:2:0 and limited range move a solid colour by a few steps.
    EXPECT_NEAR(got.r, want.r, 12) << what;
    EXPECT_NEAR(got.g, want.g, 12) << what;
    EXPECT_NEAR(got.b, want.b, 12) << what;
}

struct ShowCase {
    std::string name;
    bool music;
    bool secondUnreadable;
    Rgb second;  // the middle of the second stop
};

}  // namespace

TEST(ShowVideoTools, ShowsEachPictureForItsStopWithOrWithoutMusic) {
    // The second case combines music with an unreadable second picture, whose stop must be black
    // and not the white of the background.
    const std::vector<ShowCase> cases = {
        {"plain", false, false, {0, 255, 0}},
        {"music", true, true, {0, 0, 0}},
    };
    for (const ShowCase& c : cases) {
        SCOPED_TRACE(c.name);
        const fs::path dir = ScratchFolder("showvideo", c.name);
        std::vector<fs::path> pictures;
        // Lime is full green, 0, 255, 0; ffmpeg's "green" is only half as bright and would miss
        // the expected colour.
        for (const std::string colour : {"red", "lime", "blue"}) {
            pictures.push_back(dir / (colour + ".png"));
            shell::Make("ffmpeg -v error -f lavfi -i color=c=" + colour +
                        ":s=640x480 -frames:v 1 " + Quoted(pictures.back()));
        }
        if (c.secondUnreadable) {
            // Overwrites the PNG just made, so the name stays valid and only the content cannot be
            // decoded. The temporary stream closes at the end of the statement, before the export
            // reads the file.
            std::ofstream(pictures[1]) << "not a picture";
        }
        const fs::path wav = dir / "music.wav";
        if (c.music) {
            shell::Make("ffmpeg -v error -f lavfi -i sine=f=440:d=2 -ac 2 " + Quoted(wav));
        }
        pictavia::TSlideshow doc;
        SetUpShow(doc, pictures, c.music ? wav.string() : "");
        const fs::path video = dir / "show.mp4";
        RecordingHost host;
        const auto result = videoexport::ExportShowVideo(doc, video.string(), host);
        ASSERT_EQ(result.Outcome, ShowVideoOutcome::Done) << result.Message;
        // The unreadable picture still counts as a step, so both cases report 1, 2, 3.
        EXPECT_EQ(host.progress, (std::vector<int32_t>{1, 2, 3}));
        EXPECT_EQ(host.unreadable,
                  c.secondUnreadable ? std::vector<int32_t>{2} : std::vector<int32_t>{});

        // Leaves the bare value on its line, without section marks or a key, so it can be compared
        // or read as a number directly.
        const std::string probe = "ffprobe -v error -of default=noprint_wrappers=1:nokey=1 ";
        EXPECT_EQ(
            Text(probe + "-select_streams v -show_entries stream=codec_name " + Quoted(video)),
            "h264\n");
        EXPECT_EQ(
            Text(probe + "-select_streams a -show_entries stream=codec_name " + Quoted(video)),
            c.music ? "aac\n" : "");
        // The video opens on picture 1 itself, without the fade in from the
        // background that Play opens with.
        const pictavia::ShowTimeline timeline =
            pictavia::ShowTimeline::Of(3, doc.Settings, pictavia::ShowOpening::PictureShown);
        EXPECT_NEAR(timeline.Duration(), pictavia::ShowSeconds(3, doc.Settings) - 0.3, 1e-9);
        // May differ by a thirtieth of a second and a millisecond, about 0.034 s. The same length
        // is expected with the 2 s tone as without it.
        EXPECT_NEAR(Number(probe + "-show_entries format=duration " + Quoted(video)),
                    timeline.Duration(), 1.0 / 30 + 1e-3);

        ExpectColour(MiddleAt(video, 0), {255, 0, 0}, "frame 0");
        double secondStop = -1;
        for (const pictavia::ShowSegment& segment : timeline.Segments()) {
            // Picks the segment in which picture 2 stands still. Its middle is as far as possible
            // from the fades on either side, where colours mix.
            if (!segment.Fades && segment.To == 2) {
                secondStop = segment.Start + segment.Duration / 2;
            }
        }
        // The -1 is still there if no such segment was found, and a frame at that time would prove
        // nothing.
        ASSERT_GT(secondStop, 0);
        ExpectColour(MiddleAt(video, secondStop), c.second, "the second stop");
    }
}

TEST(ShowVideoTools, MusicThatCannotBeReadIsRefusedBeforeAnythingIsWritten) {
    const fs::path dir = ScratchFolder("showvideo", "bad_music");
    const fs::path picture = dir / "red.png";
    shell::Make("ffmpeg -v error -f lavfi -i color=c=red:s=64x48 -frames:v 1 " + Quoted(picture));
    const fs::path music = dir / "music.mp3";
    std::ofstream(music) << "these are not sounds";
    pictavia::TSlideshow doc;
    SetUpShow(doc, {picture}, music.string());
    RecordingHost host;
    const auto result = videoexport::ExportShowVideo(doc, (dir / "show.mp4").string(), host);
    EXPECT_EQ(result.Outcome, ShowVideoOutcome::MusicRefused);
    // The message must name the music file, so that the user knows which one was refused.
    EXPECT_NE(result.Message.find(music.string()), std::string::npos) << result.Message;
    EXPECT_TRUE(host.progress.empty());
    std::vector<std::string> left;
    // The order of a directory listing is not defined, hence the sort. Only the two inputs may
    // remain: neither show.mp4 nor a temporary file beside it.
    for (const fs::directory_entry& entry : fs::directory_iterator(dir)) {
        left.push_back(entry.path().filename().string());
    }
    std::sort(left.begin(), left.end());
    EXPECT_EQ(left, (std::vector<std::string>{"music.mp3", "red.png"}));
}
