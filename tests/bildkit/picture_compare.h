#pragma once
// Test helpers: reading the reference pictures (binary PPM/PGM written by the
// independent tools) and reading a TDib's colours through its own colour table.

#include <cctype>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <cstdio>
#include <string>
#include <vector>

#include "bildkit/bildkit.h"

#if defined(_WIN32)
#include <windows.h>
#endif

namespace bildkit_test {

struct Rgb {
    int width = 0, height = 0;
    std::vector<uint8_t> pixels;  // R G B, rows from the top
    const uint8_t* At(int x, int y) const {
        return pixels.data() + (size_t(y) * size_t(width) + size_t(x)) * 3;
    }
};

inline std::string FixtureDir() {
#if defined(BILDKIT_FIXTURES)
    return BILDKIT_FIXTURES;
#else
    return "";
#endif
}

inline std::string Fixture(const std::string& name) {
    return FixtureDir() + "/" + name;
}

// Where the JPEG tests write their files: the folder check_saved.sh checks
// when the run that feeds it names one (BILDKIT_SAVED_DIR), else a scratch
// folder, so that single tests run beside the checker never touch its files.
inline std::string SavedPath(const std::string& name) {
    const char* checked = std::getenv("BILDKIT_SAVED_DIR");
    const std::string dir =
        checked != nullptr ? checked : std::string(PICTAVIA_TEST_TMP) + "/bildkit-saved-scratch";
    std::filesystem::create_directories(dir);
    return dir + "/" + name;
}

// A file name as a GoogleTest case name: letters and digits, '_' for the rest.
inline std::string CaseName(std::string name) {
    for (char& ch : name) {
        ch = std::isalnum(static_cast<unsigned char>(ch)) ? ch : '_';
    }
    return name;
}

// Reads P5 or P6 with maxval 255.
inline bool ReadPnm(const std::string& path, Rgb& out) {
    FILE* f = std::fopen(path.c_str(), "rb");
    if (f == nullptr) {
        return false;
    }
    char magic[3] = {};
    int maxval = 0;
    const bool header =
        std::fscanf(f, "%2s %d %d %d", magic, &out.width, &out.height, &maxval) == 4 &&
        std::fgetc(f) != EOF && maxval == 255;
    const bool grey = std::string(magic) == "P5";
    bool ok = header && (grey || std::string(magic) == "P6");
    if (ok) {
        const size_t n = size_t(out.width) * size_t(out.height);
        std::vector<uint8_t> raw(n * (grey ? 1 : 3));
        ok = std::fread(raw.data(), 1, raw.size(), f) == raw.size();
        out.pixels.resize(n * 3);
        for (size_t i = 0; i < n * 3; ++i) {
            out.pixels[i] = grey ? raw[i / 3] : raw[i];
        }
    }
    std::fclose(f);
    return ok;
}

// Colour of column x, row y counted from the top, through getpixel and the
// colour table behind the header.
inline void DibColour(const TDib& dib, int x, int y, uint8_t rgb[3]) {
    const int32_t stored = dib.Header->biHeight - 1 - y;
    const uint32_t v = getpixel(dib, x, stored);
    if (dib.Header->biBitCount <= 8) {
        const auto* table = reinterpret_cast<const RgbQuad*>(
            reinterpret_cast<const uint8_t*>(dib.Header) + dib.Header->biSize);
        const RgbQuad c = table[v];
        rgb[0] = c.rgbRed;
        rgb[1] = c.rgbGreen;
        rgb[2] = c.rgbBlue;
    } else {
        rgb[0] = uint8_t(v);
        rgb[1] = uint8_t(v >> 8);
        rgb[2] = uint8_t(v >> 16);
    }
}

// True when the Windows build runs under Wine, whose codecs lack a few variants.
inline bool UnderWine() {
#if defined(_WIN32)
    const HMODULE ntdll = GetModuleHandleA("ntdll.dll");
    return ntdll != nullptr && GetProcAddress(ntdll, "wine_get_version") != nullptr;
#else
    return false;
#endif
}

struct Difference {
    int largest = -1;  // -1 when the sizes differ
    double mean = 0;
};

// Largest and mean difference of the channels of all pixels.
inline Difference Compare(const TDib& dib, const Rgb& reference) {
    Difference d;
    if (dib.Header->biWidth != reference.width || dib.Header->biHeight != reference.height) {
        return d;
    }
    d.largest = 0;
    uint64_t sum = 0;
    for (int y = 0; y < reference.height; ++y) {
        for (int x = 0; x < reference.width; ++x) {
            uint8_t c[3];
            DibColour(dib, x, y, c);
            for (int i = 0; i < 3; ++i) {
                const int diff = std::abs(int(c[i]) - int(reference.At(x, y)[i]));
                sum += uint64_t(diff);
                d.largest = diff > d.largest ? diff : d.largest;
            }
        }
    }
    d.mean = double(sum) / (3.0 * reference.width * reference.height);
    return d;
}

}  // namespace bildkit_test
