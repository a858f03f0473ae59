// A picture's facts from its header alone: format, size as shown, soundness,
// and for JPEG files the quality they were saved at. Every read goes through
// one bounded window, so a file whose lengths point anywhere, or that repeats
// empty segments, costs at most kMaxFactsBytes and a few reads.

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstring>
#include <cstdlib>
#include <span>
#include <vector>

#include "bildkit/bildkit.h"
#include "bildkit/dib.h"
#include "bildkit/formats.h"
#include "bildkit/orientation.h"
#include "lumaro/bytereader.h"
#include "lumaro/cfile.h"

namespace bildkit {
namespace {

constexpr size_t kWindow = size_t{4} << 10;
// The first read takes a camera's usual headers (Exif, tables, frame) at once.
constexpr size_t kFirstWindow = size_t{32} << 10;
constexpr int64_t kTailBytes = 4096;

// The file read in windows of at least kWindow bytes; nothing past the
// budget is ever asked of the system.
class BoundedFile {
  public:
    BoundedFile(std::FILE* file, int64_t size) : file_(file), size_(size) {}

    // n bytes at offset; empty when the file ends first or the budget is spent.
    std::span<const uint8_t> At(int64_t offset, size_t n) {
        if (offset < 0 || offset > size_ || int64_t(n) > size_ - offset) {
            return {};
        }
        if (offset >= start_ && offset + int64_t(n) <= start_ + int64_t(window_.size())) {
            return std::span<const uint8_t>(window_).subspan(size_t(offset - start_), n);
        }
        const size_t least = read_ == 0 ? kFirstWindow : kWindow;
        size_t want = size_t(std::min<int64_t>(int64_t(std::max(n, least)), size_ - offset));
        want = size_t(std::min<int64_t>(int64_t(want), kMaxFactsBytes - read_));
        if (want < n || !lumaro::SeekFile(file_, offset, SEEK_SET)) {
            return {};
        }
        window_.resize(want);
        const size_t got = std::fread(window_.data(), 1, want, file_);
        read_ += int64_t(got);
        window_.resize(got);
        start_ = offset;
        return got < n ? std::span<const uint8_t>() : std::span<const uint8_t>(window_).first(n);
    }
    int64_t Size() const { return size_; }
    int64_t Read() const { return read_; }

  private:
    std::FILE* file_;
    int64_t size_;
    int64_t start_ = 0;
    int64_t read_ = 0;
    std::vector<uint8_t> window_;
};

// What a format's header reader found, before orientation and turn.
struct Stored {
    int64_t width = 0;
    int64_t height = 0;
    int bits = 0;
    int orientation = kUpright;
};

// ---- JPEG ----

// The IJG library's luminance table at quality 50 (any order: only its sum counts).
constexpr std::array<uint16_t, 64> kBaseLuminance = {
    16, 11, 10, 16, 24,  40,  51,  61,  12, 12, 14, 19, 26,  58,  60,  55,
    14, 13, 16, 24, 40,  57,  69,  56,  14, 17, 22, 29, 51,  87,  80,  62,
    18, 22, 37, 56, 68,  109, 103, 77,  24, 35, 55, 64, 81,  104, 113, 92,
    49, 64, 78, 87, 103, 121, 120, 101, 72, 92, 95, 98, 112, 100, 103, 99};

int64_t IjgTableSum(int quality) {
    const int scale = quality < 50 ? 5000 / quality : 200 - 2 * quality;
    int64_t sum = 0;
    for (const uint16_t base : kBaseLuminance) {
        sum += std::clamp<int64_t>((int64_t(base) * scale + 50) / 100, 1, 255);
    }
    return sum;
}

// The quality whose IJG luminance table comes nearest in sum to this one:
// exact for the IJG library's files, the equivalent quality for a camera's
// own tables.
int32_t QualityOfTable(int64_t tableSum) {
    int32_t best = 1;
    int64_t bestDistance = INT64_MAX;
    for (int quality = 1; quality <= 100; ++quality) {
        const int64_t distance = std::llabs(IjgTableSum(quality) - tableSum);
        if (distance < bestDistance) {
            best = quality;
            bestDistance = distance;
        }
    }
    return best;
}

struct JpegHead {
    bool frame = false;
    bool scan = false;  // the first scan's header was reached
    uint8_t marker = 0;
    int precision = 0;
    int components = 0;
    bool rgbIds = false;      // components named R, G, B: stored as RGB
    double chromaShare = 0;   // the second component's samples per the first's
    int adobeTransform = -1;  // APP14's colour transform; -1 without one
    int64_t luminanceSum = 0;
};

bool IsFrameMarker(uint8_t m) {
    return m >= 0xC0 && m <= 0xCF && m != 0xC4 && m != 0xC8 && m != 0xCC;
}

void ReadFrame(std::span<const uint8_t> s, JpegHead& head, Stored& stored) {
    head.frame = true;
    head.precision = s[0];
    stored.height = lumaro::U16beAt(s, 1);
    stored.width = lumaro::U16beAt(s, 3);
    head.components = s[5];
    if (head.components == 3 && s.size() >= 6 + 9) {
        head.rgbIds = s[6] == 'R' && s[9] == 'G' && s[12] == 'B';
        const int luma = (s[7] >> 4) * (s[7] & 15);
        const int chroma = (s[10] >> 4) * (s[10] & 15);
        head.chromaShare = luma > 0 ? double(chroma) / luma : 0;
    }
}

// Table 0, the one cameras and encoders give the luminance.
void ReadTables(std::span<const uint8_t> s, JpegHead& head) {
    size_t at = 0;
    while (at < s.size()) {
        const bool wide = (s[at] >> 4) != 0;
        const int id = s[at] & 15;
        const size_t bytes = wide ? 128 : 64;
        if (s.size() - at - 1 < bytes) {
            return;
        }
        int64_t sum = 0;
        for (size_t i = 0; i < 64; ++i) {
            sum += wide ? lumaro::U16beAt(s, at + 1 + 2 * i) : s[at + 1 + i];
        }
        if (id == 0) {
            head.luminanceSum = sum;
        }
        at += 1 + bytes;
    }
}

void ReadSegment(uint8_t marker, std::span<const uint8_t> s, JpegHead& head, Stored& stored) {
    if (IsFrameMarker(marker) && !head.frame && s.size() >= 6) {
        head.marker = marker;
        ReadFrame(s, head, stored);
    } else if (marker == 0xDB) {
        ReadTables(s, head);
    } else if (marker == 0xE1 && stored.orientation == kUpright) {
        stored.orientation = ExifOrientation(s);
    } else if (marker == 0xEE && s.size() >= 12 && std::memcmp(s.data(), "Adobe", 5) == 0) {
        head.adobeTransform = s[11];
    }
}

// Walks the segments to the first scan. A segment's data is read only where
// it is used; the others are stepped over by their length.
bool WalkJpeg(BoundedFile& file, JpegHead& head, Stored& stored) {
    int64_t at = 2;
    for (;;) {
        const std::span<const uint8_t> m = file.At(at, 4);
        if (m.empty()) {
            return head.frame;
        }
        if (m[0] != 0xFF || m[1] == 0xFF || m[1] == 0x00) {
            // A fill byte, or one the decoder steps over to the next marker:
            // FF 00 is stuffing, no marker, wherever it stands.
            ++at;
            continue;
        }
        const uint8_t marker = m[1];
        if (marker == 0xD8 || marker == 0x01 || (marker >= 0xD0 && marker <= 0xD7)) {
            at += 2;
            continue;
        }
        if (marker == 0xDA || marker == 0xD9) {
            head.scan = marker == 0xDA && head.frame;
            return head.frame;
        }
        const uint32_t length = lumaro::U16beAt(m, 2);
        if (length < 2) {
            // The decoder takes a length below its own two bytes as an empty
            // segment where it only skips or keeps one; frames and tables it refuses.
            if ((marker >= 0xC0 && marker <= 0xCF) || marker == 0xDB || marker == 0xDD) {
                return false;
            }
            at += 4;
            continue;
        }
        const bool used =
            IsFrameMarker(marker) || marker == 0xDB || marker == 0xE1 || marker == 0xEE;
        if (used) {
            const std::span<const uint8_t> data = file.At(at + 4, length - 2);
            if (data.empty() && length > 2) {
                return head.frame;
            }
            ReadSegment(marker, data, head, stored);
        }
        at += 2 + int64_t(length);
    }
}

// The end-of-image marker near the file's end: a photo cut short is not
// copied anywhere as it is (its decode tells the user). A camera's few bytes
// of padding after it are allowed for.
bool EndsWhole(BoundedFile& file) {
    const int64_t tail = std::min<int64_t>(file.Size(), kTailBytes);
    const std::span<const uint8_t> end = file.At(file.Size() - tail, size_t(tail));
    for (size_t i = end.size(); i >= 2; --i) {
        if (end[i - 2] == 0xFF && end[i - 1] == 0xD9) {
            return true;
        }
    }
    return false;
}

bool JpegFacts(BoundedFile& file, Stored& stored, PictureFacts& facts) {
    JpegHead head;
    if (!WalkJpeg(file, head, stored) || stored.width == 0 || stored.height == 0) {
        return false;
    }
    stored.bits = head.precision * head.components;
    facts.Components = head.components;
    facts.JpegChromaShare = head.chromaShare;
    facts.JpegQuality = head.luminanceSum > 0 ? QualityOfTable(head.luminanceSum) : 0;
    const bool huffman = head.marker == 0xC0 || head.marker == 0xC1 || head.marker == 0xC2;
    const bool colours =
        head.components == 1 || (head.components == 3 && !head.rgbIds && head.adobeTransform != 0);
    facts.JpegAsIs = head.scan && huffman && head.precision == 8 && colours && EndsWhole(file);
    // As the decoder: a size that cannot be held is refused from the header.
    return uint64_t(stored.width) * uint64_t(stored.height) * 3 <= kMaxPixelBytes;
}

// ---- PNG, GIF ----

bool PngFacts(std::span<const uint8_t> h, Stored& stored) {
    if (h.size() < 29 || std::memcmp(h.data() + 12, "IHDR", 4) != 0) {
        return false;
    }
    static constexpr int kChannels[] = {1, 0, 3, 1, 2, 0, 4};
    const uint8_t colourType = h[25];
    stored.width = lumaro::U32beAt(h, 16);
    stored.height = lumaro::U32beAt(h, 20);
    stored.bits = colourType < 7 ? h[24] * kChannels[colourType] : 0;
    return stored.bits > 0;
}

// The first image's descriptor, past any extensions, as the decoder takes it.
bool GifFacts(BoundedFile& file, Stored& stored) {
    const std::span<const uint8_t> screen = file.At(0, 13);
    if (screen.empty()) {
        return false;
    }
    int tableBits = (screen[10] & 0x80) != 0 ? (screen[10] & 7) + 1 : 0;
    int64_t at = 13 + ((screen[10] & 0x80) != 0 ? 3 * (int64_t{2} << (screen[10] & 7)) : 0);
    for (;;) {
        const std::span<const uint8_t> b = file.At(at, 1);
        if (b.empty() || (b[0] != 0x21 && b[0] != 0x2C)) {
            return false;
        }
        if (b[0] == 0x2C) {
            const std::span<const uint8_t> d = file.At(at, 10);
            if (d.empty()) {
                return false;
            }
            stored.width = lumaro::U16leAt(d, 5);
            stored.height = lumaro::U16leAt(d, 7);
            stored.bits = (d[9] & 0x80) != 0 ? (d[9] & 7) + 1 : tableBits;
            return stored.bits > 0;
        }
        at += 2;  // introducer and label, then sub-blocks up to an empty one
        for (std::span<const uint8_t> size = file.At(at, 1); !size.empty() && size[0] != 0;
             size = file.At(at, 1)) {
            at += 1 + size[0];
        }
        ++at;
    }
}

// ---- BMP, DIB ----

// An info header at `at` (a BMP's after its file header, a packed DIB's at 0).
bool InfoHeaderFacts(BoundedFile& file, int64_t at, Stored& stored, uint32_t& compression) {
    const std::span<const uint8_t> h = file.At(at, 16);
    if (h.empty()) {
        return false;
    }
    const uint32_t size = lumaro::U32leAt(h, 0);
    if (size == 12) {
        stored.width = lumaro::U16leAt(h, 4);
        stored.height = lumaro::U16leAt(h, 6);
        stored.bits = int(lumaro::U16leAt(h, 10));
        compression = 0;
        return true;
    }
    const std::span<const uint8_t> i = file.At(at, 20);
    if (size < 16 || size > 4096 || i.empty()) {
        return false;
    }
    const auto height = int32_t(lumaro::U32leAt(i, 8));  // negative: rows top down
    stored.width = int32_t(lumaro::U32leAt(i, 4));
    stored.height = height == INT32_MIN ? 0 : std::abs(height);
    stored.bits = int(lumaro::U16leAt(i, 14));
    compression = size >= 20 ? lumaro::U32leAt(i, 16) : 0;
    return true;
}

bool BmpFacts(BoundedFile& file, Stored& stored, PictureFacts& facts) {
    const std::span<const uint8_t> h = file.At(0, 14);
    uint32_t compression = 0;
    if (h.empty() || !InfoHeaderFacts(file, 14, stored, compression)) {
        return false;
    }
    const std::span<const uint8_t> size = file.At(14, 4);
    const bool raw =
        (compression == 0 || compression == 3) && (stored.bits == 24 || stored.bits == 32);
    if (raw && !size.empty() && lumaro::U32leAt(size, 0) >= 40) {
        facts.RawRowsOffset = lumaro::U32leAt(h, 10);
    }
    return true;
}

// ---- TIFF ----

// The first directory's size, samples and orientation, in either byte order,
// classic or BigTIFF.
bool TiffFacts(BoundedFile& file, std::span<const uint8_t> h, Stored& stored) {
    const bool le = h[0] == 'I';
    const bool big = (le ? h[2] : h[3]) == 43;
    using Bytes = std::span<const uint8_t>;
    const auto u16 = [le](Bytes b, size_t at) -> uint32_t {
        return le ? lumaro::U16leAt(b, at) : lumaro::U16beAt(b, at);
    };
    const auto u32 = [le](Bytes b, size_t at) {
        return le ? lumaro::U32leAt(b, at) : lumaro::U32beAt(b, at);
    };
    const auto u64 = [&](Bytes b, size_t at) {
        return le ? uint64_t(u32(b, at)) | uint64_t(u32(b, at + 4)) << 32
                  : uint64_t(u32(b, at)) << 32 | u32(b, at + 4);
    };
    const std::span<const uint8_t> first = file.At(big ? 8 : 4, big ? 8 : 4);
    if (first.empty()) {
        return false;
    }
    const uint64_t ifd = big ? u64(first, 0) : u32(first, 0);
    const std::span<const uint8_t> count =
        file.At(int64_t(std::min<uint64_t>(ifd, INT64_MAX)), big ? 8 : 2);
    if (count.empty()) {
        return false;
    }
    const uint64_t entries = std::min<uint64_t>(big ? u64(count, 0) : u16(count, 0), 4096);
    const size_t entryBytes = big ? 20 : 12;
    int64_t samples = 1;
    // The decoder ignores every repeat of a tag: the first entry is the one read.
    uint32_t seen = 0;
    for (uint64_t i = 0; i < entries; ++i) {
        const std::span<const uint8_t> e =
            file.At(int64_t(ifd + (big ? 8 : 2) + i * entryBytes), entryBytes);
        if (e.empty()) {
            return false;
        }
        const uint32_t tag = u16(e, 0);
        const uint32_t bit = tag == 256   ? 1
                             : tag == 257 ? 2
                             : tag == 258 ? 4
                             : tag == 274 ? 8
                             : tag == 277 ? 16
                                          : 0;
        if ((seen & bit) != 0) {
            continue;
        }
        seen |= bit;
        const uint32_t type = u16(e, 2);
        const size_t value = big ? 12 : 8;  // where the value or its offset stands
        const int64_t v = type == 3 ? u16(e, value) : u32(e, value);
        const uint64_t values = big ? u64(e, 4) : u32(e, 4);
        // As the decoder reads a single number: one value of an integer type, in
        // the type's own width, not negative; -1 for anything else.
        int64_t whole = -1;
        if (values == 1) {
            switch (type) {
                case 1:
                    whole = e[value];
                    break;
                case 6:
                    whole = int8_t(e[value]);
                    break;
                case 3:
                    whole = u16(e, value);
                    break;
                case 8:
                    whole = int16_t(u16(e, value));
                    break;
                case 4:
                    whole = u32(e, value);
                    break;
                case 9:
                    whole = int32_t(u32(e, value));
                    break;
                case 16:
                case 17:
                    whole =
                        big && u64(e, value) <= uint64_t(INT64_MAX) ? int64_t(u64(e, value)) : -1;
                    break;
                default:
                    break;
            }
        }
        switch (tag) {
            case 256:
            case 257:
                if (whole < 0) {
                    return false;  // the decoder refuses the directory
                }
                (tag == 256 ? stored.width : stored.height) = whole;
                break;
            case 258:
                stored.bits = int(std::clamp<int64_t>(v, 0, 64));
                break;
            case 274:
                stored.orientation = whole >= 1 && whole <= 8 ? int(whole) : kUpright;
                break;
            case 277:
                samples = whole >= 0 ? std::clamp<int64_t>(whole, 1, 16) : 1;
                break;
            default:
                break;
        }
    }
    stored.bits = (stored.bits == 0 ? 1 : stored.bits) * int(samples);
    return true;
}

// ---- PCX, IFF, TGA ----

bool PcxFacts(std::span<const uint8_t> h, Stored& stored) {
    if (h.size() < 128) {
        return false;
    }
    const int64_t xMin = lumaro::U16leAt(h, 4), yMin = lumaro::U16leAt(h, 6),
                  xMax = lumaro::U16leAt(h, 8), yMax = lumaro::U16leAt(h, 10);
    if (xMax < xMin || yMax < yMin || h[2] > 1 || lumaro::U16leAt(h, 66) == 0) {
        return false;
    }
    stored.width = xMax - xMin + 1;
    stored.height = yMax - yMin + 1;
    stored.bits = h[3] * h[65];
    return true;
}

// The BMHD chunk among the FORM's chunks. As the decoder: the last one before
// the BODY counts, and one the FORM's end cuts short is no header.
bool IffFacts(BoundedFile& file, std::span<const uint8_t> h, Stored& stored) {
    const int64_t end = std::min<int64_t>(file.Size(), int64_t(lumaro::U32beAt(h, 4)) + 8);
    const bool chunky = std::memcmp(&h[8], "PBM ", 4) == 0;
    bool header = false;
    for (int64_t at = 12; at + 8 <= end;) {
        const std::span<const uint8_t> c = file.At(at, 8);
        if (c.empty()) {
            return header;  // the bound is spent: the header as far as it was read
        }
        const uint32_t size = lumaro::U32beAt(c, 4);
        if (std::memcmp(c.data(), "BODY", 4) == 0) {
            break;
        }
        if (std::memcmp(c.data(), "BMHD", 4) == 0) {
            const std::span<const uint8_t> b = file.At(at + 8, 11);
            header = !b.empty() && size >= 11 && at + 8 + 11 <= end && b[10] <= 1;
            if (header) {
                stored.width = lumaro::U16beAt(b, 0);
                stored.height = lumaro::U16beAt(b, 2);
                stored.bits = chunky ? 8 : b[8];
            }
        }
        at += 8 + int64_t(size) + (size & 1);
    }
    return header;
}

bool TgaFacts(std::span<const uint8_t> h, Stored& stored) {
    return TgaHeaderSize(h, stored.width, stored.height, stored.bits);
}

// ---- all together ----

bool FactsOfKind(FileKind kind, BoundedFile& file, std::span<const uint8_t> head, Stored& stored,
                 PictureFacts& facts) {
    switch (kind) {
        case FileKind::Jpeg:
            return JpegFacts(file, stored, facts);
        case FileKind::Png:
            return PngFacts(head, stored);
        case FileKind::Gif:
            return GifFacts(file, stored);
        case FileKind::Bmp:
            return BmpFacts(file, stored, facts);
        case FileKind::PackedDib: {
            uint32_t compression = 0;
            return InfoHeaderFacts(file, 0, stored, compression);
        }
        case FileKind::Tiff:
            return TiffFacts(file, head, stored);
        case FileKind::Pcx:
            return PcxFacts(head, stored);
        case FileKind::Iff:
            return IffFacts(file, head, stored);
        default:
            return TgaFacts(head, stored);
    }
}

// A size every reader accepts: within the dimension limit, and its pixels as
// decoded (palette pictures keep their bits, all else 24) within memory's.
bool Acceptable(const Stored& s) {
    if (s.width <= 0 || s.height <= 0 || s.width > kMaxDimension || s.height > kMaxDimension) {
        return false;
    }
    const int32_t bits = s.bits > 0 && s.bits <= 8 ? (s.bits <= 1 ? 1 : s.bits <= 4 ? 4 : 8) : 24;
    return SizeIsAcceptable(int32_t(s.width), int32_t(s.height), bits);
}

// Sound facts or the reason; as OpenPicture, a file that only looked like a
// packed DIB or a PCX may still be a TGA, and an unsigned one that is no
// TGA is no picture, or one of a format the library does not read.
PictureProblem Judge(BoundedFile& file, std::span<const uint8_t> head, Stored& stored,
                     PictureFacts& facts) {
    const FileKind kind = SniffKind(head);
    facts.Kind = int32_t(kind);
    if (FactsOfKind(kind, file, head, stored, facts) && Acceptable(stored)) {
        facts.Kind = kind == FileKind::Unknown ? kKindTga : facts.Kind;
        return PictureProblem::None;
    }
    const bool mayBeTga = kind == FileKind::PackedDib || kind == FileKind::Pcx;
    if (mayBeTga && TgaFacts(head, stored) && Acceptable(stored)) {
        facts.Kind = kKindTga;
        return PictureProblem::None;
    }
    if (kind != FileKind::Unknown) {
        return PictureProblem::Damaged;
    }
    facts.Kind = IsForeignPicture(head) ? kKindForeign : kKindNoSignature;
    return IsForeignPicture(head) ? PictureProblem::ForeignFormat : PictureProblem::NotAPicture;
}

void ApplyOrientation(const Stored& stored, int32_t quarterTurns, PictureFacts& facts) {
    facts.StoredWidth = int32_t(stored.width);
    facts.StoredHeight = int32_t(stored.height);
    const bool sideways =
        SwapsSides(stored.orientation) != (NormalQuarterTurns(quarterTurns) % 2 == 1);
    facts.Width = sideways ? facts.StoredHeight : facts.StoredWidth;
    facts.Height = sideways ? facts.StoredWidth : facts.StoredHeight;
    facts.JpegAsIs =
        facts.JpegAsIs && stored.orientation == kUpright && NormalQuarterTurns(quarterTurns) == 0;
}

}  // namespace

PictureFacts ReadPictureFacts(const char* fileName, int32_t quarterTurns) {
    PictureFacts facts;
    const lumaro::FilePtr file = fileName != nullptr ? lumaro::OpenFile(fileName, "rb") : nullptr;
    if (!file || !lumaro::SeekFile(file.get(), 0, SEEK_END)) {
        return facts;
    }
    facts.FileBytes = std::max<int64_t>(0, lumaro::FilePosition(file.get()));
    if (facts.FileBytes == 0) {
        facts.Kind = kKindEmpty;
        facts.Problem = PictureProblem::Empty;
        return facts;
    }
    BoundedFile bounded(file.get(), facts.FileBytes);
    const std::span<const uint8_t> whole =
        bounded.At(0, size_t(std::min<int64_t>(facts.FileBytes, 128)));
    // Copied: later reads move the window the head was in.
    const std::vector<uint8_t> head(whole.begin(), whole.end());
    if (head.empty()) {
        return facts;  // the system refused to read it
    }
    Stored stored;
    facts.Problem = Judge(bounded, head, stored, facts);
    if (facts.Problem == PictureProblem::None) {
        ApplyOrientation(stored, quarterTurns, facts);
        facts.BitsPerPixel = stored.bits;
    } else {
        facts.JpegAsIs = false;
        facts.RawRowsOffset = 0;
    }
    facts.BytesRead = bounded.Read();
    return facts;
}

}  // namespace bildkit
