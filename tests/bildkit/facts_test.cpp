// The picture facts reader: every fixture's size against the reference its
// own tool (or ImageMagick) wrote, turned as shown; the formats and problems
// as OpenPicture finds them; hostile headers read within the bound; which
// JPEGs keep as they are; the quality a JPEG was saved at.

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "bildkit/bildkit.h"

namespace {

namespace fs = std::filesystem;
using bildkit::PictureFacts;
using bildkit::PictureProblem;

const fs::path kFixtures = BILDKIT_FIXTURES;

// The width and height in a PPM's header ("P6 W H 255").
std::pair<int32_t, int32_t> PpmSize(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::string magic;
    int32_t width = 0, height = 0;
    in >> magic >> width >> height;
    return {width, height};
}

bool IsPictureFixture(const fs::path& path) {
    const std::string name = path.filename().string();
    return fs::exists(path.string() + ".ref.ppm") && !name.ends_with(".ppm") &&
           !name.ends_with(".pgm");
}

// Each fixture of every format the library reads has the size its reference
// shows, upright as its orientation says; the format is the one OpenPicture
// reads it as.
TEST(PictureFacts, EveryFixtureHasItsReferencesSize) {
    int checked = 0;
    for (const auto& entry : fs::directory_iterator(kFixtures)) {
        if (!IsPictureFixture(entry.path())) {
            continue;
        }
        const std::string file = entry.path().string();
        const auto [width, height] = PpmSize(file + ".ref.ppm");
        const PictureFacts facts = bildkit::ReadPictureFacts(file.c_str(), 0);
        TDib dib{};
        int32_t kind = 0;
        EXPECT_EQ(bildkit::OpenPicture(&dib, file.c_str(), kind), PictureProblem::None) << file;
        deldib(dib);
        EXPECT_EQ(facts.Problem, PictureProblem::None) << file;
        EXPECT_EQ(facts.Kind, kind) << file;
        EXPECT_EQ(facts.Width, width) << file;
        EXPECT_EQ(facts.Height, height) << file;
        EXPECT_EQ(facts.FileBytes, int64_t(fs::file_size(entry.path()))) << file;
        EXPECT_LE(facts.BytesRead, bildkit::kMaxFactsBytes) << file;
        ++checked;
    }
    EXPECT_GT(checked, 80);
}

// The user's turn comes on top of the camera's: a quarter swaps the sides.
TEST(PictureFacts, TheTurnByHandComesOnTopOfTheCamerasOrientation) {
    for (const char* name : {"orient_6.jpg", "orient_6.tif", "orient_pal_6.tif"}) {
        const std::string file = (kFixtures / name).string();
        for (const int turn : {90, 180, 270}) {
            const auto [width, height] = PpmSize(file + ".turn" + std::to_string(turn) + ".ppm");
            const PictureFacts facts = bildkit::ReadPictureFacts(file.c_str(), turn / 90);
            EXPECT_EQ(facts.Width, width) << name << " turned " << turn;
            EXPECT_EQ(facts.Height, height) << name << " turned " << turn;
        }
    }
}

// Files cut short, damaged headers, and what is no picture get the problem
// OpenPicture gives them wherever the header alone shows it.
TEST(PictureFacts, ProblemsAsOpenPictureNamesThem) {
    const fs::path folder = fs::path(PICTAVIA_TEST_TMP) / "picture_facts_problems";
    fs::create_directories(folder);
    const auto write = [&](const char* name, const std::string& bytes) {
        std::ofstream(folder / name, std::ios::binary) << bytes;
        return (folder / name).string();
    };
    const struct {
        std::string file;
        PictureProblem problem;
        int32_t kind;
    } cases[] = {
        {(folder / "missing.jpg").string(), PictureProblem::CannotOpen, bildkit::kKindCannotOpen},
        {write("empty.png", ""), PictureProblem::Empty, bildkit::kKindEmpty},
        {write("text.txt", "just some text, no picture at all\n"), PictureProblem::NotAPicture, 0},
        {write("pixel.webp", std::string("RIFF\x1a\0\0\0WEBPVP8L\x0d\0\0\0", 20)),
         PictureProblem::ForeignFormat, bildkit::kKindForeign},
        {(kFixtures / "head_jpeg_baseline.jpg").string(), PictureProblem::Damaged,
         bildkit::kKindJpeg},
        {(kFixtures / "head_gif_8.gif").string(), PictureProblem::Damaged, 7},
        {write("huge.bmp", std::string("BM\0\0\0\0\0\0\0\0\x36\0\0\0", 14) +
                               std::string("\x28\0\0\0\x40\x9c\0\0\x40\x9c\0\0\x01\0\x18\0", 16) +
                               std::string(24, '\0')),
         PictureProblem::Damaged, 1},
    };
    for (const auto& c : cases) {
        const PictureFacts facts = bildkit::ReadPictureFacts(c.file.c_str(), 0);
        EXPECT_EQ(facts.Problem, c.problem) << c.file;
        EXPECT_EQ(facts.Kind, c.kind) << c.file;
        EXPECT_EQ(facts.Width, 0) << c.file;
    }
}

// Headers that point anywhere or repeat without end: each file is read no
// further than the bound, whatever its size, and is found damaged.
TEST(PictureFacts, HostileHeadersAreReadWithinTheBound) {
    const fs::path folder = fs::path(PICTAVIA_TEST_TMP) / "picture_facts_hostile";
    fs::create_directories(folder);
    constexpr size_t kLarge = size_t{8} << 20;
    std::string emptyComments = "\xFF\xD8";
    while (emptyComments.size() < kLarge) {
        emptyComments += std::string("\xFF\xFE\x00\x02", 4);
    }
    std::string gifExtensions = std::string("GIF89a\x01\x00\x01\x00\x00\x00\x00", 13);
    while (gifExtensions.size() < kLarge) {
        gifExtensions += std::string("\x21\xFE\x01x\x00", 5);
    }
    std::string farDirectory("II*\0\xF0\xFF\xFF\x7F", 8);
    farDirectory.resize(kLarge, '\0');
    std::string iffChunks("FORM\x7F\xFF\xFF\xFFILBM", 12);
    while (iffChunks.size() < kLarge) {
        iffChunks += std::string("JUNK\0\0\0\0", 8);
    }
    const struct {
        const char* name;
        std::string bytes;
    } cases[] = {
        {"fill.jpg", "\xFF\xD8" + std::string(kLarge, '\xFF')},
        {"allff.jpg", std::string(kLarge, '\xFF')},
        {"comments.jpg", emptyComments},
        {"extensions.gif", gifExtensions},
        {"fardirectory.tif", farDirectory},
        {"chunks.iff", iffChunks},
    };
    for (const auto& c : cases) {
        const fs::path path = folder / c.name;
        std::ofstream(path, std::ios::binary) << c.bytes;
        const PictureFacts facts = bildkit::ReadPictureFacts(path.string().c_str(), 0);
        EXPECT_NE(facts.Problem, PictureProblem::None) << c.name;
        EXPECT_LE(facts.BytesRead, bildkit::kMaxFactsBytes) << c.name;
        EXPECT_EQ(facts.FileBytes, int64_t(c.bytes.size())) << c.name;
        fs::remove(path);
    }
}

// Between a camera's segments: stuffed FF 00 pairs, stray bytes and a
// segment whose length word counts less than itself are stepped over as the
// decoder steps over them, so the facts and the opened picture agree on the
// turned size; a table with such a length is refused by both.
TEST(PictureFacts, AJpegsStrayBytesAreSteppedOverAsTheDecoderDoes) {
    const fs::path folder = fs::path(PICTAVIA_TEST_TMP) / "picture_facts_stray";
    fs::create_directories(folder);
    std::ifstream in(kFixtures / "orient_6.jpg", std::ios::binary);
    const std::string photo((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    ASSERT_GT(photo.size(), 4u);
    const size_t afterApp0 = 4 + (size_t(uint8_t(photo[4])) << 8 | uint8_t(photo[5]));
    const auto inserted = [&](const std::string& bytes) {
        return photo.substr(0, afterApp0) + bytes + photo.substr(afterApp0);
    };
    const struct {
        const char* name;
        std::string bytes;
        PictureProblem problem;
    } cases[] = {
        {"stuffed.jpg", inserted(std::string("\x00\xFF\x00\xA5\xFF\x00\x01", 7)),
         PictureProblem::None},
        {"emptyapp.jpg", inserted(std::string("\xFF\xE2\x00\x00\xFF\xFE\x00\x01", 8)),
         PictureProblem::None},
        {"emptytable.jpg", inserted(std::string("\xFF\xC4\x00\x01", 4)), PictureProblem::Damaged},
    };
    for (const auto& c : cases) {
        const std::string file = (folder / c.name).string();
        std::ofstream(file, std::ios::binary) << c.bytes;
        for (const int32_t turn : {0, 1}) {
            const PictureFacts facts = bildkit::ReadPictureFacts(file.c_str(), turn);
            TDib dib{};
            int32_t kind = 0;
            const PictureProblem opened =
                bildkit::OpenTurnedPicture(&dib, file.c_str(), turn, 0, 0, kind);
            EXPECT_EQ(facts.Problem, c.problem) << c.name;
            EXPECT_EQ(opened, c.problem) << c.name;
            if (opened == PictureProblem::None) {
                EXPECT_EQ(facts.Width, dib.Header->biWidth) << c.name << " turned " << turn;
                EXPECT_EQ(facts.Height, dib.Header->biHeight) << c.name << " turned " << turn;
                // The camera's quarter turn read past the stray bytes; the hand's undoes it.
                EXPECT_EQ(facts.Width == facts.StoredWidth, turn == 1)
                    << c.name << " turned " << turn;
                deldib(dib);
            }
        }
        fs::remove(file);
    }
}

// A TIFF directory as the decoder reads it: a repeated tag is ignored, and the
// orientation counts only as one whole number (a byte will do, two shorts not).
TEST(PictureFacts, ATiffsFirstEntryOfATagAndOnlyAWholeOrientationCount) {
    const fs::path folder = fs::path(PICTAVIA_TEST_TMP) / "picture_facts_tiff_entries";
    fs::create_directories(folder);
    struct Entry {
        uint16_t tag, type;
        uint32_t count, value;
    };
    // A 5 x 3 grey picture, uncompressed, in one strip after the directory.
    const auto tiff = [](std::vector<Entry> entries) {
        const auto le = [](std::string& out, uint32_t v, int bytes) {
            for (int i = 0; i < bytes; ++i) {
                out += char(v >> (8 * i));
            }
        };
        const uint32_t pixels = 8 + 2 + 12 * uint32_t(entries.size()) + 4;
        std::string out("II*\0\x08\0\0\0", 8);
        le(out, uint32_t(entries.size()), 2);
        for (const Entry& e : entries) {
            le(out, e.tag, 2);
            le(out, e.type, 2);
            le(out, e.count, 4);
            le(out, e.tag == 273 ? pixels : e.value, 4);
        }
        le(out, 0, 4);
        return out + std::string(15, '\x80');
    };
    const std::vector<Entry> grey = {{256, 3, 1, 5}, {257, 3, 1, 3}, {258, 3, 1, 8},
                                     {259, 3, 1, 1}, {262, 3, 1, 1}, {273, 4, 1, 0},
                                     {277, 3, 1, 1}, {278, 3, 1, 3}, {279, 4, 1, 15}};
    const auto with = [&](std::vector<Entry> more) {
        std::vector<Entry> entries = grey;
        entries.insert(entries.end(), more.begin(), more.end());
        return tiff(entries);
    };
    const struct {
        const char* name;
        std::string bytes;
        int32_t width, height;
    } cases[] = {
        {"repeated.tif", with({{257, 0, 65537, 0x00E1FF00}, {256, 4, 1, 900}}), 5, 3},
        {"orientbyte.tif", with({{274, 1, 1, 0x01020306}}), 3, 5},
        {"orientshorts.tif", with({{274, 3, 2, 6}}), 5, 3},
        {"orientrational.tif", with({{274, 5, 1, 6}}), 5, 3},
    };
    for (const auto& c : cases) {
        const std::string file = (folder / c.name).string();
        std::ofstream(file, std::ios::binary) << c.bytes;
        const PictureFacts facts = bildkit::ReadPictureFacts(file.c_str(), 0);
        TDib dib{};
        int32_t kind = 0;
        ASSERT_EQ(bildkit::OpenTurnedPicture(&dib, file.c_str(), 0, 0, 0, kind),
                  PictureProblem::None)
            << c.name;
        EXPECT_EQ(facts.Problem, PictureProblem::None) << c.name;
        EXPECT_EQ(dib.Header->biWidth, c.width) << c.name;
        EXPECT_EQ(dib.Header->biHeight, c.height) << c.name;
        EXPECT_EQ(facts.Width, c.width) << c.name;
        EXPECT_EQ(facts.Height, c.height) << c.name;
        deldib(dib);
        fs::remove(file);
    }
}

// An IFF's bitmap header as the decoder takes it: the last before the BODY,
// so a sound one after a damaged one gives the size.
TEST(PictureFacts, AnIffsLastBitmapHeaderBeforeItsBody) {
    const fs::path folder = fs::path(PICTAVIA_TEST_TMP) / "picture_facts_iff_headers";
    fs::create_directories(folder);
    // width, height, position, planes, mask, compression, pad, transparent, aspect, page
    const auto bitmapHeader = [](char width, char height, char compression) {
        return std::string("BMHD\0\0\0\x14\0", 9) + width + std::string(1, '\0') + height +
               std::string(4, '\0') + std::string("\x01\0", 2) + compression + std::string(9, '\0');
    };
    const std::string body = std::string("BODY\0\0\0\x04\xF0\0\x0F\0", 12);
    const auto form = [&](const std::string& chunks) {
        const std::string ilbm = "ILBM" + chunks;
        return std::string("FORM\0\0\0", 7) + char(ilbm.size()) + ilbm;
    };
    const struct {
        const char* name;
        std::string bytes;
        PictureProblem problem;
    } cases[] = {
        {"secondsound.iff", form(bitmapHeader(9, 9, 2) + bitmapHeader(4, 2, 0) + body),
         PictureProblem::None},
        {"seconddamaged.iff", form(bitmapHeader(4, 2, 0) + bitmapHeader(4, 2, 7) + body),
         PictureProblem::Damaged},
        {"afterbody.iff", form(bitmapHeader(4, 2, 0) + body + bitmapHeader(9, 9, 0)),
         PictureProblem::None},
    };
    for (const auto& c : cases) {
        const std::string file = (folder / c.name).string();
        std::ofstream(file, std::ios::binary) << c.bytes;
        const PictureFacts facts = bildkit::ReadPictureFacts(file.c_str(), 0);
        TDib dib{};
        int32_t kind = 0;
        EXPECT_EQ(bildkit::OpenPicture(&dib, file.c_str(), kind), c.problem) << c.name;
        EXPECT_EQ(facts.Problem, c.problem) << c.name;
        if (c.problem == PictureProblem::None) {
            EXPECT_EQ(dib.Header->biWidth, 4) << c.name;
            EXPECT_EQ(facts.Width, 4) << c.name;
            EXPECT_EQ(facts.Height, 2) << c.name;
            deldib(dib);
        }
        fs::remove(file);
    }
}

// Baseline and progressive, colour and grey JPEGs stored upright keep as they
// are; a turn (the camera's or the user's), CMYK, a file cut short, and every
// other format not.
TEST(PictureFacts, WhichJpegsKeepAsTheyAre) {
    const struct {
        const char* name;
        int32_t turn;
        bool asIs;
    } cases[] = {
        {"jpeg_baseline.jpg", 0, true},      {"jpeg_progressive.jif", 0, true},
        {"jpeg_grey.jpg", 0, true},          {"orient_1.jpg", 0, true},
        {"jpeg_baseline.jpg", 1, false},     {"orient_6.jpg", 0, false},
        {"orient_3.jpg", 0, false},          {"jpeg_cmyk.jpg", 0, false},
        {"png_rgb.png", 0, false},           {"tiff_jpeg.tif", 0, false},
        {"cut_jpeg_baseline.jpg", 0, false},
    };
    for (const auto& c : cases) {
        const std::string file = (kFixtures / c.name).string();
        EXPECT_EQ(bildkit::ReadPictureFacts(file.c_str(), c.turn).JpegAsIs, c.asIs)
            << c.name << " turned " << c.turn;
    }
    EXPECT_EQ(
        bildkit::ReadPictureFacts((kFixtures / "jpeg_grey.jpg").string().c_str(), 0).Components, 1);
}

// cjpeg's qualities come back from the tables; 4:2:0 is a quarter of chroma.
TEST(PictureFacts, AJpegsQualityFromItsTables) {
    const std::string file = (kFixtures / "jpeg_baseline.jpg").string();
    const PictureFacts facts = bildkit::ReadPictureFacts(file.c_str(), 0);
    EXPECT_EQ(facts.JpegQuality, 85);
    EXPECT_DOUBLE_EQ(facts.JpegChromaShare, 0.25);
    EXPECT_EQ(bildkit::ReadPictureFacts((kFixtures / "scaled.jpg").string().c_str(), 0).JpegQuality,
              90);
    EXPECT_EQ(
        bildkit::ReadPictureFacts((kFixtures / "png_rgb.png").string().c_str(), 0).JpegQuality, 0);
}

}  // namespace
