// The library's own baseline JPEG encoder.

#include "bildkit/jpeg_encoder.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>
#include <vector>

#include "bildkit/jpeg_tables.h"

namespace bildkit {
namespace {

using namespace jpegtables;

// Turns rows of RGB into a baseline JPEG and hands it to a sink piece by piece. EncodeBaselineJpeg
// writes the headers, then takes the picture in bands of 16 rows: Band converts them to Y, Cb and
// Cr, Dct transforms and quantises each 8x8 block, and EncodeBlock codes the result through
// BitWriter. Unfinished bits and each component's previous DC value carry over from band to band,
// so the whole scan needs one BitWriter and one set of components, fed from top to bottom.
struct HuffmanCodes {
    std::array<uint16_t, 256> code{};
    std::array<uint8_t, 256> size{};
};

// Codes of one length count upwards, and the counter doubles on the way to the next length. With
// counts 0, 1, 5 for lengths 1 to 3, the two-bit code is 00 and the three-bit codes run from 010
// to 110. A decoder rebuilds the same codes from the counts and symbols in the header.
HuffmanCodes BuildCodes(const uint8_t counts[16], const uint8_t* symbols) {
    HuffmanCodes h;
    uint16_t code = 0;
    size_t k = 0;
    for (int length = 1; length <= 16; ++length) {
        for (int i = 0; i < counts[length - 1]; ++i, ++k) {
            h.code[symbols[k]] = code++;
            h.size[symbols[k]] = uint8_t(length);
        }
        code = uint16_t(code << 1);
    }
    return h;
}

// Entropy-coded bytes with 0xFF stuffed by 0x00.
class BitWriter {
  public:
    explicit BitWriter(std::vector<uint8_t>& out) : out_(out) {}
    void Put(uint32_t bits, int count) {
        // At most 7 bits wait here and callers add at most 16, so the 32-bit accumulator has room.
        acc_ = (acc_ << count) | (bits & ((1u << count) - 1));
        count_ += count;
        while (count_ >= 8) {
            const auto byte = uint8_t(acc_ >> (count_ - 8));
            out_.push_back(byte);
            // A bare 0xFF inside the scan would be read as the start of a marker.
            if (byte == 0xFF) {
                out_.push_back(0);
            }
            count_ -= 8;
        }
        acc_ &= (1u << count_) - 1;
    }
    void PadToByte() {
        if (count_ > 0) {
            // Fills the last byte with ones: with 3 bits waiting, it puts the value 31 in 5 bits.
            // On a byte boundary nothing is added.
            Put((1u << (8 - count_)) - 1, 8 - count_);
        }
    }

  private:
    std::vector<uint8_t>& out_;
    uint32_t acc_ = 0;
    int count_ = 0;
};

// The number of bits in the magnitude: 0 gives 0, 1 gives 1, and both 5 and -5 give 3.
int Category(int value) {
    int magnitude = value < 0 ? -value : value;
    int bits = 0;
    while (magnitude != 0) {
        ++bits;
        magnitude >>= 1;
    }
    return bits;
}

void PutCoefficient(BitWriter& bits, const HuffmanCodes& table, int symbolHigh, int value) {
    const int category = Category(value);
    // The high half is the count of zeros skipped before this value, at most 15, and is 0 for a DC
    // value; the low half tells the decoder how many raw bits follow.
    const int symbol = symbolHigh << 4 | category;
    bits.Put(table.code[size_t(symbol)], table.size[size_t(symbol)]);
    if (category > 0) {
        // A negative value is sent as value - 1, cut to the category's bits, so its first bit is
        // 0: 5 goes out as 101 and -5 as 010.
        bits.Put(uint32_t(value < 0 ? value - 1 : value), category);
    }
}

struct Component {
    const HuffmanCodes* dc;
    const HuffmanCodes* ac;
    const uint8_t* quant;  // zigzag order
    // Quantised DC of this component's last block; the scan starts from 0.
    int previousDc = 0;
};

// The two-dimensional transform is split into a pass over rows and a pass over columns, both using
// one cosine table built in the constructor.
class Dct {
  public:
    Dct() {
        for (int u = 0; u < 8; ++u) {
            for (int x = 0; x < 8; ++x) {
                // These factors make the basis orthonormal, the scale JPEG quantisers work in: a
                // flat block of 100 gives a DC of 800 before division.
                const double scale = u == 0 ? std::sqrt(0.125) : 0.5;
                basis_[u][x] = float(scale * std::cos((2 * x + 1) * u * std::numbers::pi / 16));
            }
        }
    }
    // Transforms 8x8 level-shifted samples and quantises them in zigzag order.
    void Quantise(const float in[64], const uint8_t quant[64], int out[64]) const {
        float rows[64];
        for (int y = 0; y < 8; ++y) {
            for (int u = 0; u < 8; ++u) {
                float sum = 0;
                for (int x = 0; x < 8; ++x) {
                    sum += in[y * 8 + x] * basis_[u][x];
                }
                rows[y * 8 + u] = sum;
            }
        }
        for (int k = 0; k < 64; ++k) {
            // Coefficients are computed directly in zigzag order, so quant must be in that order
            // too.
            const int v = kZigzag[k] / 8, u = kZigzag[k] % 8;
            float sum = 0;
            for (int y = 0; y < 8; ++y) {
                sum += basis_[v][y] * rows[y * 8 + u];
            }
            const int q = int(std::lround(sum / float(quant[k])));
            // Keeps AC values within 10 bits, the largest category baseline AC codes have. DC
            // differences then reach 2046 at most, which fits category 11.
            out[k] = std::clamp(q, -1023, 1023);
        }
    }

  private:
    float basis_[8][8];
};

void EncodeBlock(BitWriter& bits, Component& c, const int coefficients[64]) {
    PutCoefficient(bits, *c.dc, 0, coefficients[0] - c.previousDc);
    c.previousDc = coefficients[0];
    int run = 0;
    for (int k = 1; k < 64; ++k) {
        if (coefficients[k] == 0) {
            ++run;
            continue;
        }
        // Symbol 0xF0 stands for 16 zeros. A run of 35 sends it twice and leaves 3 for the next
        // symbol; it is sent only when a non-zero value follows.
        for (; run > 15; run -= 16) {
            bits.Put(c.ac->code[0xF0], c.ac->size[0xF0]);
        }
        PutCoefficient(bits, *c.ac, run, coefficients[k]);
        run = 0;
    }
    // End of block replaces the trailing zeros. When coefficient 63 is non-zero, the decoder
    // already knows the block is full and no code is sent.
    if (run > 0) {
        bits.Put(c.ac->code[0], c.ac->size[0]);
    }
}

// Byte by byte: GCC 12 at -O3 misreads vector::insert of short lists as overflows.
void Append(std::vector<uint8_t>& out, std::initializer_list<uint8_t> bytes) {
    for (uint8_t b : bytes) {
        out.push_back(b);
    }
}

void Append(std::vector<uint8_t>& out, const uint8_t* bytes, size_t count) {
    for (size_t i = 0; i < count; ++i) {
        out.push_back(bytes[i]);
    }
}

void PutMarker(std::vector<uint8_t>& out, uint8_t marker, std::initializer_list<uint8_t> body) {
    // The length field counts its own two bytes but not the marker.
    const size_t length = body.size() + 2;
    Append(out, {0xFF, marker, uint8_t(length >> 8), uint8_t(length)});
    Append(out, body);
}

void PutHuffmanTable(std::vector<uint8_t>& out, uint8_t classAndId, const uint8_t counts[16],
                     const uint8_t* symbols) {
    size_t n = 0;
    for (int i = 0; i < 16; ++i) {
        n += counts[i];
    }
    const size_t length = 2 + 1 + 16 + n;
    Append(out, {0xFF, 0xC4, uint8_t(length >> 8), uint8_t(length), classAndId});
    Append(out, counts, 16);
    Append(out, symbols, n);
}

void PutHeaders(std::vector<uint8_t>& out, int32_t width, int32_t height, const uint8_t lumaZz[64],
                const uint8_t chromaZz[64]) {
    Append(out, {0xFF, 0xD8});
    PutMarker(out, 0xE0, {'J', 'F', 'I', 'F', 0, 1, 1, 0, 0, 1, 0, 1, 0, 0});
    // Both tables share one segment: 132 is 2 length bytes plus twice an id byte and 64 entries.
    // The ids 0 and 1 are the ones the frame header refers to.
    Append(out, {0xFF, 0xDB, 0, 132, 0});
    Append(out, lumaZz, 64);
    out.push_back(1);
    Append(out, chromaZz, 64);
    // Height comes before width. Sampling 0x22 gives luma four blocks per MCU and 0x11 gives each
    // chroma plane one, which the encoding loop must match.
    PutMarker(out, 0xC0,
              {8, uint8_t(height >> 8), uint8_t(height), uint8_t(width >> 8), uint8_t(width), 3, 1,
               0x22, 0, 2, 0x11, 1, 3, 0x11, 1});
    // The high half of the second argument is 0 for DC and 1 for AC, the low half the table number
    // that the scan header selects.
    PutHuffmanTable(out, 0x00, kLumaDcCounts, kDcSymbols);
    PutHuffmanTable(out, 0x10, kLumaAcCounts, kLumaAcSymbols);
    PutHuffmanTable(out, 0x01, kChromaDcCounts, kDcSymbols);
    PutHuffmanTable(out, 0x11, kChromaAcCounts, kChromaAcSymbols);
    PutMarker(out, 0xDA, {3, 1, 0x00, 2, 0x11, 3, 0x11, 0, 63, 0});
}

// One band of 16 rows as Y, Cb and Cr planes, edges repeated to whole MCUs.
struct Band {
    int32_t width;  // multiple of 16
    std::vector<float> y, cb, cr;
    std::vector<uint8_t> rgb;

    explicit Band(int32_t pictureWidth)
        : width((pictureWidth + 15) / 16 * 16),
          y(size_t(width) * 16),
          cb(y.size()),
          cr(y.size()),
          rgb(size_t(pictureWidth) * 3) {}

    void Load(const RgbRowSource& rows, int32_t top, int32_t pictureWidth, int32_t pictureHeight) {
        for (int32_t r = 0; r < 16; ++r) {
            // Past the bottom edge the last row is asked for again: at height 20 the band at 16
            // loads rows 16 to 19, then row 19 twelve more times.
            rows(std::min(top + r, pictureHeight - 1), rgb.data());
            for (int32_t x = 0; x < width; ++x) {
                const uint8_t* p = rgb.data() + size_t(std::min(x, pictureWidth - 1)) * 3;
                const float red = p[0], green = p[1], blue = p[2];
                const size_t i = size_t(r) * size_t(width) + size_t(x);
                // Only luma is shifted by 128; the chroma formulas leave out their usual +128 and
                // are already centred on zero.
                y[i] = 0.299f * red + 0.587f * green + 0.114f * blue - 128.0f;
                cb[i] = -0.168736f * red - 0.331264f * green + 0.5f * blue;
                cr[i] = 0.5f * red - 0.418688f * green - 0.081312f * blue;
            }
        }
    }
    void LumaBlock(int32_t x0, int32_t y0, float out[64]) const {
        for (int r = 0; r < 8; ++r) {
            for (int c = 0; c < 8; ++c) {
                out[r * 8 + c] = y[size_t(y0 + r) * size_t(width) + size_t(x0 + c)];
            }
        }
    }
    // 2x2 averages of a chroma plane over the MCU at x0.
    void ChromaBlock(const std::vector<float>& plane, int32_t x0, float out[64]) const {
        for (int r = 0; r < 8; ++r) {
            for (int c = 0; c < 8; ++c) {
                const size_t i = size_t(2 * r) * size_t(width) + size_t(x0 + 2 * c);
                out[r * 8 + c] = 0.25f * (plane[i] + plane[i + 1] + plane[i + size_t(width)] +
                                          plane[i + size_t(width) + 1]);
            }
        }
    }
};

}  // namespace

void ScaleQuantTable(const uint8_t base[64], int quality, uint8_t out[64]) {
    quality = std::clamp(quality, 1, 100);
    // Quality 25 gives 200 percent, 50 gives 100 and 75 gives 50. At 100 the scale is 0, and the
    // lower clamp keeps each divisor at 1.
    const int scale = quality < 50 ? 5000 / quality : 200 - quality * 2;
    for (int i = 0; i < 64; ++i) {
        out[i] = uint8_t(std::clamp((base[i] * scale + 50) / 100, 1, 255));
    }
}

bool EncodeBaselineJpeg(int32_t width, int32_t height, int quality, const RgbRowSource& rows,
                        const ByteSink& sink) {
    // The frame header holds each side in 16 bits.
    if (width <= 0 || height <= 0 || width > 65535 || height > 65535) {
        return false;
    }
    uint8_t luma[64], chroma[64], lumaZz[64], chromaZz[64];
    ScaleQuantTable(kLumaQuant, quality, luma);
    ScaleQuantTable(kChromaQuant, quality, chroma);
    for (int k = 0; k < 64; ++k) {
        lumaZz[k] = luma[kZigzag[k]];
        chromaZz[k] = chroma[kZigzag[k]];
    }
    const HuffmanCodes lumaDc = BuildCodes(kLumaDcCounts, kDcSymbols),
                       lumaAc = BuildCodes(kLumaAcCounts, kLumaAcSymbols);
    const HuffmanCodes chromaDc = BuildCodes(kChromaDcCounts, kDcSymbols),
                       chromaAc = BuildCodes(kChromaAcCounts, kChromaAcSymbols);
    // Cb and Cr share their tables but each needs its own DC history.
    Component y{&lumaDc, &lumaAc, lumaZz}, cb{&chromaDc, &chromaAc, chromaZz},
        cr{&chromaDc, &chromaAc, chromaZz};
    std::vector<uint8_t> out;
    PutHeaders(out, width, height, lumaZz, chromaZz);
    BitWriter bits(out);
    const Dct dct;
    Band band(width);
    float samples[64];
    int coefficients[64];
    for (int32_t top = 0; top < height; top += 16) {
        band.Load(rows, top, width, height);
        for (int32_t x0 = 0; x0 < band.width; x0 += 16) {
            // Luma blocks go left to right, then down: top left, top right, bottom left, bottom
            // right. The decoder expects this order, followed by Cb and Cr.
            for (int b = 0; b < 4; ++b) {
                band.LumaBlock(x0 + (b & 1) * 8, (b >> 1) * 8, samples);
                dct.Quantise(samples, y.quant, coefficients);
                EncodeBlock(bits, y, coefficients);
            }
            for (Component* c : {&cb, &cr}) {
                band.ChromaBlock(c == &cb ? band.cb : band.cr, x0, samples);
                dct.Quantise(samples, c->quant, coefficients);
                EncodeBlock(bits, *c, coefficients);
            }
        }
        // The first piece also carries the headers. Clearing the buffer afterwards loses nothing,
        // as bits short of a byte wait inside the BitWriter.
        if (!sink(out.data(), out.size())) {
            return false;
        }
        out.clear();
    }
    // The waiting bits must go out before the end marker, which has to start on a byte boundary.
    bits.PadToByte();
    Append(out, {0xFF, 0xD9});
    return sink(out.data(), out.size());
}

}  // namespace bildkit
