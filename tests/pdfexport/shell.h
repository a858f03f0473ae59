#pragma once
// Running the independent checking tools from the tests: a command's exit
// status and standard output, and the pictures they make or decode.

#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>

namespace shell {

struct Output {
    int status;
    std::string text;
};

inline Output Run(const std::string& command) {
    Output out{-1, {}};
    std::FILE* pipe = ::popen(command.c_str(), "r");
    if (pipe == nullptr) {
        return out;
    }
    char buffer[4096];
    size_t got = 0;
    while ((got = std::fread(buffer, 1, sizeof buffer, pipe)) > 0) {
        out.text.append(buffer, got);
    }
    const int status = ::pclose(pipe);
    out.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return out;
}

inline std::string Quoted(const std::filesystem::path& path) {
    return "'" + path.string() + "'";
}

inline void Make(const std::string& command) {
    ASSERT_EQ(Run(command + " 2>/dev/null").status, 0) << command;
}

struct Rgb {
    int r, g, b;
};

// A binary PPM (P6, maxval 255) as djpeg -pnm and pdftoppm write it.
struct Image {
    int width = 0, height = 0;
    std::string pixels;
    Rgb At(int x, int y) const {
        const size_t i = 3 * (size_t(y) * size_t(width) + size_t(x));
        return {uint8_t(pixels[i]), uint8_t(pixels[i + 1]), uint8_t(pixels[i + 2])};
    }
};

inline Image ParsePpm(const std::string& ppm) {
    Image image;
    int maxval = 0, consumed = 0;
    if (std::sscanf(ppm.c_str(), "P6 %d %d %d%n", &image.width, &image.height, &maxval,
                    &consumed) == 3) {
        image.pixels = ppm.substr(size_t(consumed) + 1);
    }
    return image;
}

}  // namespace shell
