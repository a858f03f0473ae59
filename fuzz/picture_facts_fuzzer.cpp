// libFuzzer target for the picture facts reader: whatever a file claims, it
// reads at most kMaxFactsBytes, a sound header gives a size the library
// accepts, and a picture that opens has the size its facts told.

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <random>
#include <string>

#include "bildkit/bildkit.h"

namespace {

// One file per process, rewritten for each input: the reader takes a path.
const std::string& InputPath() {
    static const std::string path =
        (std::filesystem::temp_directory_path() /
         ("picture_facts_fuzz_" + std::to_string(std::random_device{}()) + ".bin"))
            .string();
    return path;
}

bool WriteInput(const uint8_t* data, size_t size) {
    std::FILE* file = std::fopen(InputPath().c_str(), "wb");
    if (file == nullptr) {
        return false;
    }
    const bool written = size == 0 || std::fwrite(data, 1, size, file) == size;
    return std::fclose(file) == 0 && written;
}

void CheckFacts(const bildkit::PictureFacts& facts, size_t size) {
    if (facts.BytesRead > bildkit::kMaxFactsBytes || facts.FileBytes != int64_t(size)) {
        std::abort();
    }
    if (facts.Problem != bildkit::PictureProblem::None) {
        if (facts.Width != 0 || facts.Height != 0 || facts.JpegAsIs) {
            std::abort();
        }
        return;
    }
    if (facts.Width < 1 || facts.Height < 1 || facts.Width > bildkit::kMaxDimension ||
        facts.Height > bildkit::kMaxDimension ||
        (facts.JpegAsIs && facts.Kind != bildkit::kKindJpeg)) {
        std::abort();
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (!WriteInput(data, size)) {
        return 0;
    }
    const int32_t turn = size > 0 ? data[size - 1] & 3 : 0;
    const bildkit::PictureFacts facts = bildkit::ReadPictureFacts(InputPath().c_str(), turn);
    CheckFacts(facts, size);
    TDib dib{};
    int32_t kind = 0;
    const bildkit::PictureProblem opened =
        bildkit::OpenTurnedPicture(&dib, InputPath().c_str(), turn, 0, 0, kind);
    const bildkit::DibOwner picture(dib);
    // A picture read as the format its header was read as has the header's size.
    if (opened == bildkit::PictureProblem::None && kind == facts.Kind &&
        (facts.Problem != bildkit::PictureProblem::None ||
         picture.Get().Header->biWidth != facts.Width ||
         picture.Get().Header->biHeight != facts.Height)) {
        std::abort();
    }
    return 0;
}
