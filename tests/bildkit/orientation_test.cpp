// Pictures stored turned (EXIF and TIFF orientation) open upright; damaged EXIF
// blocks are ignored; JPEGs decode DCT-scaled for a thumbnail cell.

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "bildkit/bildkit.h"
#include "bildkit/codecs.h"
#include "bildkit/orientation.h"
#include "picture_compare.h"

namespace {

using bildkit_test::Fixture;

void ExpectPicture(const std::string& file, const std::string& reference, int bits) {
    bildkit_test::Rgb ref;
    ASSERT_TRUE(bildkit_test::ReadPnm(Fixture(reference), ref)) << reference;
    TDib dib;
    OpenDib(&dib, Fixture(file).c_str(), -1, nullptr);
    ASSERT_NE(dib.Bits, nullptr) << file;
    EXPECT_EQ(dib.Header->biBitCount, bits) << file;
    const bildkit_test::Difference d = bildkit_test::Compare(dib, ref);
    EXPECT_EQ(d.largest, 0) << file << (d.largest < 0 ? ": size differs" : "");
    deldib(dib);
}

// Each of the eight values, in a JPEG (EXIF), an RGB TIFF and a 4-bit palette
// TIFF (which keeps its palette), against ImageMagick's upright reading.
TEST(Orientation, EveryValueOpensUpright) {
    for (int o = 1; o <= 8; ++o) {
        SCOPED_TRACE("orientation " + std::to_string(o));
        for (const auto& [name, bits] : {std::pair{"orient_" + std::to_string(o) + ".jpg", 24},
                                         {"orient_" + std::to_string(o) + ".tif", 24},
                                         {"orient_pal_" + std::to_string(o) + ".tif", 4}}) {
            ExpectPicture(name, name + ".ref.ppm", bits);
        }
    }
}

// An EXIF block: "Exif\0\0", a TIFF header in the given byte order, one
// directory with the orientation entry (type, count, value as given).
std::vector<uint8_t> ExifBlock(bool bigEndian, uint16_t type, uint32_t count, uint16_t value) {
    std::vector<uint8_t> b = {'E', 'x', 'i', 'f', 0, 0};
    const auto u16 = [&](uint16_t v) {
        b.push_back(uint8_t(bigEndian ? v >> 8 : v));
        b.push_back(uint8_t(bigEndian ? v : v >> 8));
    };
    const auto u32 = [&](uint32_t v) {
        u16(uint16_t(bigEndian ? v >> 16 : v));
        u16(uint16_t(bigEndian ? v : v >> 16));
    };
    b.push_back(bigEndian ? 'M' : 'I');
    b.push_back(bigEndian ? 'M' : 'I');
    u16(42);
    u32(8);  // first directory right after the header
    u16(2);  // entries: a resolution unit first, then the orientation
    u16(0x0128), u16(3), u32(1), u16(2), u16(0);
    u16(0x0112), u16(type), u32(count), u16(value), u16(0);
    u32(0);
    return b;
}

TEST(Orientation, ExifReaderTakesOnlyWellFormedValues) {
    EXPECT_EQ(bildkit::ExifOrientation(ExifBlock(false, 3, 1, 6)), 6);
    EXPECT_EQ(bildkit::ExifOrientation(ExifBlock(true, 3, 1, 8)), 8);
    struct Lie {
        const char* what;
        std::vector<uint8_t> block;
    };
    std::vector<uint8_t> noMagic = ExifBlock(false, 3, 1, 6);
    noMagic[0] = 'X';
    std::vector<uint8_t> farDirectory = ExifBlock(false, 3, 1, 6);
    farDirectory[10] = 0xF0;  // first directory offset far past the end
    std::vector<uint8_t> manyEntries = ExifBlock(false, 3, 1, 6);
    manyEntries[14] = 0xFF, manyEntries[15] = 0xFF;  // 65535 entries claimed
    manyEntries.resize(manyEntries.size() - 30);     // ... and the orientation cut off
    for (const Lie& lie :
         {Lie{"no Exif name", noMagic}, Lie{"directory past the end", farDirectory},
          Lie{"entries past the end", manyEntries}, Lie{"type LONG", ExifBlock(false, 4, 1, 6)},
          Lie{"two values", ExifBlock(false, 3, 2, 6)}, Lie{"value 0", ExifBlock(false, 3, 1, 0)},
          Lie{"value 9", ExifBlock(true, 3, 1, 9)}}) {
        EXPECT_EQ(bildkit::ExifOrientation(lie.block), bildkit::kUpright) << lie.what;
    }
    // Every cut of a good block before the orientation entry's end.
    const std::vector<uint8_t> good = ExifBlock(true, 3, 1, 6);
    for (size_t n = 0; n < good.size() - 4; ++n) {
        EXPECT_EQ(bildkit::ExifOrientation(std::span(good.data(), n)), bildkit::kUpright) << n;
    }
}

std::vector<uint8_t> ReadBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// A JPEG whose APP1 block claims orientation 6 but lies about its structure
// opens as stored, without a crash.
TEST(Orientation, DamagedExifLeavesThePictureAsStored) {
    std::vector<uint8_t> exif = ExifBlock(false, 3, 1, 6);
    exif[10] = 0xF0;
    const std::vector<uint8_t> plain = ReadBytes(Fixture("jpeg_baseline.jpg"));
    ASSERT_GT(plain.size(), 2u);
    std::vector<uint8_t> file(plain.begin(), plain.begin() + 2);
    const size_t length = exif.size() + 2;
    file.insert(file.end(), {0xFF, 0xE1, uint8_t(length >> 8), uint8_t(length)});
    file.insert(file.end(), exif.begin(), exif.end());
    file.insert(file.end(), plain.begin() + 2, plain.end());
    const std::string path = bildkit_test::SavedPath("damaged_exif.jpg");
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(file.data()), std::streamsize(file.size()));
    bildkit_test::Rgb ref;
    ASSERT_TRUE(bildkit_test::ReadPnm(Fixture("jpeg_baseline.jpg.ref.ppm"), ref));
    TDib dib;
    OpenDib(&dib, path.c_str(), -1, nullptr);
    ASSERT_NE(dib.Bits, nullptr);
    EXPECT_EQ(bildkit_test::Compare(dib, ref).largest, 0);
    deldib(dib);
    std::remove(path.c_str());
}

// 400 x 300 stored; the scaled reading is exactly djpeg -scale 1/N's.
TEST(OpenDibScaled, TakesTheSmallestScaleThatCoversTheCell) {
    struct Case {
        const char* file;
        int32_t cellWidth, cellHeight;
        int denominator;
    };
    for (const Case& c : {Case{"scaled.jpg", 50, 50, 8}, Case{"scaled.jpg", 51, 38, 8},
                          Case{"scaled.jpg", 51, 39, 4}, Case{"scaled.jpg", 160, 120, 2},
                          Case{"scaled.jpg", 201, 151, 1}, Case{"scaled.jpg", 0, 0, 1},
                          // Upright 300 x 400: the cell is compared with the turned sides.
                          Case{"scaled_6.jpg", 38, 50, 8}, Case{"scaled_6.jpg", 76, 99, 4}}) {
        const std::string ref = std::string(c.file) + ".s" + std::to_string(c.denominator) + ".ppm";
        SCOPED_TRACE(std::string(c.file) + " in " + std::to_string(c.cellWidth) + "x" +
                     std::to_string(c.cellHeight));
        bildkit_test::Rgb reference;
        ASSERT_TRUE(bildkit_test::ReadPnm(Fixture(ref), reference));
        TDib dib;
        OpenDibScaled(&dib, Fixture(c.file).c_str(), c.cellWidth, c.cellHeight);
        ASSERT_NE(dib.Bits, nullptr);
        const bildkit_test::Difference d = bildkit_test::Compare(dib, reference);
        EXPECT_EQ(d.largest, 0) << ref << (d.largest < 0 ? ": size differs" : "");
        deldib(dib);
    }
}

// Other formats, and files that cannot be read, behave as with OpenDib.
TEST(OpenDibScaled, OtherFormatsComeAtFullSize) {
    for (const char* file : {"png_rgb.png", "tiff_lzw.tif", "bmp_24.bmp"}) {
        bildkit_test::Rgb reference;
        ASSERT_TRUE(bildkit_test::ReadPnm(Fixture(std::string(file) + ".ref.ppm"), reference));
        TDib dib;
        OpenDibScaled(&dib, Fixture(file).c_str(), 4, 4);
        ASSERT_NE(dib.Bits, nullptr) << file;
        EXPECT_EQ(bildkit_test::Compare(dib, reference).largest, 0) << file;
        deldib(dib);
    }
    TDib none;
    OpenDibScaled(&none, Fixture("no such file.jpg").c_str(), 10, 10);
    EXPECT_EQ(none.Bits, nullptr);
    EXPECT_EQ(none.Memory, nullptr);
}

}  // namespace

namespace {

std::vector<uint8_t> FileBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void ExpectTurned(const std::string& file, int32_t quarterTurns, bildkit::TargetCell cell,
                  const std::string& reference) {
    SCOPED_TRACE(file + " turned " + std::to_string(quarterTurns) + " -> " + reference);
    bildkit_test::Rgb ref;
    ASSERT_TRUE(bildkit_test::ReadPnm(Fixture(reference), ref)) << reference;
    const std::vector<uint8_t> before = FileBytes(Fixture(file));
    bildkit::DibOwner dib;
    int32_t kind = 0;
    ASSERT_EQ(bildkit::OpenTurnedPicture(dib.Out(), Fixture(file).c_str(), quarterTurns, cell.width,
                                         cell.height, kind),
              bildkit::PictureProblem::None);
    const bildkit_test::Difference d = bildkit_test::Compare(dib.Get(), ref);
    EXPECT_EQ(d.largest, 0) << (d.largest < 0 ? "size differs" : "pixels differ");
    EXPECT_EQ(FileBytes(Fixture(file)), before) << "the picture's file is never changed";
}

}  // namespace

// The user's turn comes on top of the camera's (orientation 6): each angle, in
// a JPEG, an RGB TIFF and a palette TIFF, against ImageMagick turning the
// upright picture; turns outside 0..3 count round.
TEST(OpenTurnedPicture, TurnsClockwiseOnTopOfTheCameraOrientation) {
    const struct {
        int32_t quarterTurns;
        const char* suffix;
    } angles[] = {{0, ".ref.ppm"},     {1, ".turn90.ppm"},   {2, ".turn180.ppm"},
                  {3, ".turn270.ppm"}, {-1, ".turn270.ppm"}, {5, ".turn90.ppm"}};
    for (const char* file : {"orient_6.jpg", "orient_6.tif", "orient_pal_6.tif"}) {
        for (const auto& angle : angles) {
            ExpectTurned(file, angle.quarterTurns, {}, std::string(file) + angle.suffix);
        }
    }
}

// A thumbnail turned a quarter is scaled for the cell it will fill turned:
// 51 x 39 needs 1/4 of the turned 400 x 300, where the sides taken unturned
// would give 1/8.
TEST(OpenTurnedPicture, ThumbnailCellIsMetByTheTurnedPicture) {
    ExpectTurned("scaled_6.jpg", 1, {51, 39}, "scaled_6.jpg.s4.turn90.ppm");
}

// Nothing to turn: the reason of the failure, and an empty record.
TEST(OpenTurnedPicture, UnreadableFileFailsAsOpenPicture) {
    bildkit::DibOwner dib;
    int32_t kind = 0;
    EXPECT_EQ(
        bildkit::OpenTurnedPicture(dib.Out(), Fixture("no such file.jpg").c_str(), 1, 0, 0, kind),
        bildkit::PictureProblem::CannotOpen);
    EXPECT_FALSE(dib.HasPicture());
    EXPECT_EQ(bildkit::OpenTurnedPicture(dib.Out(), Fixture("cut_jpeg_baseline.jpg").c_str(), 2, 0,
                                         0, kind),
              bildkit::PictureProblem::Damaged);
    EXPECT_FALSE(dib.HasPicture());
}

namespace {

struct Seen {
    int32_t width = 0, height = 0, fullWidth = 0, fullHeight = 0;
};

// Opens file reduced for a box, recording what the reducer was given; the
// reducer leaves a 2 x 1 picture, red on the left and lime on the right.
bildkit::DibOwner OpenThroughReducer(const std::string& file, int32_t quarterTurns,
                                     bildkit::TargetCell box, Seen& seen) {
    bildkit::DibOwner dib;
    int32_t kind = 0;
    const auto reduce = [&](TDib& picture, int32_t fullWidth, int32_t fullHeight) {
        seen = {picture.Header->biWidth, picture.Header->biHeight, fullWidth, fullHeight};
        deldib(picture);
        newdib(&picture, 2, 1, 24, nullptr, 0);
        setpixel(picture, 0, 0, 0x0000FF);
        setpixel(picture, 1, 0, 0x00FF00);
    };
    EXPECT_EQ(bildkit::OpenReducedPicture(dib.Out(), Fixture(file).c_str(), quarterTurns, box.width,
                                          box.height, reduce, kind),
              bildkit::PictureProblem::None);
    return dib;
}

}  // namespace

// The reducer gets the picture as its decoder made it for the box (a JPEG
// DCT-scaled, upright as its camera recorded; other formats whole) with its
// full upright size, and the user's turn comes after it, on what it left.
TEST(OpenReducedPicture, ReducesBeforeTheUserTurns) {
    bildkit_test::Rgb png;
    ASSERT_TRUE(bildkit_test::ReadPnm(Fixture("png_rgb.png.ref.ppm"), png));
    const struct {
        const char* file;
        int32_t quarterTurns;
        bildkit::TargetCell box;
        Seen seen;
    } cases[] = {
        // Shown 400 x 300 after the turn: a box of 51 x 39 needs 1/4 of it.
        {"scaled_6.jpg", 1, {51, 39}, {75, 100, 300, 400}},
        {"scaled_6.jpg", 0, {51, 39}, {38, 50, 300, 400}},
        {"scaled.jpg", 2, {160, 120}, {200, 150, 400, 300}},
        {"scaled.jpg", 3, {0, 0}, {400, 300, 400, 300}},
        {"png_rgb.png", 1, {4, 4}, {png.width, png.height, png.width, png.height}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.file) + " turned " + std::to_string(c.quarterTurns));
        Seen seen;
        const bildkit::DibOwner dib = OpenThroughReducer(c.file, c.quarterTurns, c.box, seen);
        EXPECT_EQ(seen.width, c.seen.width);
        EXPECT_EQ(seen.height, c.seen.height);
        EXPECT_EQ(seen.fullWidth, c.seen.fullWidth);
        EXPECT_EQ(seen.fullHeight, c.seen.fullHeight);
        ASSERT_TRUE(dib.HasPicture());
        // Red then lime from the left, turned clockwise c.quarterTurns times
        // (rows as stored: y 0 is the bottom one).
        const bool sideways = c.quarterTurns % 2 == 1;
        ASSERT_EQ(dib.Get().Header->biWidth, sideways ? 1 : 2);
        ASSERT_EQ(dib.Get().Header->biHeight, sideways ? 2 : 1);
        const uint32_t red = 0x0000FF, lime = 0x00FF00;
        const uint32_t first = getpixel(dib.Get(), 0, 0);
        const uint32_t second = sideways ? getpixel(dib.Get(), 0, 1) : getpixel(dib.Get(), 1, 0);
        // 0: red, lime; 1: red on top (y 1); 2: lime, red; 3: lime on top.
        const bool redFirst = c.quarterTurns == 0 || c.quarterTurns == 3;
        EXPECT_EQ(first, redFirst ? red : lime);
        EXPECT_EQ(second, redFirst ? lime : red);
    }
}
