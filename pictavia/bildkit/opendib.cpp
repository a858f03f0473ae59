// OpenDib: recognising a picture file by its content and handing it to the
// reader of its format.

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstring>
#include <memory>
#include <vector>

#include "bildkit/bildkit.h"
#include "lumaro/bytereader.h"
#include "lumaro/cfile.h"
#include "lumaro/wholefile.h"
#include "bildkit/codecs.h"
#include "bildkit/formats.h"
#include "bildkit/orientation.h"

namespace bildkit {
namespace {

// A packed DIB has no magic, so only exact header sizes count; a first field of 41, say, is
// refused.
bool IsInfoHeaderSize(uint32_t size) {
    return size == 12 || size == 16 || size == 40 || size == 52 || size == 56 || size == 64 ||
           size == 108 || size == 124;
}

// The length comes from strlen, so a magic holding a zero byte cannot be tested here. A head
// shorter than the magic is simply no match.
bool StartsWith(std::span<const uint8_t> head, const char* magic) {
    const size_t n = std::strlen(magic);
    return head.size() >= n && std::memcmp(head.data(), magic, n) == 0;
}

// The stream does not arrive at its start: OpenPictureFile has read up to 32 bytes from it, and
// DecodeKind may pass it a second time. No seek is made here, so ReadWholeFile has to take the
// file from its beginning.
PictureProblem ReadOwnFormat(FileKind kind, FILE* f, TDib& out) {
    std::vector<uint8_t> bytes;
    if (!lumaro::ReadWholeFile(f, kMaxFileBytes, bytes)) {
        return PictureProblem::Damaged;  // too large for any picture, or cut off while reading
    }
    switch (kind) {
        case FileKind::Bmp:
            return ReadBmp(bytes, out);
        case FileKind::PackedDib:
            return ReadPackedDib(bytes, out);
        case FileKind::Pcx:
            return ReadPcx(bytes, out);
        case FileKind::Iff:
            return ReadIff(bytes, out);
        default:
            return ReadTga(bytes, out);
    }
}

}  // namespace

// Picture formats the library does not read, so that a caller can tell them
// from files that are no picture at all.
bool IsForeignPicture(std::span<const uint8_t> head) {
    // Only the major brand, the four bytes right after "ftyp", is compared; a file that names one
    // of these further on in its list of compatible brands does not match.
    static const char* const kBrands[] = {"heic", "heix", "heim", "heis",
                                          "mif1", "msf1", "avif", "avis"};
    // The length is passed explicitly because several of the magics below contain zero bytes,
    // where strlen would stop early. The size test keeps memcmp inside a short head.
    const auto at = [&](size_t offset, const char* magic, size_t n) {
        return head.size() >= offset + n && std::memcmp(head.data() + offset, magic, n) == 0;
    };
    const bool webp = at(0, "RIFF", 4) && at(8, "WEBP", 4);
    const bool heif = at(4, "ftyp", 4) && std::any_of(std::begin(kBrands), std::end(kBrands),
                                                      [&](const char* b) { return at(8, b, 4); });
    // The first pattern is the boxed file's signature, the second the start of a bare codestream.
    const bool jpeg2000 = at(0, "\0\0\0\x0cjP  \r\n\x87\n", 12) || at(0, "\xff\x4f\xff\x51", 4);
    const bool jpegXl = at(0, "\xff\x0a", 2) || at(0, "\0\0\0\x0cJXL \r\n\x87\n", 12);
    // "P" and a digit alone could begin ordinary text, so white space must follow as the third
    // byte.
    const bool netpbm = head.size() >= 3 && head[0] == 'P' && head[1] >= '1' && head[1] <= '7' &&
                        std::isspace(head[2]) != 0;
    // An uncompressed true-colour TGA without an ID field can begin with the same 00 00 02 00 as a
    // cursor. OpenPictureFile asks for foreign formats only once the TGA reader has refused the
    // file.
    const bool icon = at(0, "\0\0\x01\0", 4) || at(0, "\0\0\x02\0", 4);
    return webp || heif || jpeg2000 || jpegXl || netpbm || icon || at(0, "8BPS", 4) ||
           at(0, "qoif", 4) || at(0, "\x76\x2f\x31\x01", 4);
}

// Never returns Tga, which has no signature to find; such a file comes out as Unknown, or as Pcx
// or PackedDib if its first bytes happen to fit. Each test checks the head's length first, so a
// file shorter than 32 bytes is fine.
FileKind SniffKind(std::span<const uint8_t> head) {
    if (StartsWith(head, "BM")) {
        return FileKind::Bmp;
    }
    if (head.size() >= 3 && head[0] == 0xFF && head[1] == 0xD8 && head[2] == 0xFF) {
        return FileKind::Jpeg;
    }
    if (StartsWith(head, "\x89PNG\r\n\x1a\n")) {
        return FileKind::Png;
    }
    if (StartsWith(head, "GIF87a") || StartsWith(head, "GIF89a")) {
        return FileKind::Gif;
    }
    // TIFF and BigTIFF in either byte order.
    if (head.size() >= 4 &&
        ((StartsWith(head, "II") && (head[2] == 42 || head[2] == 43) && head[3] == 0) ||
         (StartsWith(head, "MM") && head[2] == 0 && (head[3] == 42 || head[3] == 43)))) {
        return FileKind::Tiff;
    }
    if (head.size() >= 12 && StartsWith(head, "FORM") &&
        (std::memcmp(head.data() + 8, "ILBM", 4) == 0 ||
         std::memcmp(head.data() + 8, "PBM ", 4) == 0)) {
        return FileKind::Iff;
    }
    // PCX: maker 10, a known version, encoding 0 or 1, a known bit depth.
    if (head.size() >= 4 && head[0] == 0x0A && head[1] <= 5 && head[1] != 1 && head[2] <= 1 &&
        (head[3] == 1 || head[3] == 2 || head[3] == 4 || head[3] == 8)) {
        return FileKind::Pcx;
    }
    // The weakest test, so it comes last: the bytes 28 00 00 00 read as 40 and pass. DecodeKind
    // allows for a wrong guess by trying TGA afterwards.
    if (head.size() >= 16 && IsInfoHeaderSize(lumaro::U32leAt(head, 0))) {
        return FileKind::PackedDib;
    }
    return FileKind::Unknown;
}

}  // namespace bildkit

namespace bildkit {
namespace {

// The codec formats are read by name and `file` is null for them; the others are read from the
// stream. Only the codec branch is given `full`, so for the library's own readers it keeps its
// initial value.
PictureProblem DecodeKind(FileKind kind, FILE* file, const char* fileName, TDib& dib,
                          TargetCell cell, FullSize* full) {
    switch (kind) {
        case FileKind::Jpeg:
        case FileKind::Png:
        case FileKind::Gif:
        case FileKind::Tiff:
            return DecodeWithCodec(kind, fileName, dib, cell, full);
        case FileKind::Unknown:
            return ReadOwnFormat(FileKind::Tga, file, dib);
        default:
            break;
    }
    const PictureProblem problem = ReadOwnFormat(kind, file, dib);
    // A file that only looked like a packed DIB or PCX may still be a TGA; if
    // not, the problem is the one its own format's reader found.
    const bool mayBeTga = kind == FileKind::PackedDib || kind == FileKind::Pcx;
    if (problem != PictureProblem::None && mayBeTga &&
        ReadOwnFormat(FileKind::Tga, file, dib) == PictureProblem::None) {
        return PictureProblem::None;
    }
    return problem;
}

// Why a file without a signature, which the TGA reader also refused, is not
// read: no format fits it.
PictureProblem UnsignedFailure(std::span<const uint8_t> head, int32_t& kindValue) {
    if (IsForeignPicture(head)) {
        kindValue = kKindForeign;
        return PictureProblem::ForeignFormat;
    }
    return PictureProblem::NotAPicture;
}

// full, when given, receives the picture's upright size before any scaling by
// its decoder.
PictureProblem OpenPictureFile(TDib* dib, const char* fileName, TargetCell cell, int32_t& kindValue,
                               FullSize* full = nullptr) {
    // The record is overwritten without being freed, so it must not hold a picture the caller
    // still needs to release.
    std::memset(dib, 0, sizeof *dib);
    kindValue = kKindCannotOpen;
    lumaro::FilePtr file = fileName != nullptr ? lumaro::OpenFile(fileName, "rb") : nullptr;
    if (!file) {
        return PictureProblem::CannotOpen;
    }
    uint8_t head[32] = {};
    const size_t got = std::fread(head, 1, sizeof head, file.get());
    // Nothing read can mean an empty file or a failed read; ferror tells them apart.
    if (got == 0) {
        const bool failed = std::ferror(file.get()) != 0;
        kindValue = failed ? kKindCannotOpen : kKindEmpty;
        return failed ? PictureProblem::CannotOpen : PictureProblem::Empty;
    }
    const std::span<const uint8_t> bytes(head, got);
    const FileKind kind = SniffKind(bytes);
    kindValue = int32_t(kind);
    if (kind == FileKind::Jpeg || kind == FileKind::Png || kind == FileKind::Gif ||
        kind == FileKind::Tiff) {
        file.reset();  // the codecs open the file themselves
    }
    FullSize decoderFull;
    const PictureProblem problem = DecodeKind(kind, file.get(), fileName, *dib, cell, &decoderFull);
    if (problem == PictureProblem::None) {
        // A width of 0 means no decoder reported a full size. The picture was then read unscaled,
        // and its own header gives the size.
        if (full != nullptr) {
            *full = decoderFull.width > 0 ? decoderFull
                                          : FullSize{dib->Header->biWidth, dib->Header->biHeight};
        }
        // Only the TGA reader takes files without a signature.
        kindValue = kind == FileKind::Unknown ? kKindTga : kindValue;
        return PictureProblem::None;
    }
    // A reader may have written to the record before failing, and callers take a zeroed one as no
    // picture. Clearing frees nothing, so a failing reader must already have released its memory.
    std::memset(dib, 0, sizeof *dib);
    return kind == FileKind::Unknown ? UnsignedFailure(bytes, kindValue) : problem;
}

}  // namespace
}  // namespace bildkit

using namespace bildkit;

namespace bildkit {
PictureProblem OpenPicture(TDib* dib, const char* fileName, int32_t& kind) {
    return OpenPictureFile(dib, fileName, TargetCell{}, kind);
}

// The empty reducer makes OpenReducedPicture skip its reducing step, leaving decoding for the cell
// and the turn.
PictureProblem OpenTurnedPicture(TDib* dib, const char* fileName, int32_t quarterTurns,
                                 int32_t cellWidth, int32_t cellHeight, int32_t& kind) {
    return OpenReducedPicture(dib, fileName, quarterTurns, cellWidth, cellHeight, {}, kind);
}

// The steps run as decode, reduce, turn. The reducer therefore sees the picture before
// quarterTurns is applied, with the full size in that same position, and the turn has fewer pixels
// to move.
PictureProblem OpenReducedPicture(TDib* dib, const char* fileName, int32_t quarterTurns,
                                  int32_t boxWidth, int32_t boxHeight, const PictureReducer& reduce,
                                  int32_t& kind) {
    // A picture turned a quarter is made for the box as it will lie then.
    const bool sideways = NormalQuarterTurns(quarterTurns) % 2 == 1;
    // For a 200 x 100 box and one quarter turn the decoder is given a 100 x 200 cell, which the
    // turn brings back to 200 x 100.
    const TargetCell cell =
        sideways ? TargetCell{boxHeight, boxWidth} : TargetCell{boxWidth, boxHeight};
    FullSize full;
    const PictureProblem problem = OpenPictureFile(dib, fileName, cell, kind, &full);
    if (problem == PictureProblem::None && reduce) {
        reduce(*dib, full.width, full.height);
    }
    // Also the way out on success, when `problem` is None. Only a failed turn goes on below.
    if (problem != PictureProblem::None || TurnUpright(*dib, OrientationOfTurn(quarterTurns))) {
        return problem;
    }
    // A failed turn leaves the decoded picture in the record, so it is freed here, and the record
    // cleared so that no stale pointers reach the caller.
    deldib(*dib);
    std::memset(dib, 0, sizeof *dib);
    return PictureProblem::Damaged;
}
}  // namespace bildkit

// The last two arguments are ignored. With no return value, a zeroed record is the only sign of
// failure.
extern "C" void OpenDib(TDib* dib, const char* fileName, int32_t, void*) {
    int32_t kind = 0;
    OpenPicture(dib, fileName, kind);
}

// As OpenDib, with a cell for the decoder to aim at; the picture may still come out in another
// size, since the library's own readers are not given the cell.
extern "C" void OpenDibScaled(TDib* dib, const char* fileName, int32_t cellWidth,
                              int32_t cellHeight) {
    int32_t kind = 0;
    OpenPictureFile(dib, fileName, TargetCell{cellWidth, cellHeight}, kind);
}

// Judges by the head alone and decodes nothing, so a known kind does not promise that the file can
// be read.
extern "C" int32_t SniffDibFile(const char* fileName) {
    // The result is a plain cast of FileKind, so the public constants must keep the same values,
    // and the name table must end with the TGA entry.
    static_assert(int32_t(FileKind::Tga) == kKindTga && int32_t(FileKind::Jpeg) == kKindJpeg &&
                  std::size(kKindNames) == kKindTga + 1);
    lumaro::FilePtr file = fileName != nullptr ? lumaro::OpenFile(fileName, "rb") : nullptr;
    if (!file) {
        return kKindCannotOpen;
    }
    uint8_t head[32] = {};
    const size_t got = std::fread(head, 1, sizeof head, file.get());
    const std::span<const uint8_t> bytes(head, got);
    if (got == 0) {
        return std::ferror(file.get()) != 0 ? kKindCannotOpen : kKindEmpty;
    }
    const FileKind kind = SniffKind(bytes);
    if (kind == FileKind::Unknown && IsForeignPicture(bytes)) {
        return kKindForeign;
    }
    return int32_t(kind);
}
