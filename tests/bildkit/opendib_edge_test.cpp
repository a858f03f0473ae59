// OpenDib on damaged and hostile files, and on format variants that no
// independent tool at hand writes (RLE4 bitmaps, PBM chunky IFF pictures),
// built here byte by byte from their documented layout.

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "bildkit/bildkit.h"
#include "picture_compare.h"

namespace {

using Bytes = std::vector<uint8_t>;

std::string WriteTemp(const std::string& name, const Bytes& bytes) {
    std::filesystem::create_directories(PICTAVIA_TEST_TMP);
    const std::string path = std::string(PICTAVIA_TEST_TMP) + "/bildkit_" + name;
    FILE* f = std::fopen(path.c_str(), "wb");
    if (f != nullptr) {
        std::fwrite(bytes.data(), 1, bytes.size(), f);
        std::fclose(f);
    }
    return path;
}

bool AllZero(const TDib& dib) {
    const auto* p = reinterpret_cast<const uint8_t*>(&dib);
    return std::all_of(p, p + sizeof dib, [](uint8_t b) { return b == 0; });
}

void Le16(Bytes& b, uint32_t v) {
    b.push_back(uint8_t(v));
    b.push_back(uint8_t(v >> 8));
}
void Le32(Bytes& b, uint32_t v) {
    Le16(b, v & 0xFFFF);
    Le16(b, v >> 16);
}
void Be16(Bytes& b, uint32_t v) {
    b.push_back(uint8_t(v >> 8));
    b.push_back(uint8_t(v));
}
void Be32(Bytes& b, uint32_t v) {
    Be16(b, v >> 16);
    Be16(b, v & 0xFFFF);
}

// A bitmap file: file header, 40-byte info header, colours, pixel bytes.
Bytes Bitmap(int32_t width, int32_t height, uint16_t bits, uint32_t compression,
             const Bytes& colours, const Bytes& pixels) {
    Bytes b{'B', 'M'};
    const uint32_t offset = 14 + 40 + uint32_t(colours.size());
    Le32(b, offset + uint32_t(pixels.size()));
    Le32(b, 0);
    Le32(b, offset);
    Le32(b, 40);
    Le32(b, uint32_t(width));
    Le32(b, uint32_t(height));
    Le16(b, 1);
    Le16(b, bits);
    Le32(b, compression);
    Le32(b, uint32_t(pixels.size()));
    Le32(b, 0);
    Le32(b, 0);
    Le32(b, uint32_t(colours.size() / 4));
    Le32(b, 0);
    b.insert(b.end(), colours.begin(), colours.end());
    b.insert(b.end(), pixels.begin(), pixels.end());
    return b;
}

// An IFF FORM of the given type with BMHD, CMAP, CAMG (when view modes are
// given) and BODY chunks.
Bytes Iff(const char* type, uint16_t width, uint16_t height, uint8_t planes, uint8_t compression,
          const Bytes& cmap, const Bytes& body, uint8_t masking = 0, uint32_t viewModes = 0) {
    Bytes chunks;
    const auto chunk = [&chunks](const char* id, const Bytes& data) {
        chunks.insert(chunks.end(), id, id + 4);
        Be32(chunks, uint32_t(data.size()));
        chunks.insert(chunks.end(), data.begin(), data.end());
        if (data.size() % 2 != 0) {
            chunks.push_back(0);
        }
    };
    Bytes bmhd;
    Be16(bmhd, width);
    Be16(bmhd, height);
    Be32(bmhd, 0);
    bmhd.insert(bmhd.end(), {planes, masking, compression, 0, 0, 0, 1, 1});
    Be16(bmhd, width);
    Be16(bmhd, height);
    chunk("BMHD", bmhd);
    chunk("CMAP", cmap);
    if (viewModes != 0) {
        Bytes camg;
        Be32(camg, viewModes);
        chunk("CAMG", camg);
    }
    chunk("BODY", body);
    Bytes b{'F', 'O', 'R', 'M'};
    Be32(b, uint32_t(chunks.size() + 4));
    b.insert(b.end(), type, type + 4);
    b.insert(b.end(), chunks.begin(), chunks.end());
    return b;
}

Bytes Tga(uint8_t type, uint16_t width, uint16_t height, uint8_t bits, const Bytes& pixels) {
    Bytes b{0, 0, type, 0, 0, 0, 0, 0, 0, 0, 0, 0};
    Le16(b, width);
    Le16(b, height);
    b.push_back(bits);
    b.push_back(0);
    b.insert(b.end(), pixels.begin(), pixels.end());
    return b;
}

Bytes Pcx(uint16_t xMax, uint16_t yMax, uint8_t bits, uint8_t planes, uint16_t bytesPerLine,
          const Bytes& data) {
    Bytes b{0x0A, 5, 1, bits};
    Le16(b, 0);
    Le16(b, 0);
    Le16(b, xMax);
    Le16(b, yMax);
    b.resize(65, 0);
    b.push_back(planes);
    Le16(b, bytesPerLine);
    b.resize(128, 0);
    b.insert(b.end(), data.begin(), data.end());
    return b;
}

struct Hostile {
    const char* name;
    Bytes bytes;
};

void PrintTo(const Hostile& h, std::ostream* os) {
    *os << h.name;
}

// Each claims a picture that its bytes cannot hold, or breaks a rule of its format.
std::vector<Hostile> HostileFiles() {
    return {
        {"empty", {}},
        {"garbage", Bytes(100, 0x5A)},
        {"bmp_huge", Bitmap(60000, 60000, 24, 0, {}, Bytes(16, 0))},
        {"bmp_negative_width", Bitmap(-5, 5, 24, 0, {}, Bytes(100, 0))},
        {"bmp_int_min_height", Bitmap(5, INT32_MIN, 24, 0, {}, Bytes(100, 0))},
        {"bmp_short_rows", Bitmap(64, 64, 24, 0, {}, Bytes(64 * 3 * 10, 0))},
        {"bmp_bad_bits", Bitmap(4, 4, 7, 0, {}, Bytes(64, 0))},
        {"bmp_rle_without_end", Bitmap(4, 4, 8, 1, Bytes(1024, 0), {2, 1})},
        {"bmp_rle_topdown", Bitmap(4, -4, 8, 1, Bytes(1024, 0), {0, 1})},
        {"pcx_huge", Pcx(65534, 65534, 8, 3, 65535, {0xC1, 0})},
        {"pcx_lines_too_short", Pcx(99, 0, 8, 1, 10, Bytes(10, 0))},
        {"pcx_truncated", Pcx(15, 15, 8, 1, 16, Bytes(30, 0))},
        {"iff_huge", Iff("ILBM", 65535, 65535, 8, 1, {}, {0x81, 0})},
        {"iff_no_body", Iff("ILBM", 4, 4, 1, 0, {}, {})},
        {"iff_bad_planes", Iff("ILBM", 4, 4, 12, 0, {}, Bytes(4 * 2 * 12, 0))},
        {"iff_truncated_runs", Iff("PBM ", 16, 16, 8, 1, {}, {0x81, 7, 3, 1})},
        {"tga_huge_rle", Tga(10, 65535, 65535, 24, {0xFF, 1, 2, 3})},
        {"tga_truncated", Tga(2, 16, 16, 24, Bytes(100, 0))},
        {"tga_bad_depth", Tga(2, 4, 4, 13, Bytes(64, 0))},
        {"tga_zero_width", Tga(2, 0, 4, 24, Bytes(64, 0))},
    };
}

class OpenDibHostile : public testing::TestWithParam<Hostile> {};

TEST_P(OpenDibHostile, FailsWithEmptyRecord) {
    const Hostile& h = GetParam();
    const std::string path = WriteTemp(std::string(h.name) + ".bin", h.bytes);
    TDib dib;
    std::memset(&dib, 0xCD, sizeof dib);
    OpenDib(&dib, path.c_str(), -1, nullptr);
    EXPECT_TRUE(AllZero(dib)) << h.name;
    deldib(dib);
}

INSTANTIATE_TEST_SUITE_P(Crafted, OpenDibHostile, testing::ValuesIn(HostileFiles()),
                         [](const auto& info) { return std::string(info.param.name); });

// Files of every format cut to half or to their first 40 bytes, made by the
// fixture script from the independent tools' files.
const char* const kBroken[] = {"bmp_8.bmp",        "bmp_rle8.rle", "packed.dib", "pcx_256.pcx",
                               "pcx_24.pcx",       "iff_8.iff",    "iff_24.iff", "tga_rgb.tga",
                               "tga_cmap.tga",     "png_rgb.png",  "gif_8.gif",  "tiff_lzw.tif",
                               "jpeg_baseline.jpg"};

class OpenDibBroken : public testing::TestWithParam<const char*> {};

TEST_P(OpenDibBroken, FailsCleanly) {
    const std::string name = GetParam();
    for (const std::string prefix : {"head_", "cut_"}) {
        TDib dib;
        std::memset(&dib, 0xCD, sizeof dib);
        OpenDib(&dib, bildkit_test::Fixture(prefix + name).c_str(), -1, nullptr);
        EXPECT_TRUE(AllZero(dib)) << prefix << name;
        deldib(dib);
    }
}

INSTANTIATE_TEST_SUITE_P(Fixtures, OpenDibBroken, testing::ValuesIn(kBroken),
                         [](const auto& info) { return bildkit_test::CaseName(info.param); });

TEST(OpenDib, FailsOnMissingFileAndNullName) {
    TDib dib;
    std::memset(&dib, 0xCD, sizeof dib);
    OpenDib(&dib, (std::string(PICTAVIA_TEST_TMP) + "/no-such-picture.bmp").c_str(), 0, nullptr);
    EXPECT_TRUE(AllZero(dib));
    std::memset(&dib, 0xCD, sizeof dib);
    OpenDib(&dib, nullptr, 0, nullptr);
    EXPECT_TRUE(AllZero(dib));
}

// RLE4: a run of alternating indexes, an end of line, a jump, a literal
// group and the end of the picture; pixels never reached stay index 0.
TEST(OpenDibCrafted, ReadsRunLengthFourBitBitmap) {
    Bytes colours;
    for (uint8_t i = 0; i < 16; ++i) {
        colours.insert(colours.end(), {uint8_t(i * 16), uint8_t(i * 8), uint8_t(i), 0});
    }
    const Bytes runs = {5, 0x12, 0,    0,            // row 0: 1 2 1 2 1, end of line
                        0, 2,    1,    1,            // jump right 1 and up 1 (row 2)
                        0, 3,    0xAB, 0xC0, 0, 1};  // literal A B C, end of picture
    const std::string path = WriteTemp("rle4.bmp", Bitmap(6, 3, 4, 2, colours, runs));
    TDib dib;
    OpenDib(&dib, path.c_str(), 0, nullptr);
    ASSERT_NE(dib.Bits, nullptr);
    EXPECT_EQ(dib.Header->biBitCount, 4);
    const uint32_t expected[3][6] = {
        {1, 2, 1, 2, 1, 0}, {0, 0, 0, 0, 0, 0}, {0, 0xA, 0xB, 0xC, 0, 0}};
    for (int y = 0; y < 3; ++y) {
        for (int x = 0; x < 6; ++x) {
            EXPECT_EQ(getpixel(dib, x, y), expected[y][x]) << x << "," << y;
        }
    }
    EXPECT_EQ(dib.Palette.palPalEntry[0xA].peBlue, 0xA0);
    EXPECT_EQ(dib.Palette.palPalEntry[0xA].peGreen, 0x50);
    EXPECT_EQ(dib.Palette.palPalEntry[0xA].peRed, 0x0A);
    deldib(dib);
}

// PBM: one byte per pixel, rows padded to even length, ByteRun1 coded.
TEST(OpenDibCrafted, ReadsChunkyIffPicture) {
    const Bytes cmap = {0, 0, 0, 255, 0, 0, 0, 255, 0, 0, 0, 255};
    const Bytes body = {3,    1, 2, 3, 9,  // literal 1 2 3 and the pad byte
                        0xFE, 2,           // run of three 2s
                        0x80,              // no operation
                        0,    0};          // literal pad byte
    const std::string path = WriteTemp("pbm.iff", Iff("PBM ", 3, 2, 8, 1, cmap, body));
    TDib dib;
    OpenDib(&dib, path.c_str(), 0, nullptr);
    ASSERT_NE(dib.Bits, nullptr);
    EXPECT_EQ(dib.Header->biBitCount, 8);
    const uint32_t top[3] = {1, 2, 3}, bottom[3] = {2, 2, 2};
    for (int x = 0; x < 3; ++x) {
        EXPECT_EQ(getpixel(dib, x, 1), top[x]) << x;
        EXPECT_EQ(getpixel(dib, x, 0), bottom[x]) << x;
    }
    EXPECT_EQ(dib.Palette.palPalEntry[3].peBlue, 255);
    deldib(dib);
}

// Extra half-brite: indexes 32..63 are the first 32 colours at half
// intensity. A mask plane follows the six colour planes of each row.
TEST(OpenDibCrafted, ReadsHalfBriteIffWithMaskPlane) {
    Bytes cmap(32 * 3, 0);
    cmap[3] = 200;
    cmap[4] = 100;
    cmap[5] = 50;
    // Two pixels: 33 (colour 1 halved) and 1. Plane p holds bit p; rows are
    // padded to 16 pixels, two bytes per plane.
    Bytes body = {0xC0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0x80, 0, 0xFF, 0xFF};
    const std::string path = WriteTemp("ehb.iff", Iff("ILBM", 2, 1, 6, 0, cmap, body, 1, 0x80));
    TDib dib;
    OpenDib(&dib, path.c_str(), 0, nullptr);
    ASSERT_NE(dib.Bits, nullptr);
    EXPECT_EQ(dib.Header->biBitCount, 8);
    EXPECT_EQ(getpixel(dib, 0, 0), 33u);
    EXPECT_EQ(getpixel(dib, 1, 0), 1u);
    const PaletteEntry half = dib.Palette.palPalEntry[33];
    EXPECT_EQ(half.peRed, 100);
    EXPECT_EQ(half.peGreen, 50);
    EXPECT_EQ(half.peBlue, 25);
    deldib(dib);
}

}  // namespace
