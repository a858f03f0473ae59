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

// A sum of at most 32 taps of 16-bit weights times bytes, scaled back, lies well
// within 16 bits, where the compiler clamps eight at once.
uint8_t Clamped(int32_t accumulated) {
    const auto scaled = int16_t((accumulated + kWeightOne / 2) >> kWeightBits);
    return uint8_t(std::clamp<int16_t>(scaled, 0, 255));
}

void ClampAll(const std::vector<int32_t>& sums, uint8_t* out) {
    for (size_t i = 0; i < sums.size(); ++i) {
        out[i] = Clamped(sums[i]);
    }
}

// The taps across, padded with zero weights to one count for every target, a
// multiple of eight (zeros add nothing to a sum): fixed-length dot products the
// compiler vectorises. A weight is at most a little over kWeightOne: 16 bits.
struct Across {
    size_t Taps = 0;
    std::vector<int32_t> First;
    std::vector<int16_t> Weights;  // Taps per target
};

Across AcrossFor(int32_t from, int32_t to) {
    const Contributions c = ContributionsFor(from, to);
    Across a;
    a.Taps = size_t(*std::max_element(c.Count.begin(), c.Count.end()) + 7) / 8 * 8;
    a.First = c.First;
    a.Weights.resize(size_t(to) * a.Taps);
    for (size_t x = 0; x < size_t(to); ++x) {
        const int32_t* weight = c.Weights.data() + c.Start[x];
        std::transform(weight, weight + c.Count[x], a.Weights.begin() + int64_t(x * a.Taps),
                       [](int32_t w) { return int16_t(w); });
    }
    return a;
}

// A source row as three planes of B, G and R in 16 bits, each followed by Taps
// zeros for the padded windows at the right edge.
struct Planes {
    size_t Length;
    std::vector<int16_t> Samples;

    Planes(int32_t width, size_t taps) : Length(size_t(width) + taps), Samples(3 * Length) {}

    void Fill(const uint8_t* row, int32_t width) {
        for (size_t i = 0; i < size_t(width); ++i) {
            Samples[i] = row[3 * i];
            Samples[Length + i] = row[3 * i + 1];
            Samples[2 * Length + i] = row[3 * i + 2];
        }
    }
};

void ScaleRow(const Planes& in, std::vector<int32_t>& sums, const Across& a) {
    for (size_t x = 0; x < a.First.size(); ++x) {
        const int16_t* weight = a.Weights.data() + x * a.Taps;
        const int16_t* blue = in.Samples.data() + a.First[x];
        const int16_t* green = blue + in.Length;
        const int16_t* red = green + in.Length;
        int32_t b = 0, g = 0, r = 0;
        for (size_t k = 0; k < a.Taps; ++k) {
            b += weight[k] * blue[k];
            g += weight[k] * green[k];
            r += weight[k] * red[k];
        }
        sums[3 * x] = b;
        sums[3 * x + 1] = g;
        sums[3 * x + 2] = r;
    }
}

// Adds (or with `first`, sets) two rows times their weights: half the passes
// over the sums of one row at a time.
void AddRows(std::vector<int32_t>& sums, const uint8_t* upper, int32_t upperWeight,
             const uint8_t* lower, int32_t lowerWeight, bool first) {
    const auto wu = int16_t(upperWeight), wl = int16_t(lowerWeight);
    if (first) {
        for (size_t i = 0; i < sums.size(); ++i) {
            sums[i] = wu * int16_t(upper[i]) + wl * int16_t(lower[i]);
        }
    } else {
        for (size_t i = 0; i < sums.size(); ++i) {
            sums[i] += wu * int16_t(upper[i]) + wl * int16_t(lower[i]);
        }
    }
}

void FilterRows(const BgrRowSource& sourceRow, PictureSize from, uint8_t* target,
                int32_t targetStride, PictureSize to) {
    // Each source row is scaled across to the target width as it comes; the
    // rows a target row takes are then summed down. The windows only move
    // forward, so a ring of the widest window's rows is enough.
    const Across across = AcrossFor(from.Width, to.Width);
    Planes planes(from.Width, across.Taps);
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
            planes.Fill(sourceRow(nextSource), from.Width);
            ScaleRow(planes, sums, across);
            ClampAll(sums, slot(nextSource));
        }
        const int32_t* weight = down.Weights.data() + down.Start[size_t(y)];
        for (int32_t k = 0; k < count; k += 2) {
            const bool pair = k + 1 < count;  // an odd last row pairs with itself, weighed 0
            AddRows(sums, slot(first + k), weight[k], slot(first + k + (pair ? 1 : 0)),
                    pair ? weight[k + 1] : 0, k == 0);
        }
        ClampAll(sums, target + int64_t(y) * targetStride);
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
