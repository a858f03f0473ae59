// The library's own baseline encoder (used by the Windows build's SaveDib),
// tested in every build: its files read back through the platform decoder,
// and check_saved.sh reads their quality with ImageMagick.

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>

#include "bildkit/bildkit.h"
#include "bildkit/jpeg_encoder.h"
#include "picture_compare.h"

namespace {

// Connects the encoder to a picture in memory and a file on disk. False means that the file could
// not be opened or that the encoder gave up. The pointer closes the file on return, so callers can
// read it back at once.
bool EncodeFile(const bildkit_test::Rgb& picture, int quality, const std::string& path) {
    std::unique_ptr<FILE, int (*)(FILE*)> file(std::fopen(path.c_str(), "wb"), std::fclose);
    if (!file) {
        return false;
    }
    // Hands over row y as width times 3 bytes of RGB without padding; the encoder's buffer must
    // hold that many.
    const auto rows = [&](int32_t y, uint8_t* rgb) {
        std::memcpy(rgb, picture.At(0, y), size_t(picture.width) * 3);
    };
    // A short write, as on a full disk, counts as failure and is reported to the encoder.
    const auto sink = [&](const uint8_t* data, size_t size) {
        return std::fwrite(data, 1, size, file.get()) == size;
    };
    return bildkit::EncodeBaselineJpeg(picture.width, picture.height, quality, rows, sink);
}

// Against cjpeg -quality 90 read by djpeg: as close to the source as it.
TEST(OwnJpegEncoder, MatchesCjpegAtQualityNinety) {
    for (const char* source : {"rgb", "pal16", "grey"}) {
        bildkit_test::Rgb picture, reference;
        ASSERT_TRUE(
            bildkit_test::ReadPnm(bildkit_test::Fixture(std::string(source) + ".ppm"), picture));
        ASSERT_TRUE(bildkit_test::ReadPnm(bildkit_test::Fixture(std::string(source) + ".q90.ppm"),
                                          reference));
        const std::string path =
            bildkit_test::SavedPath(std::string("saved_own_") + source + ".jpg");
        ASSERT_TRUE(EncodeFile(picture, 90, path));
        TDib back;
        OpenDib(&back, path.c_str(), -1, nullptr);
        ASSERT_NE(back.Bits, nullptr) << source;
        EXPECT_EQ(back.Header->biBitCount, 24);
        const bildkit_test::Difference d = bildkit_test::Compare(back, reference);
        // A negative value marks differing sizes. It would pass the upper limit below, so it needs
        // a check of its own.
        EXPECT_GE(d.largest, 0) << source << ": size differs";
        // Both files are lossy, so single pixels may differ by up to 32 while the mean stays
        // within 4.
        EXPECT_LE(d.largest, 32) << source;
        EXPECT_LE(d.mean, 4.0) << source;
        deldib(back);
    }
}

// Sizes that are not whole blocks, down to one pixel; qualities at both ends.
TEST(OwnJpegEncoder, EncodesEdgeSizesAndQualities) {
    struct Case {
        int width, height, quality;
    };
    // 17 x 9 runs one column and one row past whole 8 x 8 blocks, so the encoder must fill up the
    // last blocks itself.
    for (Case c :
         {Case{1, 1, 90}, Case{17, 9, 90}, Case{16, 16, 1}, Case{33, 2, 100}, Case{8, 40, 50}}) {
        bildkit_test::Rgb picture;
        picture.width = c.width;
        picture.height = c.height;
        picture.pixels.resize(size_t(c.width) * size_t(c.height) * 3);
        for (size_t i = 0; i < picture.pixels.size(); ++i) {
            // Neighbouring bytes jump by 37 and wrap at 251 (0, 37, ... 222, 8), which gives the
            // blocks busy content instead of flat colour.
            picture.pixels[i] = uint8_t(i * 37 % 251);
        }
        const std::string path = bildkit_test::SavedPath("q" + std::to_string(c.quality) + "_own_" +
                                                         std::to_string(c.width) + "x" +
                                                         std::to_string(c.height) + ".jpg");
        ASSERT_TRUE(EncodeFile(picture, c.quality, path)) << c.width;
        TDib back;
        OpenDib(&back, path.c_str(), -1, nullptr);
        ASSERT_NE(back.Bits, nullptr) << c.width << "x" << c.height;
        // Only the size is compared, since quality 1 may move the colours far from the source.
        EXPECT_EQ(back.Header->biWidth, c.width);
        EXPECT_EQ(back.Header->biHeight, c.height);
        deldib(back);
    }
}

TEST(OwnJpegEncoder, StopsWhenTheSinkFails) {
    // Writes a single pixel, which is enough because the pictures here are one pixel wide.
    const auto rows = [](int32_t, uint8_t* rgb) { rgb[0] = rgb[1] = rgb[2] = 0; };
    const auto sink = [](const uint8_t*, size_t) { return false; };
    EXPECT_FALSE(bildkit::EncodeBaselineJpeg(1, 1, 90, rows, sink));
    // This sink accepts everything, so false can only come from the width of 0.
    EXPECT_FALSE(
        bildkit::EncodeBaselineJpeg(0, 1, 90, rows, [](const uint8_t*, size_t) { return true; }));
}

}  // namespace
