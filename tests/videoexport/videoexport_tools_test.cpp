// Videos written by VideoWriter, checked with Debian's ffprobe and ffmpeg:
// the stream's codec, profile, level, pixels, rate and length, the index at
// the front, and the music's length, repetition and fade-out. Music fixtures
// in every format are made by Debian's ffmpeg at test time.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "../pdfexport/shell.h"
#include "scratch.h"
#include "videoexport/musictrack.h"
#include "videoexport/videowriter.h"

namespace fs = std::filesystem;
using namespace videoexport;

namespace {

// A synthetic show: stills of a colour each, held, and fades between them
// (every fade frame a picture of its own).
struct ShowPart {
    uint8_t r, g, b;
    int64_t frames;
    // When true, the part blends from the previous part's colour to its own over its frames. When
    // false, it is one still held for that many frames.
    bool fadeIn;
};

constexpr int32_t kWidth = 320;
constexpr int32_t kHeight = 240;

// Takes doubles so that a fade can pass fractional colours. Adding 0.5 before the cast rounds to
// the nearest value, so 109.33 becomes 109; the inputs must stay within 0 to 255.
std::vector<uint8_t> Solid(double r, double g, double b) {
    std::vector<uint8_t> pixels(size_t(kWidth) * kHeight * 3);
    for (size_t i = 0; i < pixels.size(); i += 3) {
        pixels[i] = uint8_t(r + 0.5);
        pixels[i + 1] = uint8_t(g + 0.5);
        pixels[i + 2] = uint8_t(b + 0.5);
    }
    return pixels;
}

// The writer needs this total when it is opened and refuses a show that does not match it, so it
// must agree with what WriteShow adds.
int64_t ShowFrames(const std::vector<ShowPart>& show) {
    int64_t frames = 0;
    for (const ShowPart& part : show) {
        frames += part.frames;
    }
    return frames;
}

void WriteShow(const fs::path& file, const std::vector<ShowPart>& show, const MusicTrack* music,
               StillFrames stills = StillFrames::Held) {
    // The ASSERT macros return from this helper, not from the test that called it. After a failure
    // here the test is marked failed but carries on with its next line.
    VideoWriter writer;
    ASSERT_EQ(writer.Open(file.string(), {kWidth, kHeight}, ShowFrames(show), music, stills),
              VideoError::None);
    // Starts as black, so a show that opened with a fade would fade in from black.
    ShowPart previous{0, 0, 0, 0, false};
    for (const ShowPart& part : show) {
        if (!part.fadeIn) {
            const std::vector<uint8_t> still = Solid(part.r, part.g, part.b);
            // A still is handed over once with its length. Whether the file then stores one long
            // frame or many repeats is decided by the stills mode given to Open.
            ASSERT_EQ(writer.AddFrame({still.data(), kWidth * 3, PixelOrder::Rgb}, part.frames),
                      VideoError::None);
        }
        for (int64_t i = 0; part.fadeIn && i < part.frames; ++i) {
            // t runs from 1/frames up to exactly 1, so the last fade frame already has the new
            // colour. In a 15-frame fade from red 200 to 30, the eighth frame has t = 8/15 and red
            // 109.
            const double t = double(i + 1) / double(part.frames);
            const std::vector<uint8_t> blend = Solid(previous.r + (part.r - previous.r) * t,
                                                     previous.g + (part.g - previous.g) * t,
                                                     previous.b + (part.b - previous.b) * t);
            ASSERT_EQ(writer.AddFrame({blend.data(), kWidth * 3, PixelOrder::Rgb}),
                      VideoError::None);
        }
        // Remembers the colour for a fade that may follow. Stills and fades both end on their own
        // colour, so the same line serves both.
        previous = part;
    }
    ASSERT_EQ(writer.Finish(), VideoError::None);
}

// ffprobe's key=value lines of one stream's entries.
std::map<std::string, std::string> Probe(const fs::path& file, const std::string& stream,
                                         const std::string& entries) {
    const shell::Output out = shell::Run("ffprobe -v error -select_streams " + stream +
                                         " -show_entries stream=" + entries +
                                         " -of default=noprint_wrappers=1 " + shell::Quoted(file));
    // Stays empty when no stream matches, which the silent video's test relies on. A key that
    // ffprobe did not print makes the callers' at() throw, so the test fails rather than comparing
    // an empty value.
    std::map<std::string, std::string> values;
    size_t start = 0;
    while (start < out.text.size()) {
        const size_t end = out.text.find('\n', start);
        // On a last line without a newline, end is npos and the length becomes huge; substr cuts
        // it off at the end of the text. The step at the bottom of the loop handles the same case
        // by moving start to the end.
        const std::string line = out.text.substr(start, end - start);
        if (const size_t eq = line.find('='); eq != std::string::npos) {
            values[line.substr(0, eq)] = line.substr(eq + 1);
        }
        start = end == std::string::npos ? out.text.size() : end + 1;
    }
    return values;
}

// The MP4 file's top-level boxes in order, read from their headers.
std::vector<std::string> TopLevelBoxes(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::vector<std::string> boxes;
    uint8_t header[16];
    // A box starts with a 32-bit big-endian size, which counts the header itself, and a
    // four-character type. The loop ends when fewer than 8 bytes are left.
    while (in.read(reinterpret_cast<char*>(header), 8)) {
        uint64_t size = (uint64_t(header[0]) << 24) | (uint64_t(header[1]) << 16) |
                        (uint64_t(header[2]) << 8) | header[3];
        boxes.emplace_back(reinterpret_cast<char*>(header + 4), 4);
        uint64_t headerSize = 8;
        // A 32-bit size of 1 means that the real size follows the type as 64 bits, so the header
        // is 16 bytes long. Large mdat boxes can use this form.
        if (size == 1 && in.read(reinterpret_cast<char*>(header + 8), 8)) {
            size = 0;
            for (int i = 8; i < 16; ++i) {
                size = (size << 8) | header[i];
            }
            headerSize = 16;
        }
        // A size of 0 means that the box runs to the end of the file, so nothing follows it.
        // Stopping at any size below the header's also keeps the subtraction below from wrapping
        // around. The box is already in the list by then.
        if (size < headerSize) {
            break;
        }
        // Skips the contents to reach the next header: a box of size 32 with an 8-byte header
        // moves on by 24.
        in.seekg(std::streamoff(size - headerSize), std::ios::cur);
    }
    return boxes;
}

// Returns the list's size when the item is missing, so a caller has to compare with size() before
// it trusts the position.
size_t IndexOf(const std::vector<std::string>& list, const std::string& item) {
    return size_t(std::find(list.begin(), list.end(), item) - list.begin());
}

// The mean volume in dB of a stretch of the file's sound, by ffmpeg's volumedetect.
double MeanVolume(const fs::path& file, double from, double length) {
    // Placed before -i, the start and length limit what is read from the input. volumedetect
    // reports through ffmpeg's log on stderr, hence the 2>&1 and no lowered log level; sed keeps
    // only the number.
    const shell::Output out = shell::Run(
        "ffmpeg -nostdin -hide_banner -ss " + std::to_string(from) + " -t " +
        std::to_string(length) + " -i " + shell::Quoted(file) +
        " -vn -af volumedetect -f null - 2>&1 | sed -n 's/.*mean_volume: \\(.*\\) dB/\\1/p'");
    // Levels are in dB below full scale, so they are normally negative. Without a figure from
    // ffmpeg the result is 0.0, the loud end of the scale.
    return out.text.empty() ? 0.0 : std::stod(out.text);
}

// A fixture made by Debian's ffmpeg from its own tone generator.
fs::path MakeTune(const fs::path& folder, const std::string& name, const std::string& source,
                  const std::string& options) {
    const fs::path file = folder / name;
    // The extension in name lets ffmpeg pick the container. The source stands in single quotes and
    // must not contain one, while options is left unquoted so that the shell splits it into
    // arguments.
    shell::Make("ffmpeg -nostdin -v error -y -f lavfi -i '" + source + "' " + options + " " +
                shell::Quoted(file));
    return file;
}

// Numbered from 0, frames 0 to 44 are the first still, 45 to 59 a fade, 60 to 104 the second
// still, 105 to 119 a fade, and 120 to 149 the last still. The tests below hard-code positions
// from this layout, so changing a length means changing them too.
const std::vector<ShowPart> kShow = {
    {200, 30, 30, 45, false}, {30, 30, 200, 15, true},  {30, 30, 200, 45, false},
    {30, 200, 30, 15, true},  {30, 200, 30, 30, false},
};  // 150 frames: 5 seconds

}  // namespace

TEST(VideoWriterTools, WritesH264ThatFfprobeReadsAsPromised) {
    const fs::path file = ScratchFolder("videoexport_tools", "silent") / "show.mp4";
    WriteShow(file, kShow, nullptr);
    const auto video = Probe(file, "v:0",
                             "codec_name,profile,level,pix_fmt,width,height,r_frame_rate,"
                             "avg_frame_rate,color_space,color_transfer,color_primaries,"
                             "duration,nb_frames");
    EXPECT_EQ(video.at("codec_name"), "h264");
    EXPECT_EQ(video.at("profile"), "Constrained Baseline");
    // ffprobe prints an H.264 level as ten times its number, so 41 is level 4.1. A lower level is
    // fine, as it asks less of a player.
    EXPECT_LE(std::stoi(video.at("level")), 41);
    EXPECT_EQ(video.at("pix_fmt"), "yuv420p");
    EXPECT_EQ(video.at("width"), "320");
    EXPECT_EQ(video.at("height"), "240");
    EXPECT_EQ(video.at("r_frame_rate"), "30/1");
    EXPECT_EQ(video.at("color_space"), "bt709");
    EXPECT_EQ(video.at("color_transfer"), "bt709");
    EXPECT_EQ(video.at("color_primaries"), "bt709");
    EXPECT_EQ(video.at("nb_frames"), "33") << "3 stills held, 30 fade frames";
    // 150 frames at 30 a second are 5 seconds, although only 33 are stored: the held stills'
    // durations have to make up the rest. The margin is one frame.
    EXPECT_NEAR(std::stod(video.at("duration")), 5.0, 1.0 / 30);
    EXPECT_TRUE(Probe(file, "a", "codec_name").empty()) << "no music, no sound";

    const std::vector<std::string> boxes = TopLevelBoxes(file);
    // Without this check a missing mdat would get the index past the end, and any moov would then
    // seem to come before it. A missing moov needs no check of its own, as its index could not be
    // the smaller one.
    ASSERT_LT(IndexOf(boxes, "mdat"), boxes.size());
    EXPECT_LT(IndexOf(boxes, "moov"), IndexOf(boxes, "mdat")) << "the index at the front";
}

TEST(VideoWriterTools, DecodesToTheColoursGiven) {
    const fs::path folder = ScratchFolder("videoexport_tools", "colours");
    const fs::path file = folder / "show.mp4";
    WriteShow(file, kShow, nullptr);
    // Frame 20 is the first still, 100 the second, 149 the last.
    for (const auto& [frame, colour] : std::vector<std::pair<int, shell::Rgb>>{
             {20, {200, 30, 30}}, {100, {30, 30, 200}}, {149, {30, 200, 30}}}) {
        // The fps filter repeats held frames until there are 30 a second again, so that select can
        // count by show time; the file itself has only 33 frames. The comma is escaped because a
        // bare one would end the filter in ffmpeg's syntax.
        const shell::Output out = shell::Run("ffmpeg -nostdin -v error -i " + shell::Quoted(file) +
                                             " -vf 'fps=30,select=eq(n\\," + std::to_string(frame) +
                                             ")' -frames:v 1 -f image2pipe -vcodec ppm -");
        const shell::Image image = shell::ParsePpm(out.text);
        ASSERT_EQ(image.width, kWidth) << frame;
        const shell::Rgb got = image.At(kWidth / 2, kHeight / 2);
        // The margin of 6 covers rounding in the conversion to limited-range YUV and back, and the
        // loss in compression. Confused channels or a wrong colour matrix would shift these strong
        // colours much further.
        EXPECT_NEAR(got.r, colour.r, 6) << frame;
        EXPECT_NEAR(got.g, colour.g, 6) << frame;
        EXPECT_NEAR(got.b, colour.b, 6) << frame;
    }
}

// Each packet's size and duration (in frames of 1/30 s), as ffprobe reads them
// (it prints the duration first).
std::vector<std::pair<int, int>> Packets(const fs::path& file) {
    const shell::Output out = shell::Run(
        "ffprobe -v error -select_streams v:0 -show_entries packet=size,duration_time "
        "-of csv=p=0 " +
        shell::Quoted(file));
    std::vector<std::pair<int, int>> packets;
    for (size_t start = 0; start < out.text.size();) {
        const size_t end = out.text.find('\n', start);
        const std::string line = out.text.substr(start, end - start);
        const size_t comma = line.find(',');
        // A line such as "1.500000,1234" gives size 1234 and 1.5 * 30 = 45 frames. Rounding
        // matters: 0.033333 * 30 is 0.99999, which a plain cast would turn into 0.
        packets.emplace_back(std::stoi(line.substr(comma + 1)),
                             int(std::lround(std::stod(line.substr(0, comma)) * 30)));
        start = end == std::string::npos ? out.text.size() : end + 1;
    }
    return packets;
}

TEST(VideoWriterTools, AHeldStillIsOneFrameLastingItsStop) {
    const fs::path file = ScratchFolder("videoexport_tools", "held") / "show.mp4";
    WriteShow(file, kShow, nullptr, StillFrames::Held);
    const auto packets = Packets(file);
    // Packet 0 is the first still, 1 to 15 the first fade, 16 the second still, 17 to 31 the
    // second fade, and 32 the last still.
    ASSERT_EQ(packets.size(), 33u);
    EXPECT_EQ(packets[0].second, 45);   // the first still
    EXPECT_EQ(packets[1].second, 1);    // the fade's frames
    EXPECT_EQ(packets[16].second, 45);  // the second still
    EXPECT_EQ(packets[32].second, 30);  // the last
}

TEST(VideoWriterTools, RepeatedStillsAreSkippedBlocks) {
    const fs::path file = ScratchFolder("videoexport_tools", "repeated") / "show.mp4";
    WriteShow(file, kShow, nullptr, StillFrames::Repeated);
    const auto packets = Packets(file);
    ASSERT_EQ(packets.size(), 150u);
    // The repeats of the first still (frames 1..44) and of the last (121..149):
    // blocks skipped whole, a few bytes a frame; the encoder may spend one or
    // two frames on sharpening the still.
    int larger = 0;
    // Visits frames 1 to 44, then jumps by 77 to 121 and goes on to 149. Frames 0 and 120 are left
    // out because they bring in a new picture and may be large.
    for (size_t i = 1; i < 150; i += (i == 44 ? 77 : 1)) {
        EXPECT_LT(packets[i].first, 1000) << "frame " << i;
        EXPECT_EQ(packets[i].second, 1) << "frame " << i;
        larger += packets[i].first >= 40 ? 1 : 0;
    }
    // Two larger frames are allowed for each of the two stills; the other repeats have to stay
    // under 40 bytes.
    EXPECT_LE(larger, 4);
}

TEST(VideoWriterTools, MusicInEveryFormatLastsAsLongAsTheVideo) {
    const fs::path folder = ScratchFolder("videoexport_tools", "formats");
    const std::string tone = "sine=frequency=440:duration=3";
    struct Case {
        const char* name;
        const char* options;
    };
    const Case cases[] = {
        {"tune.wav", ""},
        {"tune.flac", ""},
        {"tune.mp3", "-b:a 128k"},
        {"tune.ogg", "-c:a libvorbis"},
        {"tune.opus", "-c:a libopus"},
        {"tune.m4a", "-c:a aac"},
    };
    for (const Case& c : cases) {
        const fs::path tune = MakeTune(folder, c.name, tone, c.options);
        const MusicReadResult read = ReadMusicFile(tune.string(), 60);
        ASSERT_EQ(read.Error, MusicError::None) << c.name;
        // Lossy formats work in fixed blocks and may pad the ends, so the decoded length may
        // differ from 3 seconds by 0.06.
        EXPECT_NEAR(double(read.Track.Frames()) / kMusicSampleRate, 3.0, 0.06) << c.name;

        const fs::path file = folder / (std::string(c.name) + ".mp4");
        // The writer gets a pointer to the track, not ownership. The track lives in read, which
        // outlasts the writer inside WriteShow.
        WriteShow(file, kShow, &read.Track);
        const auto audio = Probe(file, "a:0", "codec_name,profile,sample_rate,channels,duration");
        EXPECT_EQ(audio.at("codec_name"), "aac") << c.name;
        EXPECT_EQ(audio.at("profile"), "LC") << c.name;
        EXPECT_EQ(audio.at("sample_rate"), "48000") << c.name;
        EXPECT_EQ(audio.at("channels"), "2") << c.name;
        const double video = std::stod(Probe(file, "v:0", "duration").at("duration"));
        // The tune lasts 3 seconds and the show 5, so equal lengths mean that the music was
        // repeated and then cut. An AAC block of 1024 samples at 48 kHz lasts 21 ms, which fits in
        // the one-frame margin of 33 ms.
        EXPECT_NEAR(std::stod(audio.at("duration")), video, 1.0 / 30) << c.name;
    }
}

TEST(VideoWriterTools, AShortTuneRepeatsAndTheEndFadesOut) {
    const fs::path folder = ScratchFolder("videoexport_tools", "repeat");
    // One second: half a second of tone, half a second of silence.
    const fs::path tune =
        MakeTune(folder, "tune.flac", "sine=frequency=440:duration=0.5", "-af apad=whole_dur=1");
    const MusicReadResult read = ReadMusicFile(tune.string(), 60);
    ASSERT_EQ(read.Error, MusicError::None);
    const fs::path file = folder / "show.mp4";
    WriteShow(file, kShow, &read.Track);

    // The tone's third round (2.0 .. 2.5 s) sounds, its silence is silent.
    EXPECT_GT(MeanVolume(file, 2.1, 0.3), -30.0);
    EXPECT_LT(MeanVolume(file, 2.6, 0.3), -60.0);
    // Rounds before the fade (1.0 s) and in its last part (4.0 s): quieter.
    const double full = MeanVolume(file, 1.1, 0.3);
    // The fade covers 3.0 to 5.0 s, so the gain falls from 0.45 at 4.1 s to 0.3 at 4.4 s. That is
    // 7 to 10 dB down, beyond the 6 dB asked for. The same part of the tune is measured both
    // times, so the fade alone makes the difference.
    const double fading = MeanVolume(file, 4.1, 0.3);
    EXPECT_GT(full, -30.0);
    EXPECT_LT(fading, full - 6.0) << "the last 2 s fade out";
}

TEST(VideoWriterTools, RefusesABrokenOffMp3) {
    const fs::path folder = ScratchFolder("videoexport_tools", "truncated");
    const fs::path whole = MakeTune(folder, "whole.mp3", "sine=frequency=440:duration=6", "");
    const fs::path cut = folder / "cut.mp3";
    // Keeps the first half of the bytes. What remains still begins as a proper MP3, so the reader
    // has to notice the missing end.
    shell::Make("head -c " + std::to_string(fs::file_size(whole) / 2) + " " + shell::Quoted(whole) +
                " > " + shell::Quoted(cut));
    // Reading the whole file first shows that the refusal below comes from the cut and not from
    // the format.
    ASSERT_EQ(ReadMusicFile(whole.string(), 60).Error, MusicError::None);
    const MusicReadResult read = ReadMusicFile(cut.string(), 60);
    EXPECT_EQ(read.Error, MusicError::Damaged);
    EXPECT_TRUE(read.Track.Samples.empty());
}
