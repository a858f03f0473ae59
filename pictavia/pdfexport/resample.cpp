#include "pdfexport/resample.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <numbers>
#include <vector>

namespace pdfexport {

namespace {

constexpr double kLobes = 3.0;
constexpr int kWeightBits = 14;
constexpr int32_t kWeightOne = 1 << kWeightBits;

double Sinc(double x) {
    if (x == 0.0) {
        return 1.0;
    }
    x *= std::numbers::pi;
    return std::sin(x) / x;
}

double Lanczos(double x) {
    x = std::fabs(x);
    return x < kLobes ? Sinc(x) * Sinc(x / kLobes) : 0.0;
}

// For each target sample, the source samples it takes and their fixed-point
// weights, which add up to exactly kWeightOne.
struct Contributions {
    std::vector<int32_t> First, Count, Start;
    std::vector<int32_t> Weights;
};

void AddTarget(Contributions& c, int32_t from, double centre, double widen) {
    const double support = kLobes * widen;
    const auto lo = std::max<int32_t>(0, int32_t(std::floor(centre - support)));
    const auto hi = std::min<int32_t>(from - 1, int32_t(std::ceil(centre + support)));
    std::vector<double> weights;
    double sum = 0;
    for (int32_t i = lo; i <= hi; ++i) {
        weights.push_back(Lanczos((i + 0.5 - centre) / widen));
        sum += weights.back();
    }
    c.First.push_back(lo);
    c.Count.push_back(int32_t(weights.size()));
    c.Start.push_back(int32_t(c.Weights.size()));
    int32_t total = 0;
    size_t largest = 0;
    for (size_t k = 0; k < weights.size(); ++k) {
        const auto w = int32_t(std::lround(weights[k] / sum * kWeightOne));
        c.Weights.push_back(w);
        total += w;
        if (weights[k] > weights[largest]) {
            largest = k;
        }
    }
    c.Weights[size_t(c.Start.back()) + largest] += kWeightOne - total;  // rounding rest
}

Contributions ContributionsFor(int32_t from, int32_t to) {
    const double scale = double(from) / double(to);
    const double widen = std::max(scale, 1.0);
    Contributions c;
    for (int32_t t = 0; t < to; ++t) {
        AddTarget(c, from, (t + 0.5) * scale, widen);
    }
    return c;
}

uint8_t Clamped(int32_t accumulated) {
    return uint8_t(std::clamp((accumulated + kWeightOne / 2) >> kWeightBits, 0, 255));
}

void ScaleRow(const uint8_t* in, uint8_t* out, const Contributions& c, int32_t width) {
    for (int32_t x = 0; x < width; ++x) {
        const uint8_t* pixel = in + 3 * c.First[size_t(x)];
        const int32_t* weight = c.Weights.data() + c.Start[size_t(x)];
        int32_t b = 0, g = 0, r = 0;
        for (int32_t k = 0; k < c.Count[size_t(x)]; ++k, pixel += 3) {
            b += weight[k] * pixel[0];
            g += weight[k] * pixel[1];
            r += weight[k] * pixel[2];
        }
        out[3 * x] = Clamped(b);
        out[3 * x + 1] = Clamped(g);
        out[3 * x + 2] = Clamped(r);
    }
}

}  // namespace

void ResampleBgr(const uint8_t* source, int32_t sourceStride, PictureSize from, uint8_t* target,
                 int32_t targetStride, PictureSize to) {
    // Rows first (into a picture of the target width), then columns.
    const Contributions across = ContributionsFor(from.Width, to.Width);
    const Contributions down = ContributionsFor(from.Height, to.Height);
    const size_t narrowStride = size_t(to.Width) * 3;
    std::vector<uint8_t> narrow(narrowStride * size_t(from.Height));
    for (int32_t y = 0; y < from.Height; ++y) {
        ScaleRow(source + int64_t(y) * sourceStride, narrow.data() + narrowStride * size_t(y),
                 across, to.Width);
    }
    std::vector<int32_t> sums(narrowStride);
    for (int32_t y = 0; y < to.Height; ++y) {
        std::fill(sums.begin(), sums.end(), 0);
        const int32_t* weight = down.Weights.data() + down.Start[size_t(y)];
        for (int32_t k = 0; k < down.Count[size_t(y)]; ++k) {
            const uint8_t* row = narrow.data() + narrowStride * size_t(down.First[size_t(y)] + k);
            for (size_t i = 0; i < narrowStride; ++i) {
                sums[i] += weight[k] * row[i];
            }
        }
        uint8_t* out = target + int64_t(y) * targetStride;
        for (size_t i = 0; i < narrowStride; ++i) {
            out[i] = Clamped(sums[i]);
        }
    }
}

void FitWithin(TDib& dib, int32_t maxSide) {
    if (dib.Header == nullptr || dib.Bits == nullptr || dib.Header->biBitCount != 24) {
        return;
    }
    const PictureSize from{dib.Header->biWidth, std::abs(dib.Header->biHeight)};
    const PictureSize to = FittedSize(from, maxSide);
    if (to.Width == from.Width && to.Height == from.Height) {
        return;
    }
    bildkit::DibOwner scaled;
    newdib(scaled.Out(), to.Width, to.Height, 24, nullptr, 0);
    if (scaled.Get().Memory == nullptr || !scaled.HasPicture()) {
        return;
    }
    ResampleBgr(dib.Bits, dib.BytesPerRow, from, scaled.Get().Bits, scaled.Get().BytesPerRow, to);
    const bildkit::DibOwner original(dib);  // freed once the record holds the copy
    dib = scaled.Release();
}

}  // namespace pdfexport
