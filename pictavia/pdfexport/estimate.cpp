#include "pdfexport/estimate.h"

#include <algorithm>
#include <array>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <cstdio>
#include <cstring>
#include <vector>

#include "document/slideshow.h"
#include "lumaro/cfile.h"
#include "pdfexport/jpegprep.h"
#include "pdfexport/resample.h"

namespace pdfexport {

namespace {

// Measured on exports of tiny pictures: what a file holds besides the
// pictures' JPEG data, once per file and once per picture, and the tables
// every JPEG the export writes starts with.
struct Overhead {
    int64_t file;
    int64_t picture;
};
constexpr Overhead kWithPages{4800, 860};
constexpr Overhead kPresentationOnly{2770, 225};
constexpr Overhead kWebPage{3570, 140};  // where the pictures are in Base64
constexpr int64_t kPictureOverhead = kWithPages.picture;
constexpr int64_t kJpegTables = 620;
// Bytes a pixel takes at the export's JPEG quality, from exports of photos,
// scans and screenshots: the least (flat colours), a colour picture stored
// without compression, a grey or palette one (mostly a page's paper), and the
// share of a compressed file's bytes per pixel a re-encoded picture keeps.
constexpr double kFlatBytesPerPixel = 0.02;
constexpr double kMostBytesPerPixel = 1.5;
constexpr double kRawColourBytesPerPixel = 0.3;
constexpr double kRawGreyBytesPerPixel = 0.036;
constexpr double kCompressedShare = 0.3;
// Scaling down evens out a photo's or scan's grain, so its JPEG shrinks a
// little faster than the pixel count; flat colours gain soft edges, so theirs
// shrinks slower.
constexpr double kGrainShrinkExponent = 1.2;
constexpr double kFlatShrinkExponent = 0.66;
// Raw pixels looked at (an uncompressed BMP): a few rows across the picture,
// each at most this wide. From screenshots and photos written as BMP, a pixel
// costs the least, more where it differs from its left neighbour (a photo's
// grain, a soft change) and more again at a sharp edge (text, lines); below
// kSampledFlat the picture is mostly flat areas.
constexpr int32_t kSampledRows = 8;
constexpr int32_t kSampledWidth = 2048;
constexpr int32_t kSoftStep = 2;
constexpr int32_t kSharpStep = 32;
constexpr double kSoftStepBytes = 0.3;
constexpr double kSharpStepBytes = 2.0;
constexpr double kSampledFlat = 0.05;

using Head = std::array<uint8_t, 34>;

uint32_t Le16(const uint8_t* p) {
    return uint32_t(p[0]) | uint32_t(p[1]) << 8;
}
uint32_t Be16(const uint8_t* p) {
    return uint32_t(p[0]) << 8 | p[1];
}
uint32_t Le32(const uint8_t* p) {
    return Le16(p) | Le16(p + 2) << 16;
}
uint32_t Be32(const uint8_t* p) {
    return Be16(p) << 16 | Be16(p + 2);
}

bool ReadAt(std::FILE* file, int64_t offset, uint8_t* into, size_t size) {
    return offset >= 0 && offset <= INT32_MAX && std::fseek(file, long(offset), SEEK_SET) == 0 &&
           std::fread(into, 1, size, file) == size;
}

// Walks the markers to the first frame header; each segment is skipped by its
// own length, so only a few bytes of a large Exif block are read.
bool JpegSize(std::FILE* file, PictureHeader& header) {
    int64_t at = 2;
    uint8_t m[9];
    while (ReadAt(file, at, m, 4)) {
        if (m[0] != 0xFF) {
            return false;
        }
        if (m[1] == 0xFF) {
            ++at;  // fill byte
            continue;
        }
        const uint8_t marker = m[1];
        const uint32_t length = Be16(m + 2);
        if (length < 2) {
            return false;
        }
        const bool frame =
            marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC;
        if (frame) {
            if (length < 8 || !ReadAt(file, at + 4, m, 5)) {
                return false;
            }
            header.height = int32_t(Be16(m + 1));
            header.width = int32_t(Be16(m + 3));
            return true;
        }
        if (marker == 0xD9 || marker == 0xDA) {
            return false;  // no frame before the data
        }
        at += 2 + int64_t(length);
    }
    return false;
}

// The first directory's width (256) and height (257).
bool TiffSize(std::FILE* file, const Head& h, PictureHeader& header) {
    const bool le = h[0] == 'I';
    const auto u16 = [le](const uint8_t* p) { return le ? Le16(p) : Be16(p); };
    const auto u32 = [le](const uint8_t* p) { return le ? Le32(p) : Be32(p); };
    const int64_t ifd = u32(h.data() + 4);
    uint8_t count[2];
    if (!ReadAt(file, ifd, count, 2)) {
        return false;
    }
    const uint32_t entries = std::min<uint32_t>(u16(count), 512);
    for (uint32_t i = 0; i < entries; ++i) {
        uint8_t e[12];
        if (!ReadAt(file, ifd + 2 + int64_t(i) * 12, e, 12)) {
            return false;
        }
        const uint32_t tag = u16(e);
        const uint32_t value = u16(e + 2) == 3 ? u16(e + 8) : u32(e + 8);
        if (tag == 256) {
            header.width = int32_t(std::min<uint32_t>(value, INT32_MAX));
        } else if (tag == 257) {
            header.height = int32_t(std::min<uint32_t>(value, INT32_MAX));
        }
    }
    return header.width > 0 && header.height > 0;
}

// The share of a row's pixels that differ from their left neighbour by more
// than each step; bytes is the row, pixelBytes the bytes of one pixel.
struct Steps {
    int64_t pixels = 0;
    int64_t soft = 0;
    int64_t sharp = 0;
};

void CountSteps(const std::vector<uint8_t>& row, size_t pixelBytes, Steps& steps) {
    for (size_t at = pixelBytes; at + pixelBytes <= row.size(); at += pixelBytes) {
        int32_t step = 0;
        for (size_t c = 0; c < pixelBytes; ++c) {
            step =
                std::max(step, std::abs(int32_t(row[at + c]) - int32_t(row[at + c - pixelBytes])));
        }
        ++steps.pixels;
        steps.soft += step > kSoftStep;
        steps.sharp += step > kSharpStep;
    }
}

// An uncompressed 24 or 32 bit BMP with a full info header: its rows are the
// pixels as they are, so a few of them tell how detailed the picture is.
double SampleBmpRows(std::FILE* file, const Head& h, size_t got, const PictureHeader& header) {
    const uint8_t* p = h.data();
    if (got < 34 || p[0] != 'B' || p[1] != 'M' || Le32(p + 14) < 40) {
        return 0;
    }
    const uint32_t bits = Le16(p + 28);
    const uint32_t compression = Le32(p + 30);
    if ((bits != 24 && bits != 32) || (compression != 0 && compression != 3)) {
        return 0;
    }
    const int64_t pixelBytes = bits / 8;
    const int64_t stride = (int64_t(header.width) * pixelBytes + 3) / 4 * 4;
    const int64_t width = std::min(header.width, kSampledWidth);
    std::vector<uint8_t> row(size_t(width * pixelBytes));
    Steps steps;
    for (int32_t i = 0; i < kSampledRows; ++i) {
        const int64_t y = (2 * int64_t(i) + 1) * header.height / (2 * kSampledRows);
        if (!ReadAt(file, int64_t(Le32(p + 10)) + y * stride, row.data(), row.size())) {
            return 0;
        }
        CountSteps(row, size_t(pixelBytes), steps);
    }
    if (steps.pixels == 0) {
        return 0;
    }
    return kFlatBytesPerPixel +
           (kSoftStepBytes * double(steps.soft) + kSharpStepBytes * double(steps.sharp)) /
               double(steps.pixels);
}

bool SizeFromHead(std::FILE* file, const Head& h, size_t got, PictureHeader& header) {
    const uint8_t* p = h.data();
    if (got >= 4 && p[0] == 0xFF && p[1] == 0xD8 && p[2] == 0xFF) {
        header.jpeg = true;
        return JpegSize(file, header);
    }
    if (got >= 24 && std::memcmp(p, "\x89PNG\r\n\x1a\n", 8) == 0 &&
        std::memcmp(p + 12, "IHDR", 4) == 0) {
        header.width = int32_t(Be32(p + 16));
        header.height = int32_t(Be32(p + 20));
        return true;
    }
    if (got >= 10 && std::memcmp(p, "GIF8", 4) == 0) {
        header.width = int32_t(Le16(p + 6));
        header.height = int32_t(Le16(p + 8));
        return true;
    }
    if (got >= 26 && p[0] == 'B' && p[1] == 'M') {
        header.width = int32_t(Le32(p + 18));
        const auto height = int32_t(Le32(p + 22));  // negative: rows top down
        header.height = height == INT32_MIN ? 0 : std::abs(height);
        return true;
    }
    if (got >= 8 && (std::memcmp(p, "II*\0", 4) == 0 || std::memcmp(p, "MM\0*", 4) == 0)) {
        return TiffSize(file, h, header);
    }
    if (got >= 12 && p[0] == 0x0A && p[2] == 1) {
        header.width = int32_t(Le16(p + 8)) - int32_t(Le16(p + 4)) + 1;
        header.height = int32_t(Le16(p + 10)) - int32_t(Le16(p + 6)) + 1;
        return true;
    }
    if (got >= 18 &&
        (p[2] == 2 || p[2] == 3 || p[2] == 10 || p[2] == 11 || p[2] == 1 || p[2] == 9)) {
        header.width = int32_t(Le16(p + 12));
        header.height = int32_t(Le16(p + 14));
        return true;
    }
    return false;
}

int64_t FileBytes(std::FILE* file) {
    if (std::fseek(file, 0, SEEK_END) != 0) {
        return 0;
    }
    const long size = std::ftell(file);
    return size > 0 ? int64_t(size) : 0;
}

bool IsCompressedOtherThanJpeg(const PictureHeader& header) {
    return !header.jpeg && double(header.fileBytes) < 0.9 * double(header.width) * header.height;
}

// A JPEG's own bytes per pixel tell its detail; re-encoded at our quality it
// keeps about that. Other formats: a file of at most a byte per pixel is
// compressed or grey; its size says little more without decoding it.
double BytesPerPixel(const PictureHeader& header) {
    if (header.sampledBytesPerPixel > 0) {
        return std::clamp(header.sampledBytesPerPixel, kFlatBytesPerPixel, kMostBytesPerPixel);
    }
    const double own = double(header.fileBytes) / (double(header.width) * header.height);
    double perPixel = own;
    if (!header.jpeg) {
        perPixel = own >= 2.5                           ? kRawColourBytesPerPixel
                   : !IsCompressedOtherThanJpeg(header) ? kRawGreyBytesPerPixel
                                                        : own * kCompressedShare;
    }
    return std::clamp(perPixel, kFlatBytesPerPixel, kMostBytesPerPixel);
}

}  // namespace

PictureHeader ReadPictureHeader(const std::string& path) {
    PictureHeader header;
    const lumaro::FilePtr file = lumaro::OpenFile(path.c_str(), "rb");
    if (file == nullptr) {
        return header;
    }
    Head head{};
    const size_t got = std::fread(head.data(), 1, head.size(), file.get());
    header.known = SizeFromHead(file.get(), head, got, header) && header.width > 0 &&
                   header.height > 0 && header.width <= 65535 && header.height <= 65535;
    if (header.known) {
        header.sampledBytesPerPixel = SampleBmpRows(file.get(), head, got, header);
    }
    header.fileBytes = FileBytes(file.get());
    return header;
}

namespace {

// The JPEG the export writes for the picture.
int64_t EstimateJpegBytes(const PictureHeader& header, int32_t maxSide) {
    if (!header.known) {
        // Shown as the black placeholder.
        return kJpegTables + kPlaceholderWidth * kPlaceholderHeight / 100;
    }
    const PictureSize fitted = FittedSize({header.width, header.height}, maxSide);
    const double pixels = double(fitted.Width) * fitted.Height;
    const double full = double(header.width) * header.height;
    const bool flat = header.sampledBytesPerPixel > 0 ? header.sampledBytesPerPixel < kSampledFlat
                                                      : IsCompressedOtherThanJpeg(header);
    const double exponent = flat ? kFlatShrinkExponent : kGrainShrinkExponent;
    const double shrink = std::pow(pixels / full, exponent);
    return kJpegTables + int64_t(full * shrink * BytesPerPixel(header));
}

}  // namespace

int64_t EstimatePictureBytes(const PictureHeader& header, int32_t maxSide) {
    return kPictureOverhead + EstimateJpegBytes(header, maxSide);
}

int64_t EstimateExportBytes(const std::vector<PictureHeader>& pictures,
                            const EstimateChoice& choice) {
    const Overhead overhead = choice.webPage ? kWebPage
                              : choice.pages ? kWithPages
                                             : kPresentationOnly;
    int64_t total = overhead.file;
    for (const PictureHeader& header : pictures) {
        const int64_t jpeg = EstimateJpegBytes(header, choice.maxSide);
        total += overhead.picture + (choice.webPage ? (jpeg + 2) / 3 * 4 : jpeg);
    }
    return total;
}

SizeEstimate EstimateExport(const std::vector<PictureHeader>& pictures) {
    return {EstimateExportBytes(pictures, {0}), EstimateExportBytes(pictures, {kMailSide})};
}

SizeEstimate EstimateExport(const pictavia::TSlideshow& doc) {
    std::vector<PictureHeader> headers;
    for (const pictavia::TPictureEntry& entry : doc.Pictures()) {
        headers.push_back(ReadPictureHeader(entry.FileName));
    }
    return EstimateExport(headers);
}

std::string SizeInWords(int64_t bytes) {
    constexpr int64_t kKilo = 1000;
    constexpr int64_t kMega = kKilo * kKilo;
    if (bytes >= 10 * kMega) {
        return std::to_string((bytes + kMega / 2) / kMega) + " MB";
    }
    if (bytes >= kMega) {
        char text[32];
        std::snprintf(text, sizeof text, "%.1f MB", double(bytes) / kMega);
        return text;
    }
    return std::to_string(std::max<int64_t>(1, (bytes + kKilo / 2) / kKilo)) + " KB";
}

}  // namespace pdfexport
