#include "pdfexport/estimate.h"

#include <algorithm>
#include <array>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <cstdio>
#include <cstring>
#include <vector>

#include "bildkit/bildkit.h"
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
// A compressed picture's bytes per pixel in the export's JPEG, as a share of
// its own, from PNG and GIF files of text, screenshots and photos: the share
// runs log-linearly from the best-compressed (text, flat screens: its JPEG
// is several times the file) to the least (photos), by the fraction of its
// raw pixel bytes the file takes. Grey and palette pictures apart from colour.
struct CompressedShare {
    double mostCompressed, mostShare;
    double leastCompressed, leastShare;
};
constexpr CompressedShare kIndexedShare{0.02, 3.0, 0.6, 0.5};
constexpr CompressedShare kColourShare{0.0133, 0.78, 0.4, 0.1};
// At least this fraction of its raw bytes: pixels stored without compression.
constexpr double kRawFraction = 0.9;
// What a JPEG saved at a quality keeps of its bytes when re-encoded at the
// export's (4:2:0), measured with djpeg | cjpeg -quality 90 on photos and
// scans saved at 4:2:0; and the share of that lost per chroma sample per luma
// sample the source stores beyond 4:2:0 (4:2:2 a quarter more, 4:4:4 three
// quarters), which the re-encoding thins out, the more so the finer the source.
// scaledShare: made smaller, a photo's JPEG comes to nearly the same bytes
// whatever quality it was saved at (its own compression's traces are averaged
// away), so the share found at full size is corrected by this once the
// picture is reduced by more than kFullyReduced of its pixels.
struct QualityShare {
    double quality;
    double share;
    double chromaCost;
    double scaledShare;
};
constexpr std::array<QualityShare, 18> kReencoded{{
    {50, 2.39, 0.32, 1.6},
    {60, 2.35, 0.32, 1.6},
    {65, 2.18, 0.33, 1.6},
    {70, 1.93, 0.33, 1.6},
    {75, 1.80, 0.34, 1.6},
    {80, 1.71, 0.36, 1.4},
    {85, 1.41, 0.38, 1.2},
    {88, 1.19, 0.40, 1.08},
    {90, 1.12, 0.42, 1.0},
    {92, 1.09, 0.50, 0.87},
    {93, 1.04, 0.52, 0.85},
    {94, 0.95, 0.55, 0.83},
    {95, 0.77, 0.58, 0.82},
    {96, 0.48, 0.63, 0.87},
    {97, 0.43, 0.68, 0.92},
    {98, 0.34, 0.76, 0.92},
    {99, 0.27, 0.85, 0.92},
    {100, 0.23, 0.90, 0.92},
}};
constexpr double kFullyReduced = 0.3;
constexpr double kExportChromaShare = 0.25;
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

bool ReadAt(std::FILE* file, int64_t offset, uint8_t* into, size_t size) {
    return lumaro::SeekFile(file, offset, SEEK_SET) && std::fread(into, 1, size, file) == size;
}

// An uncompressed 24 or 32 bit BMP: its rows are the pixels as they are, so
// a few of them tell how detailed the picture is.
double SampleBmpRows(const std::string& path, const bildkit::PictureFacts& facts) {
    const lumaro::FilePtr file = lumaro::OpenFile(path.c_str(), "rb");
    if (file == nullptr) {
        return 0;
    }
    const int64_t pixelBytes = facts.BitsPerPixel / 8;
    const int64_t stride = (int64_t(facts.StoredWidth) * pixelBytes + 3) / 4 * 4;
    const int64_t width = std::min(facts.StoredWidth, kSampledWidth);
    std::vector<uint8_t> row(size_t(width * pixelBytes));
    Steps steps;
    for (int32_t i = 0; i < kSampledRows; ++i) {
        const int64_t y = (2 * int64_t(i) + 1) * facts.StoredHeight / (2 * kSampledRows);
        if (!ReadAt(file.get(), facts.RawRowsOffset + y * stride, row.data(), row.size())) {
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

// Stored bytes per stored byte of raw pixels: near 1 for pixels stored as
// they are, far below for a well-compressed picture.
double CompressedFraction(const PictureHeader& header) {
    const double rawBytes =
        double(header.width) * header.height * std::max(header.bitsPerPixel, 8) / 8.0;
    return double(header.fileBytes) / rawBytes;
}

bool IsCompressedOtherThanJpeg(const PictureHeader& header) {
    return !header.jpeg && CompressedFraction(header) < kRawFraction;
}

// The log-linear line through two points (fraction, share), held at its ends.
double ShareAlong(double fraction, const CompressedShare& line) {
    const double f = std::clamp(fraction, line.mostCompressed, line.leastCompressed);
    const double along =
        std::log(f / line.mostCompressed) / std::log(line.leastCompressed / line.mostCompressed);
    return line.mostShare * std::pow(line.leastShare / line.mostShare, along);
}

// The point of the table at a quality, between its rows, held at its ends.
QualityShare ReencodedAt(double quality) {
    const auto above =
        std::lower_bound(kReencoded.begin(), kReencoded.end(), quality,
                         [](const QualityShare& point, double q) { return point.quality < q; });
    if (above == kReencoded.begin() || above == kReencoded.end()) {
        return above == kReencoded.end() ? kReencoded.back() : *above;
    }
    const QualityShare& below = *(above - 1);
    const double t = (quality - below.quality) / (above->quality - below.quality);
    const auto along = [t](double from, double to) { return from + t * (to - from); };
    return {quality, along(below.share, above->share), along(below.chromaCost, above->chromaCost),
            along(below.scaledShare, above->scaledShare)};
}

// What a JPEG keeps of its bytes when re-encoded at the export's quality: more
// than it has when saved below it, far less when saved above; chroma stored
// at more than the export's 4:2:0 is thinned on the way.
double ReencodedShare(const PictureHeader& header) {
    if (header.jpegQuality <= 0) {
        return 1.0;
    }
    const QualityShare point = ReencodedAt(header.jpegQuality);
    const double extraChroma = std::max(0.0, header.jpegChromaShare - kExportChromaShare);
    return point.share * (1.0 - point.chromaCost * extraChroma);
}

// The correction of a JPEG's share once it is reduced to pixels/full of its
// pixels: none at full size, all of it once reduced by kFullyReduced.
double ScaledCorrection(const PictureHeader& header, double reducedTo) {
    if (!header.jpeg || header.jpegQuality <= 0) {
        return 1.0;
    }
    const double weight = std::min(1.0, (1.0 - reducedTo) / kFullyReduced);
    return std::pow(ReencodedAt(header.jpegQuality).scaledShare, weight);
}

// A JPEG's own bytes per pixel tell its detail, and its quality how much of
// it the export's re-encoding keeps. Other formats: pixels stored as they
// are say nothing of their content; a compressed file's size does, the more
// so the better it compressed (text, flat screens).
double BytesPerPixel(const PictureHeader& header) {
    if (header.sampledBytesPerPixel > 0) {
        return std::clamp(header.sampledBytesPerPixel, kFlatBytesPerPixel, kMostBytesPerPixel);
    }
    const double own = double(header.fileBytes) / (double(header.width) * header.height);
    double perPixel = own * ReencodedShare(header);
    if (!header.jpeg) {
        const bool oneChannel = header.bitsPerPixel > 0 && header.bitsPerPixel <= 8;
        const double fraction = CompressedFraction(header);
        perPixel =
            fraction >= kRawFraction
                ? (header.bitsPerPixel >= 24 ? kRawColourBytesPerPixel : kRawGreyBytesPerPixel)
                : own * ShareAlong(fraction, oneChannel ? kIndexedShare : kColourShare);
    }
    return std::clamp(perPixel, kFlatBytesPerPixel, kMostBytesPerPixel);
}

// Copied into the file as it is: kept photos that need no scaling.
bool CopiedAsItIs(const PictureHeader& header, const EstimateChoice& choice) {
    const PictureSize own{header.width, header.height};
    const PictureSize fitted = FittedSize(own, choice.maxSide);
    return choice.keepPhotos && header.known && header.jpegAsIs && fitted.Width == own.Width &&
           fitted.Height == own.Height;
}

}  // namespace

PictureHeader ReadPictureHeader(const std::string& path, int32_t quarterTurns) {
    const bildkit::PictureFacts facts = bildkit::ReadPictureFacts(path.c_str(), quarterTurns);
    PictureHeader header;
    header.known = facts.Problem == bildkit::PictureProblem::None;
    header.jpeg = facts.Kind == bildkit::kKindJpeg;
    header.width = facts.Width;
    header.height = facts.Height;
    header.fileBytes = facts.FileBytes;
    header.bitsPerPixel = facts.BitsPerPixel;
    header.jpegQuality = facts.JpegQuality;
    header.jpegChromaShare = facts.JpegChromaShare;
    header.jpegAsIs = facts.JpegAsIs;
    if (header.known && facts.RawRowsOffset > 0) {
        header.sampledBytesPerPixel = SampleBmpRows(path, facts);
    }
    return header;
}

namespace {

// The JPEG the export writes for the picture.
int64_t EstimateJpegBytes(const PictureHeader& header, const EstimateChoice& choice) {
    if (!header.known) {
        // Shown as the black placeholder.
        return kJpegTables + kPlaceholderWidth * kPlaceholderHeight / 100;
    }
    if (CopiedAsItIs(header, choice)) {
        return header.fileBytes;
    }
    const PictureSize fitted = FittedSize({header.width, header.height}, choice.maxSide);
    const double pixels = double(fitted.Width) * fitted.Height;
    const double full = double(header.width) * header.height;
    const bool flat = header.sampledBytesPerPixel > 0 ? header.sampledBytesPerPixel < kSampledFlat
                                                      : IsCompressedOtherThanJpeg(header);
    const double exponent = flat ? kFlatShrinkExponent : kGrainShrinkExponent;
    const double shrink = std::pow(pixels / full, exponent);
    return kJpegTables +
           int64_t(full * shrink * BytesPerPixel(header) * ScaledCorrection(header, pixels / full));
}

}  // namespace

int64_t EstimatePictureBytes(const PictureHeader& header, int32_t maxSide) {
    EstimateChoice choice;
    choice.maxSide = maxSide;
    return kPictureOverhead + EstimateJpegBytes(header, choice);
}

int64_t EstimateExportBytes(const std::vector<PictureHeader>& pictures,
                            const EstimateChoice& choice) {
    const Overhead overhead = choice.webPage ? kWebPage
                              : choice.pages ? kWithPages
                                             : kPresentationOnly;
    int64_t total = overhead.file;
    for (const PictureHeader& header : pictures) {
        const int64_t jpeg = EstimateJpegBytes(header, choice);
        total += overhead.picture + (choice.webPage ? (jpeg + 2) / 3 * 4 : jpeg);
    }
    return total;
}

SizeEstimate EstimateExport(const std::vector<PictureHeader>& pictures, bool keepPhotos) {
    EstimateChoice full;
    full.keepPhotos = keepPhotos;
    EstimateChoice mail = full;
    mail.maxSide = kMailSide;
    return {EstimateExportBytes(pictures, full), EstimateExportBytes(pictures, mail)};
}

SizeEstimate EstimateExport(const pictavia::TSlideshow& doc) {
    std::vector<PictureHeader> headers;
    for (const pictavia::TPictureEntry& entry : doc.Pictures()) {
        headers.push_back(ReadPictureHeader(entry.FileName, entry.Turn));
    }
    return EstimateExport(headers, doc.Settings.KeepPhotos);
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
