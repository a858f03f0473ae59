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

void FilterRows(const BgrRowSource& sourceRow, PictureSize from, uint8_t* target,
                int32_t targetStride, PictureSize to) {
    // Each source row is scaled across to the target width as it comes; the
    // rows a target row takes are then summed down. The windows only move
    // forward, so a ring of the widest window's rows is enough.
    const Contributions across = ContributionsFor(from.Width, to.Width);
    const Contributions down = ContributionsFor(from.Height, to.Height);
    const size_t narrowStride = size_t(to.Width) * 3;
    const int32_t window = *std::max_element(down.Count.begin(), down.Count.end());
    std::vector<uint8_t> ring(narrowStride * size_t(window));
    const auto slot = [&](int32_t y) { return ring.data() + narrowStride * size_t(y % window); };
    int32_t nextSource = 0;
    std::vector<int32_t> sums(narrowStride);
    for (int32_t y = 0; y < to.Height; ++y) {
        const int32_t first = down.First[size_t(y)];
        const int32_t count = down.Count[size_t(y)];
        for (; nextSource < first + count; ++nextSource) {
            ScaleRow(sourceRow(nextSource), slot(nextSource), across, to.Width);
        }
        std::fill(sums.begin(), sums.end(), 0);
        const int32_t* weight = down.Weights.data() + down.Start[size_t(y)];
        for (int32_t k = 0; k < count; ++k) {
            const uint8_t* row = slot(first + k);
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

// Far larger sources are first averaged over whole blocks of kx x ky pixels
// (one addition per source sample), leaving the filter a reduction below 4,
// so its cost no longer grows with the source's size.
constexpr int32_t kFilterReduction = 2;

int32_t BlockSide(int32_t from, int32_t to) {
    return std::max<int32_t>(1, from / (to * kFilterReduction));
}

int32_t Blocks(int32_t side, int32_t block) {
    return (side + block - 1) / block;
}

// The source averaged over blocks, row by row in order.
class BlockAverages {
  public:
    BlockAverages(const BgrRowSource& source, PictureSize from, int32_t kx, int32_t ky)
        : source_(source),
          from_(from),
          kx_(kx),
          ky_(ky),
          size_{Blocks(from.Width, kx), Blocks(from.Height, ky)},
          sums_(size_t(size_.Width) * 3),
          row_(sums_.size()) {}

    PictureSize Size() const { return size_; }

    const uint8_t* Row(int32_t y) {
        std::fill(sums_.begin(), sums_.end(), 0);
        const int32_t top = y * ky_;
        const int32_t rows = std::min(ky_, from_.Height - top);
        for (int32_t r = 0; r < rows; ++r) {
            AddRow(source_(top + r));
        }
        for (int32_t bx = 0; bx < size_.Width; ++bx) {
            const uint32_t count = uint32_t(rows) * uint32_t(std::min(kx_, from_.Width - bx * kx_));
            for (size_t c = 0; c < 3; ++c) {
                const size_t i = size_t(bx) * 3 + c;
                row_[i] = uint8_t((sums_[i] + count / 2) / count);
            }
        }
        return row_.data();
    }

  private:
    void AddRow(const uint8_t* pixels) {
        uint32_t* sum = sums_.data();
        const uint8_t* const rowEnd = pixels + 3 * size_t(from_.Width);
        for (const uint8_t* p = pixels; p < rowEnd; sum += 3) {
            const uint8_t* const blockEnd = std::min(p + 3 * size_t(kx_), rowEnd);
            uint32_t b = 0, g = 0, r = 0;  // in registers: one memory read per sample
            for (; p < blockEnd; p += 3) {
                b += p[0];
                g += p[1];
                r += p[2];
            }
            sum[0] += b;
            sum[1] += g;
            sum[2] += r;
        }
    }

    const BgrRowSource& source_;
    PictureSize from_;
    int32_t kx_, ky_;
    PictureSize size_;
    std::vector<uint32_t> sums_;
    std::vector<uint8_t> row_;
};

}  // namespace

void ResampleRows(const BgrRowSource& sourceRow, PictureSize from, uint8_t* target,
                  int32_t targetStride, PictureSize to) {
    const int32_t kx = BlockSide(from.Width, to.Width);
    const int32_t ky = BlockSide(from.Height, to.Height);
    if (kx == 1 && ky == 1) {
        FilterRows(sourceRow, from, target, targetStride, to);
        return;
    }
    BlockAverages blocks(sourceRow, from, kx, ky);
    FilterRows([&](int32_t y) { return blocks.Row(y); }, blocks.Size(), target, targetStride, to);
}

void ResampleBgr(const uint8_t* source, int32_t sourceStride, PictureSize from, uint8_t* target,
                 int32_t targetStride, PictureSize to) {
    ResampleRows([&](int32_t y) { return source + int64_t(y) * sourceStride; }, from, target,
                 targetStride, to);
}

void FitWithin(TDib& dib, int32_t maxSide) {
    if (dib.Header != nullptr && dib.Bits != nullptr) {
        ScaleTo(dib, FittedSize({dib.Header->biWidth, std::abs(dib.Header->biHeight)}, maxSide));
    }
}

void ScaleTo(TDib& dib, PictureSize to) {
    if (dib.Header == nullptr || dib.Bits == nullptr || dib.Header->biBitCount != 24) {
        return;
    }
    const PictureSize from{dib.Header->biWidth, std::abs(dib.Header->biHeight)};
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
