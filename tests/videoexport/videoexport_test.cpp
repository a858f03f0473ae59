// The video export's own logic, in every build: the frame size, the colour
// conversion, the music's loop, cut and fade, and the refusals of music files
// and of writers that cannot finish. The files made by both encoders are
// checked with ffmpeg's own tools in videoexport_tools_test.

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "scratch.h"
#include "videoexport/musicmix.h"
#include "videoexport/musictrack.h"
#include "videoexport/rgbtoyuv.h"
#include "videoexport/videowriter.h"

namespace fs = std::filesystem;
using namespace videoexport;

namespace {

void WriteBytes(const fs::path& path, const std::vector<uint8_t>& bytes) {
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
}

// Appends the low count bytes of value, least significant first, as RIFF files store numbers: 8000
// (0x1F40) in 4 bytes becomes 40 1F 00 00. A count above 4 would shift a 32-bit value by 32 or
// more, which C++ leaves undefined.
void PutLe(std::vector<uint8_t>& bytes, uint32_t value, int count) {
    for (int i = 0; i < count; ++i) {
        bytes.push_back(uint8_t(value >> (8 * i)));
    }
}

// A WAV file of 8-bit mono samples at 8 kHz whose header claims dataBytes.
std::vector<uint8_t> Wav(uint32_t dataBytes, uint32_t realBytes) {
    std::vector<uint8_t> wav = {'R', 'I', 'F', 'F'};
    // The RIFF size leaves out its own 8-byte header. The 36 is 4 bytes for "WAVE", 24 for the fmt
    // chunk with its header, and 8 for the data chunk's header.
    PutLe(wav, dataBytes + 36, 4);
    for (char c : std::string("WAVEfmt ")) {
        wav.push_back(uint8_t(c));
    }
    PutLe(wav, 16, 4);
    PutLe(wav, 1, 2);     // PCM
    PutLe(wav, 1, 2);     // mono
    PutLe(wav, 8000, 4);  // samples a second
    PutLe(wav, 8000, 4);  // bytes a second
    PutLe(wav, 1, 2);     // block
    PutLe(wav, 8, 2);     // bits
    for (char c : std::string("data")) {
        wav.push_back(uint8_t(c));
    }
    // This is the claimed length, while the loop below writes realBytes samples. Passing two
    // different numbers gives a file whose header promises more than it holds.
    PutLe(wav, dataBytes, 4);
    for (uint32_t i = 0; i < realBytes; ++i) {
        // 8-bit WAV samples are unsigned with silence at 128, so the wave swings between 188 and
        // 68. It flips after 9 samples, a period of 18, or about 444 Hz at 8 kHz.
        wav.push_back(uint8_t(128 + ((i / 9) % 2 == 0 ? 60 : -60)));  // a square wave
    }
    return wav;
}

// Frame i holds i on the left and -i on the right. A mixed sample therefore tells which tune frame
// it came from, and swapped channels would show as a wrong sign.
MusicTrack Ramp(int64_t frames) {
    MusicTrack track;
    for (int64_t i = 0; i < frames; ++i) {
        track.Samples.push_back(float(i));
        track.Samples.push_back(-float(i));
    }
    return track;
}

}  // namespace

// A page wider than tall, or square, is fitted into 1920x1080, and a taller one into 1080x1920.
// The free side is rounded to an even number: 1024x683 at height 1080 gives 1619.2, so 1620, and
// 1024x341 at width 1920 gives 639.4, so 640. An empty page gets the full landscape box.
TEST(VideoFrameSize, FollowsThePageShapeWithinFullHd) {
    struct Case {
        pictavia::PictureSize page;
        int32_t width, height;
    };
    const Case cases[] = {
        {{1024, 768}, 1440, 1080},   // 4:3
        {{1024, 683}, 1620, 1080},   // 3:2, to the nearest even width
        {{1024, 576}, 1920, 1080},   // 16:9
        {{1024, 341}, 1920, 640},    // the widest page, 3:1
        {{1024, 1365}, 1080, 1440},  // 3:4 in the portrait box
        {{1024, 3072}, 640, 1920},   // the tallest page, 1:3
        {{1024, 1024}, 1080, 1080},  // square: landscape's box
        {{0, 0}, 1920, 1080},
    };
    for (const Case& c : cases) {
        const VideoSize size = VideoFrameSize(c.page);
        EXPECT_EQ(size.Width, c.width) << c.page.Width << "x" << c.page.Height;
        EXPECT_EQ(size.Height, c.height) << c.page.Width << "x" << c.page.Height;
    }
}

// In limited range, black is luma 16 and white 235, and grey has both chroma values at 128. Pure
// red gives 16 + 219 * 0.2126 = 62.6, so luma 63, with V at its upper end of 240.
TEST(RgbToI420, GivesBt709LimitedRangeInEveryPixelOrder) {
    struct Case {
        uint8_t r, g, b;
        uint8_t y, u, v;
    };
    const Case cases[] = {
        {0, 0, 0, 16, 128, 128},  {255, 255, 255, 235, 128, 128}, {255, 0, 0, 63, 102, 240},
        {0, 255, 0, 173, 42, 26}, {0, 0, 255, 32, 240, 118},      {128, 128, 128, 126, 128, 128},
    };
    for (const Case& c : cases) {
        for (PixelOrder order : {PixelOrder::Rgb, PixelOrder::Bgr, PixelOrder::Bgrx}) {
            const int bytes = order == PixelOrder::Bgrx ? 4 : 3;
            std::vector<uint8_t> pixels;
            // Four equal pixels fill one 2x2 block, which shares a single U and a single V.
            // Averaging them cannot change the colour, so the expected values hold exactly.
            for (int i = 0; i < 4; ++i) {
                const bool rgb = order == PixelOrder::Rgb;
                pixels.insert(pixels.end(), {rgb ? c.r : c.b, c.g, rgb ? c.b : c.r});
                if (bytes == 4) {
                    // The fourth byte of Bgrx is padding. A value far from zero would disturb the
                    // results if the conversion read it as colour or stepped 3 bytes instead of 4.
                    pixels.push_back(0xEE);
                }
            }
            uint8_t y[4] = {}, u = 0, v = 0;
            RgbToI420({pixels.data(), 2 * bytes, order}, 2, 2, {y, &u, &v, 2, 1, 1});
            EXPECT_EQ(y[0], c.y) << int(c.r) << "," << int(c.g) << "," << int(c.b);
            // The last pixel lies in the second row and second column, so it also checks the step
            // between pixels and the source and luma strides.
            EXPECT_EQ(y[3], c.y);
            EXPECT_EQ(u, c.u) << int(c.r) << "," << int(c.g) << "," << int(c.b);
            EXPECT_EQ(v, c.v) << int(c.r) << "," << int(c.g) << "," << int(c.b);
        }
    }
}

TEST(RgbToI420, ReadsBottomUpRowsThroughANegativeStride) {
    // Row 0 (top) black, row 1 white, stored bottom row first.
    const std::vector<uint8_t> stored = {255, 255, 255, 255, 255, 255, 0, 0, 0, 0, 0, 0};
    uint8_t y[4] = {}, u = 0, v = 0;
    // The pointer names the top row, not the start of the buffer. Row 0 is at byte 6 and, with a
    // stride of -6 (2 pixels of 3 bytes), row 1 is at byte 0. y[0] and y[2] are the first pixels
    // of those rows.
    RgbToI420({stored.data() + 6, -6, PixelOrder::Rgb}, 2, 2, {y, &u, &v, 2, 1, 1});
    EXPECT_EQ(y[0], 16);
    EXPECT_EQ(y[2], 235);
}

TEST(MixMusicForShow, RepeatsAShortTuneAndCutsALongOne) {
    const MusicTrack tune = Ramp(1000);
    const int64_t show = 10 * kMusicSampleRate;  // far from the fade
    std::vector<float> out(2 * 3);
    // The output's size sets how much is mixed: 6 floats are 3 stereo frames. Show frames 999,
    // 1000 and 1001 map to tune frames 999, 0 and 1, because the tune has 1000 frames.
    MixMusicForShow(tune, show, 999, out);
    EXPECT_EQ(out[0], 999.0f);
    EXPECT_EQ(out[1], -999.0f);
    EXPECT_EQ(out[2], 0.0f);  // the tune again from its start
    EXPECT_EQ(out[4], 1.0f);

    // Now the show ends with the tune, so only the first of the three frames belongs to it. Its
    // gain is about 1/1000, which leaves 999 near 1. The tune's frame 0 is zero anyway, so out[4]
    // is the value that tells silence from a repeat, which would start from 1.
    MixMusicForShow(tune, 1000, 999, out);
    EXPECT_GT(out[0], 0.0f);  // the show's last frame, faded but not silent
    EXPECT_EQ(out[2], 0.0f);  // past the show's end: silence
    EXPECT_EQ(out[4], 0.0f);
}

TEST(MixMusicForShow, FadesOutOverTheLastTwoSeconds) {
    MusicTrack ones;
    // 200 floats are 100 stereo frames at full level. The track repeats through the show, so a
    // mixed sample equals the gain at that frame.
    ones.Samples.assign(2 * 100, 1.0f);
    const int64_t show = 5 * kMusicSampleRate;
    const int64_t fade = 2 * kMusicSampleRate;
    std::vector<float> out(2);
    const auto gainAt = [&](int64_t frame) {
        MixMusicForShow(ones, show, frame, out);
        return out[0];
    };
    // The gain is the number of frames left divided by the fade's length, capped at 1. One frame
    // before the fade is still at full level, the middle is at one half, and the last frame is at
    // 1/fade rather than zero.
    EXPECT_EQ(gainAt(show - fade - 1), 1.0f);
    EXPECT_FLOAT_EQ(gainAt(show - fade / 2), 0.5f);
    EXPECT_FLOAT_EQ(gainAt(show - 1), 1.0f / float(fade));
    // A show shorter than the fade fades from its start.
    MixMusicForShow(ones, 1000, 500, out);
    EXPECT_FLOAT_EQ(out[0], 0.5f);
}

TEST(MixMusicForShow, GivesSilenceForAnEmptyTrack) {
    // The buffer starts at 7 to prove that the mixer overwrites it with zeros and does not just
    // return when there is no tune to repeat.
    std::vector<float> out(4, 7.0f);
    MixMusicForShow(MusicTrack{}, 100, 0, out);
    EXPECT_EQ(out, std::vector<float>(4, 0.0f));
}

TEST(ReadMusic, ReadsAWavFileAs48kHzStereo) {
    const fs::path file = ScratchFolder("videoexport", "wav") / "tune.wav";
    WriteBytes(file, Wav(8000, 8000));  // one second
    const MusicReadResult read = ReadMusicFile(file.string(), 60);
    ASSERT_EQ(read.Error, MusicError::None);
    // 8000 samples at 8 kHz should become one second at the output rate. The 1% margin allows for
    // a resampler that gives slightly more or fewer frames.
    EXPECT_NEAR(double(read.Track.Frames()), kMusicSampleRate, 0.01 * kMusicSampleRate);
    EXPECT_EQ(read.Track.Samples.size() % 2, 0u);
}

TEST(ReadMusic, StopsAtTheLimit) {
    // Three seconds go in with a limit of 1.5, and the length must then be exact to the frame,
    // unlike the resampled length above. Reaching the limit is a success, not damage.
    const MusicReadResult read = ReadMusicBytes(Wav(8000 * 3, 8000 * 3), 1.5);
    ASSERT_EQ(read.Error, MusicError::None);
    EXPECT_EQ(read.Track.Frames(), kMusicSampleRate * 3 / 2);
}

TEST(ReadMusic, RefusesHostileFilesWithTheirReason) {
    const std::vector<uint8_t> png = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A, 0,   0, 0, 13,
                                      'I',  'H', 'D', 'R', 0,    0,    0,    8,    0,   0, 0, 8,
                                      8,    2,   0,   0,   0,    0x4B, 0x6D, 0x29, 0xDC};
    struct Case {
        const char* name;
        std::vector<uint8_t> bytes;
        MusicError error;
    };
    const Case cases[] = {
        {"empty.mp3", {}, MusicError::NotASound},
        {"picture.mp3", png, MusicError::NotASound},
        // The header claims ten hours; one second follows.
        {"ten_hours.wav", Wav(8000u * 36000u, 8000), MusicError::Damaged},
        // A header and no samples at all.
        {"no_samples.wav", Wav(0, 0), MusicError::Damaged},
    };
    const fs::path folder = ScratchFolder("videoexport", "hostile");
    // The names end in .mp3 or .wav whatever the bytes are, so the verdict has to come from the
    // contents. The ten-hour header claims 288,000,000 bytes, which still fits its 32-bit field.
    for (const Case& c : cases) {
        WriteBytes(folder / c.name, c.bytes);
        const MusicReadResult read = ReadMusicFile((folder / c.name).string(), 60);
        EXPECT_EQ(read.Error, c.error) << c.name;
        // A refusal must carry no samples, even for the file with one good second, so a caller
        // cannot use part of a tune by mistake.
        EXPECT_TRUE(read.Track.Samples.empty()) << c.name;
    }
    // No case above writes this name, so it shows that an absent file is reported apart from an
    // unreadable one.
    EXPECT_EQ(ReadMusicFile((folder / "missing.mp3").string(), 60).Error, MusicError::NotFound);
}

TEST(DescribeMusicError, NamesTheFileAndTheReason) {
    EXPECT_EQ(DescribeMusicError(MusicError::None, "a.mp3"), "");
    const std::string notFound = DescribeMusicError(MusicError::NotFound, "a.mp3");
    const std::string notSound = DescribeMusicError(MusicError::NotASound, "a.mp3");
    const std::string damaged = DescribeMusicError(MusicError::Damaged, "a.mp3");
    for (const std::string& text : {notFound, notSound, damaged}) {
        EXPECT_NE(text.find("\"a.mp3\""), std::string::npos) << text;
    }
    EXPECT_NE(notFound.find("not found"), std::string::npos);
    EXPECT_NE(notSound.find("not a sound"), std::string::npos);
    EXPECT_NE(damaged.find("damaged"), std::string::npos);
}

TEST(VideoWriter, RefusesSizesBeyondTheLimits) {
    const fs::path file = ScratchFolder("videoexport", "sizes") / "show.mp4";
    // In turn: odd width, odd height, too wide, too tall, a portrait too wide, and an empty frame.
    // Odd sides are refused because 4:2:0 chroma halves both directions.
    for (VideoSize size : {VideoSize{321, 240}, VideoSize{320, 241}, VideoSize{1922, 1080},
                           VideoSize{1920, 1082}, VideoSize{1082, 1920}, VideoSize{0, 0}}) {
        VideoWriter writer;
        EXPECT_EQ(writer.Open(file.string(), size, 30, nullptr), VideoError::BadSize)
            << size.Width << "x" << size.Height;
    }
    EXPECT_FALSE(fs::exists(file));
}

// The frame count promised to Open is binding: Finish refuses fewer and AddFrame refuses more. The
// braces destroy a writer before the folder is checked, so its clean-up is part of the test,
// including for a writer that never reached Finish.
TEST(VideoWriter, LeavesNothingWhenTheShowIsNotComplete) {
    const fs::path folder = ScratchFolder("videoexport", "unfinished");
    const fs::path file = folder / "show.mp4";
    const std::vector<uint8_t> grey(64 * 48 * 3, 128);
    {
        VideoWriter writer;
        ASSERT_EQ(writer.Open(file.string(), {64, 48}, 30, nullptr), VideoError::None);
        ASSERT_EQ(writer.AddFrame({grey.data(), 64 * 3, PixelOrder::Rgb}, 10), VideoError::None);
        EXPECT_EQ(writer.Finish(), VideoError::WrongLength);  // 10 of 30 frames
    }
    {
        VideoWriter writer;
        ASSERT_EQ(writer.Open(file.string(), {64, 48}, 30, nullptr), VideoError::None);
        EXPECT_EQ(writer.AddFrame({grey.data(), 64 * 3, PixelOrder::Rgb}, 31),
                  VideoError::WrongLength);
    }
    {
        VideoWriter writer;  // dropped halfway, as a cancelled export is
        ASSERT_EQ(writer.Open(file.string(), {64, 48}, 30, nullptr), VideoError::None);
        ASSERT_EQ(writer.AddFrame({grey.data(), 64 * 3, PixelOrder::Rgb}, 5), VideoError::None);
    }
    // The whole folder must be empty, not just the final path, so a leftover working file under
    // another name fails too.
    EXPECT_TRUE(fs::is_empty(folder));
}

TEST(VideoWriter, PutsTheFileInPlaceOnlyWhenFinished) {
    const fs::path folder = ScratchFolder("videoexport", "finished");
    const fs::path file = folder / "show.mp4";
    const std::vector<uint8_t> grey(64 * 48 * 3, 128);
    VideoWriter writer;
    ASSERT_EQ(writer.Open(file.string(), {64, 48}, 30, nullptr), VideoError::None);
    ASSERT_EQ(writer.AddFrame({grey.data(), 64 * 3, PixelOrder::Rgb}, 30), VideoError::None);
    // All 30 promised frames are in, yet the final name must not exist before Finish succeeds.
    // Anyone watching that path never meets a half-written video.
    EXPECT_FALSE(fs::exists(file));
    ASSERT_EQ(writer.Finish(), VideoError::None);
    EXPECT_TRUE(fs::exists(file));
    // Counts the folder's entries: the finished video must be alone, with no working file beside
    // it.
    EXPECT_EQ(std::distance(fs::directory_iterator(folder), fs::directory_iterator()), 1);
}
