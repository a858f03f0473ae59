// Benchmark: the PDF size estimate of a show of the given pictures, headers
// only, as the picture-size choice shows it. Prints the time of each of five
// runs and the two estimates.
//   estimate_bench PICTURE...

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

#include "pdfexport/estimate.h"

int main(int argc, char** argv) {
    const std::vector<std::string> paths(argv + 1, argv + argc);
    if (paths.empty()) {
        std::fprintf(stderr, "usage: estimate_bench PICTURE...\n");
        return 2;
    }
    double best = 1e9;
    pdfexport::SizeEstimate estimate;
    for (int run = 1; run <= 5; ++run) {
        const auto start = std::chrono::steady_clock::now();
        std::vector<pdfexport::PictureHeader> headers;
        headers.reserve(paths.size());
        for (const std::string& path : paths) {
            headers.push_back(pdfexport::ReadPictureHeader(path));
        }
        estimate = pdfexport::EstimateExport(headers);
        const std::chrono::duration<double, std::milli> took =
            std::chrono::steady_clock::now() - start;
        best = std::min(best, took.count());
        std::printf("run %d: %zu pictures in %.1f ms\n", run, paths.size(), took.count());
    }
    std::printf(
        "best %.1f ms; full size about %s (%lld bytes), at most 1920 pixels about %s (%lld "
        "bytes)\n",
        best, pdfexport::SizeInWords(estimate.full).c_str(), static_cast<long long>(estimate.full),
        pdfexport::SizeInWords(estimate.limited).c_str(), static_cast<long long>(estimate.limited));
    return 0;
}
