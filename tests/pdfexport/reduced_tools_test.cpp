// Pictures scaled down for the export are decoded no larger than needed: a
// JPEG DCT-scaled by its decoder (exactly djpeg -scale's picture, then our
// filter), as good against ImageMagick's Lanczos as a full decode was, and
// every turn and camera orientation lands each corner where ImageMagick puts it.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "../document/testfiles.h"
#include "bildkit/bildkit.h"
#include "pdfexport/jpegprep.h"
#include "pdfexport/resample.h"
#include "shell.h"

namespace {

using pdfexport::PictureSize;
using shell::Quoted;
namespace fs = std::filesystem;

// A 24-bit picture as R G B rows from the top, as the tools' PPM holds it.
shell::Image ImageOf(const TDib& dib) {
    shell::Image image;
    image.width = dib.Header->biWidth;
    image.height = dib.Header->biHeight;
    for (int32_t y = image.height - 1; y >= 0; --y) {
        const uint8_t* row = dib.Bits + size_t(y) * size_t(dib.BytesPerRow);
        for (int32_t x = 0; x < image.width; ++x) {
            image.pixels += {char(row[3 * x + 2]), char(row[3 * x + 1]), char(row[3 * x])};
        }
    }
    return image;
}

bildkit::DibOwner DibOf(const shell::Image& image) {
    bildkit::DibOwner dib;
    newdib(dib.Out(), image.width, image.height, 24, nullptr, 0);
    for (int32_t y = 0; y < image.height && dib.HasPicture(); ++y) {
        uint8_t* row =
            dib.Get().Bits + size_t(image.height - 1 - y) * size_t(dib.Get().BytesPerRow);
        for (int32_t x = 0; x < image.width; ++x) {
            const shell::Rgb c = image.At(x, y);
            row[3 * x] = uint8_t(c.b), row[3 * x + 1] = uint8_t(c.g), row[3 * x + 2] = uint8_t(c.r);
        }
    }
    return dib;
}

double Psnr(const shell::Image& a, const shell::Image& b) {
    EXPECT_EQ(a.pixels.size(), b.pixels.size());
    double squares = 0;
    const size_t n = std::min(a.pixels.size(), b.pixels.size());
    for (size_t i = 0; i < n; ++i) {
        const double d = double(uint8_t(a.pixels[i])) - double(uint8_t(b.pixels[i]));
        squares += d * d;
    }
    return squares == 0 ? 99.0 : 10.0 * std::log10(255.0 * 255.0 * double(n) / squares);
}

shell::Image Exported(const fs::path& file, int32_t quarterTurns, int32_t maxSide) {
    pdfexport::DecodedPicture decoded;
    pdfexport::DecodePicture(file.string().c_str(), quarterTurns, nullptr, maxSide, decoded);
    EXPECT_FALSE(decoded.unreadable) << file;
    return decoded.unreadable ? shell::Image{} : ImageOf(decoded.picture.Get());
}

shell::Image ReadPpm(const std::string& command) {
    return shell::ParsePpm(shell::Run(command).text);
}

// What the export's file shows of a picture: saved at the export's quality and
// decoded again by djpeg.
shell::Image AsSaved(const TDib& dib, const fs::path& scratch) {
    SetJPEGQual(pdfexport::kJpegQuality);
    EXPECT_EQ(SaveDib(dib, scratch.string().c_str(), bildkit::kJpegFormat, 0), 1);
    return ReadPpm("djpeg -pnm " + Quoted(scratch));
}

// The decoder's scale for a target: the smallest of 1/8, 1/4, 1/2 whose
// picture still reaches maxSide with one of its sides.
int Denominator(PictureSize full, int32_t maxSide) {
    for (const int d : {8, 4, 2}) {
        if ((full.Width + d - 1) / d >= maxSide || (full.Height + d - 1) / d >= maxSide) {
            return d;
        }
    }
    return 1;
}

class ReducedTools : public ::testing::Test {
  protected:
    void SetUp() override { folder = testfiles::ScratchFolder(); }
    fs::path folder;
};

// Photo-like JPEGs (4:2:0 landscape and portrait, 4:4:4) at targets that take
// each scale and none. The result is djpeg's DCT-scaled picture through our
// filter to the size a full decode would give; against ImageMagick's Lanczos
// of the full picture it loses at most 0.5 dB to today's full decode.
TEST_F(ReducedTools, JpegAtEachTargetIsTheDctScaledPictureAndAsGood) {
    const std::string f = Quoted(folder);
    shell::Make("cd " + f +
                " && convert -seed 7 -size 1200x900 plasma:fractal -blur 0x0.6 ppm:photo.ppm" +
                " && cjpeg -quality 92 photo.ppm > wide.jpg" +
                " && cjpeg -quality 92 -sample 1x1 photo.ppm > full_chroma.jpg" +
                " && convert photo.ppm -crop 690x900+0+0 ppm:- | cjpeg -quality 92 > tall.jpg");
    struct Case {
        const char* file;
        PictureSize full;
    };
    for (const Case& c : {Case{"wide.jpg", {1200, 900}}, Case{"full_chroma.jpg", {1200, 900}},
                          Case{"tall.jpg", {690, 900}}}) {
        for (const int32_t maxSide : {90, 113, 150, 300, 451, 600, 1000}) {
            SCOPED_TRACE(std::string(c.file) + " at " + std::to_string(maxSide));
            const fs::path file = folder / c.file;
            const PictureSize to = pdfexport::FittedSize(c.full, maxSide);
            pdfexport::DecodedPicture ours;
            pdfexport::DecodePicture(file.string().c_str(), 0, nullptr, maxSide, ours);
            ASSERT_TRUE(ours.picture.HasPicture());
            const shell::Image shown = ImageOf(ours.picture.Get());
            ASSERT_EQ(shown.width, to.Width);
            ASSERT_EQ(shown.height, to.Height);

            const int d = Denominator(c.full, maxSide);
            bildkit::DibOwner scaled =
                DibOf(ReadPpm("djpeg -scale 1/" + std::to_string(d) + " -pnm " + Quoted(file)));
            pdfexport::ScaleTo(scaled.Get(), to);
            EXPECT_TRUE(shown.pixels == ImageOf(scaled.Get()).pixels)
                << "not the 1/" << d << " decode scaled down";

            bildkit::DibOwner full = DibOf(ReadPpm("djpeg -pnm " + Quoted(file)));
            pdfexport::FitWithin(full.Get(), maxSide);
            const shell::Image reference =
                ReadPpm("convert " + Quoted(file) + " -filter Lanczos -resize " +
                        std::to_string(to.Width) + "x" + std::to_string(to.Height) + "! ppm:-");
            const double today = Psnr(AsSaved(full.Get(), folder / "today.jpg"), reference);
            const double now = Psnr(AsSaved(ours.picture.Get(), folder / "now.jpg"), reference);
            std::printf("%s at %d (1/%d): today %.2f dB, now %.2f dB\n", c.file, maxSide, d, today,
                        now);
            EXPECT_GE(now, today - 0.5) << "today " << today << " dB, now " << now << " dB";
        }
    }
}

struct Corners {
    shell::Rgb at[4];  // top left, top right, bottom left, bottom right
};

Corners CornersOf(const shell::Image& image) {
    const int inset = std::max(1, std::min(image.width, image.height) / 8);
    const int right = image.width - 1 - inset, bottom = image.height - 1 - inset;
    return {{image.At(inset, inset), image.At(right, inset), image.At(inset, bottom),
             image.At(right, bottom)}};
}

void ExpectSameCorners(const shell::Image& ours, const shell::Image& reference) {
    const Corners got = CornersOf(ours), want = CornersOf(reference);
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE("corner " + std::to_string(i));
        EXPECT_NEAR(got.at[i].r, want.at[i].r, 40);
        EXPECT_NEAR(got.at[i].g, want.at[i].g, 40);
        EXPECT_NEAR(got.at[i].b, want.at[i].b, 40);
    }
}

// Four quarters of clear colours, 320 x 240 as stored, in JPEGs of every EXIF
// orientation and a PNG, turned by hand each way and exported at sizes that
// take each scale and none: the size and the corners of ImageMagick's
// upright reading turned the same way.
TEST_F(ReducedTools, EveryTurnAndOrientationAtEveryTargetKeepsTheCorners) {
    const std::string f = Quoted(folder);
    shell::Make("cd " + f +
                " && convert -size 160x120 xc:red xc:lime +append \\( -size 160x120 xc:blue "
                "xc:white +append \\) -append ppm:quad.ppm && cjpeg -quality 95 quad.ppm > "
                "quad.jpg && convert quad.ppm quad.png");
    std::vector<std::string> files = {"quad.png"};
    for (int o = 1; o <= 8; ++o) {
        const std::string name = "quad_" + std::to_string(o) + ".jpg";
        shell::Make("cd " + f + " && cp quad.jpg " + name +
                    " && exiftool -q -overwrite_original -n -Orientation=" + std::to_string(o) +
                    " " + name);
        files.push_back(name);
    }
    for (const std::string& name : files) {
        for (int32_t turns = 0; turns < 4; ++turns) {
            const shell::Image reference =
                ReadPpm("convert " + Quoted(folder / name) + " -auto-orient -rotate " +
                        std::to_string(90 * turns) + " ppm:-");
            ASSERT_GT(reference.width, 0);
            for (const int32_t maxSide : {0, 35, 70, 150, 200, 400}) {
                SCOPED_TRACE(name + " turned " + std::to_string(turns) + " at " +
                             std::to_string(maxSide));
                const shell::Image ours = Exported(folder / name, turns, maxSide);
                const PictureSize to =
                    pdfexport::FittedSize({reference.width, reference.height}, maxSide);
                ASSERT_EQ(ours.width, to.Width);
                ASSERT_EQ(ours.height, to.Height);
                ExpectSameCorners(ours, reference);
            }
        }
    }
}

}  // namespace
