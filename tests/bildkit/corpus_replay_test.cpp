// Replays the fuzzers' seed corpus and every crash they found through OpenDib
// in the ordinary test run (both builds): seeds open, crash files (crash-, oom-
// or timeout- followed by the fault they show) fail cleanly
// or open as whole pictures.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <string>

#include "bildkit/bildkit.h"

namespace {

namespace fs = std::filesystem;

bool AllZero(const TDib& dib) {
    const auto* p = reinterpret_cast<const uint8_t*>(&dib);
    return std::all_of(p, p + sizeof dib, [](uint8_t b) { return b == 0; });
}

// Reads every pixel so that a picture smaller than its header says shows up.
void ExpectWholePicture(const TDib& dib, const std::string& name) {
    const BitmapInfoHeader& h = *dib.Header;
    ASSERT_GT(h.biWidth, 0) << name;
    ASSERT_GT(h.biHeight, 0) << name;
    ASSERT_GE(int64_t(dib.BytesPerRow) * 8, int64_t(h.biWidth) * h.biBitCount) << name;
    uint64_t sum = 0;
    for (int32_t y = 0; y < h.biHeight; ++y) {
        for (int32_t x = 0; x < h.biWidth; ++x) {
            sum += getpixel(dib, x, y);
        }
    }
    testing::Test::RecordProperty("checksum", std::to_string(sum));
}

TEST(FuzzCorpus, ReplaysThroughOpenDib) {
    const fs::path root = fs::path(PICTAVIA_SOURCE_DIR) / "fuzz" / "corpus";
    int files = 0;
    for (const auto& dir : fs::directory_iterator(root)) {
        if (!dir.is_directory() || !dir.path().filename().string().starts_with("bildkit_")) {
            continue;
        }
        for (const auto& entry : fs::directory_iterator(dir.path())) {
            const std::string name = entry.path().filename().string();
            const bool crash = name.starts_with("crash-") || name.starts_with("oom-") ||
                               name.starts_with("timeout-");
            TDib dib;
            std::memset(&dib, 0xCD, sizeof dib);
            OpenDib(&dib, entry.path().string().c_str(), -1, nullptr);
            if (dib.Bits != nullptr) {
                ExpectWholePicture(dib, name);
            } else {
                EXPECT_TRUE(AllZero(dib)) << name;
                EXPECT_TRUE(crash) << name << ": a seed picture must open";
            }
            deldib(dib);
            ++files;
        }
    }
    EXPECT_GT(files, 20) << "the seed corpus is missing";
}

}  // namespace
