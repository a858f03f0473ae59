#include "pdfexport/jpegprep.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <algorithm>
#include <array>
#include <string>
#include <utility>
#include <vector>

#include "bildkit/dibaccess.h"
#include "lumaro/cfile.h"
#include "lumaro/system.h"
#include "lumaro/tempname.h"
#include "pdfexport/export.h"
#include "pdfexport/objects.h"
#include "pdfexport/pages.h"
#include "pdfexport/output.h"
#include "pdfexport/resample.h"
#include "pdfexport/xref.h"

namespace pdfexport {

namespace {

constexpr size_t kCopyChunk = size_t{1} << 20;

using bildkit::DibBitCount;
using bildkit::DibHeight;
using bildkit::DibWidth;

bool IsIndexed(const TDib& dib) {
    const int bitCount = dib.Header->biBitCount;
    return bitCount == 1 || bitCount == 4 || bitCount == 8;
}

// Rows of a 1-, 4- or 8-bit picture as B G R. 1-bit pictures take their
// palette's colours too (a white-first palette, red on blue...); one without
// a colour table is black and white. 1-bit rows go a byte (eight pixels) at a
// time, as the pictures that need streaming are mostly large scans.
class RowExpander {
  public:
    explicit RowExpander(const TDib& source) : source_(source) {
        const bool blackWhite = DibBitCount(source) == 1 && source.Palette.palNumEntries < 2;
        for (size_t i = 0; i < colours_.size(); ++i) {
            const PaletteEntry& entry = source.Palette.palPalEntry[i];
            const uint8_t grey = i == 0 ? 0 : 0xFF;
            colours_[i] =
                blackWhite ? Bgr{grey, grey, grey} : Bgr{entry.peBlue, entry.peGreen, entry.peRed};
        }
        if (DibBitCount(source) == 1) {
            for (size_t byte = 0; byte < eights_.size(); ++byte) {
                for (size_t bit = 0; bit < 8; ++bit) {
                    eights_[byte][bit] = colours_[(byte >> (7 - bit)) & 1];
                }
            }
        }
    }

    void Expand(int32_t y, uint8_t* out) const {
        const uint8_t* in = source_.Bits + int64_t(y) * source_.BytesPerRow;
        const int32_t width = DibWidth(source_);
        auto* pixels = reinterpret_cast<Bgr*>(out);
        switch (DibBitCount(source_)) {
            case 1:
                for (int32_t x = 0; x < width; x += 8) {
                    std::memcpy(pixels + x, eights_[in[x / 8]].data(),
                                sizeof(Bgr) * size_t(std::min(8, width - x)));
                }
                break;
            case 4:
                for (int32_t x = 0; x < width; ++x) {
                    pixels[x] = colours_[(x & 1) == 0 ? in[x / 2] >> 4 : in[x / 2] & 15];
                }
                break;
            default:
                for (int32_t x = 0; x < width; ++x) {
                    pixels[x] = colours_[in[x]];
                }
        }
    }

  private:
    using Bgr = std::array<uint8_t, 3>;
    static_assert(sizeof(Bgr) == 3);
    const TDib& source_;
    std::array<Bgr, 256> colours_{};
    std::array<std::array<Bgr, 8>, 256> eights_{};
};

// The 24-bit copy of an indexed picture at the given size, made a row at a
// time (scaled down on the way when smaller), so the full-size 24-bit picture
// never exists; false when the copy cannot be made.
bool ReplaceBy24Bit(TDib& dib, PictureSize to) {
    bildkit::DibOwner copy;
    newdib(copy.Out(), to.Width, to.Height, 24, nullptr, 0);
    if (copy.Get().Memory == nullptr || !copy.HasPicture()) {
        return false;
    }
    const PictureSize from{DibWidth(dib), DibHeight(dib)};
    TDib& target = copy.Get();
    const RowExpander expander(dib);
    if (to.Width == from.Width && to.Height == from.Height) {
        for (int32_t y = 0; y < from.Height; ++y) {
            expander.Expand(y, target.Bits + int64_t(y) * target.BytesPerRow);
        }
    } else {
        std::vector<uint8_t> row(size_t(from.Width) * 3);
        ResampleRows(
            [&](int32_t y) {
                expander.Expand(y, row.data());
                return row.data();
            },
            from, target.Bits, target.BytesPerRow, to);
    }
    const bildkit::DibOwner original(dib);  // freed once the record holds the copy
    dib = copy.Release();
    return true;
}

// Brings a picture read for the export, before it is turned, to the size the
// export writes it at: its full size fitted to maxSide, however large its
// decoder made it. An indexed picture is widened to 24 bits on the way.
void ReduceToFitted(TDib& dib, PictureSize full, int32_t maxSide) {
    if (dib.Header == nullptr || dib.Bits == nullptr) {
        return;
    }
    const PictureSize to = FittedSize(full, maxSide);
    if (IsIndexed(dib)) {
        ReplaceBy24Bit(dib, to);
    }
    ScaleTo(dib, to);
}

// The size of an open file, leaving it positioned at its start; -1 on failure.
int64_t FileSize(std::FILE* file) {
#if defined(_WIN32)
    const bool atEnd = _fseeki64(file, 0, SEEK_END) == 0;
    const int64_t size = atEnd ? _ftelli64(file) : -1;
    return size >= 0 && _fseeki64(file, 0, SEEK_SET) == 0 ? size : -1;
#else
    const bool atEnd = fseeko(file, 0, SEEK_END) == 0;
    const int64_t size = atEnd ? int64_t(ftello(file)) : -1;
    return size >= 0 && fseeko(file, 0, SEEK_SET) == 0 ? size : -1;
#endif
}

// The picture saved as a temporary JPEG and opened for reading; false when the
// image library cannot save it or the file cannot be opened.
bool SaveTemporaryJpeg(const TDib& picture, PreparedJpeg& jpeg) {
    if (picture.Bits == nullptr) {
        return false;  // not even the placeholder could be made
    }
    jpeg.Name = lumaro::UniqueTempFileName("tempim", ".jpg");  // created for this export alone
    jpeg.Temporary = true;
    if (jpeg.Name.empty() || SaveDib(picture, jpeg.Name.c_str(), bildkit::kJpegFormat, 0) != 1 ||
        (jpeg.File = lumaro::OpenFile(jpeg.Name.c_str(), "rb")) == nullptr) {
        return false;
    }
    jpeg.Size = FileSize(jpeg.File.get());
    if (jpeg.Size < 0) {
        throw ExportFailure({ExportProblem::TemporaryUnreadable, ExportKind::Pdf, jpeg.Name, {}});
    }
    jpeg.Width = DibWidth(picture);
    jpeg.Height = DibHeight(picture);
    return true;
}

void WriteImageObject(CountedOutput& out, PreparedJpeg& jpeg, int32_t n) {
    out.WriteLineCR(std::to_string(int64_t(n) + 19) + " 0 obj");
    out.WriteLineCR("<< /Type /XObject /Subtype /Image /Width " + std::to_string(jpeg.Width) +
                    " /Height " + std::to_string(jpeg.Height) +
                    " /BitsPerComponent 8 /ColorSpace " +
                    (jpeg.Grey ? "/DeviceGray" : "/DeviceRGB") + " /Length " +
                    std::to_string(jpeg.Size) + " /Filter /DCTDecode >>");
    out.WriteLineLF("stream");
    jpeg.CopyTo([&](const char* data, size_t size) { out.Write(data, size); });
    out.WriteLineCR("endstream");
    out.WriteLineCR("endobj");
}

}  // namespace

void ConvertTo24Bit(TDib& dib) {
    ConvertTo24Bit(dib, 0);
}

void ConvertTo24Bit(TDib& dib, int32_t maxSide) {
    if (dib.Header == nullptr || dib.Bits == nullptr || !IsIndexed(dib)) {
        return;
    }
    ReplaceBy24Bit(dib, FittedSize({DibWidth(dib), DibHeight(dib)}, maxSide));
}

PreparedJpeg::~PreparedJpeg() {
    File.reset();  // closed before it is removed
    if (Temporary && !Name.empty()) {
        lumaro::RemoveFile(Name);  // a failed removal is ignored
    }
}

void PreparedJpeg::CopyTo(const std::function<void(const char*, size_t)>& sink) {
    std::vector<char> chunk(size_t(std::min<int64_t>(Size, int64_t(kCopyChunk))) + 1);
    int64_t left = Size;
    while (left > 0) {
        const size_t want = size_t(std::min<int64_t>(left, int64_t(kCopyChunk)));
        errno = 0;
        if (std::fread(chunk.data(), 1, want, File.get()) != want) {
            // A kept photo is the user's own file, and the message names it as such.
            const ExportProblem problem =
                Temporary ? ExportProblem::TemporaryUnreadable : ExportProblem::PhotoUnreadable;
            throw ExportFailure({problem, ExportKind::Pdf, Name,
                                 errno != 0 ? std::strerror(errno) : std::string()});
        }
        sink(chunk.data(), want);
        left -= int64_t(want);
    }
}

void DecodePicture(const char* fileName, int32_t quarterTurns, void* /*ownerWindow*/,
                   int32_t maxSide, DecodedPicture& decoded) {
    bildkit::DibOwner& picture = decoded.picture;
    int32_t kind = 0;
    const int32_t box = std::max(maxSide, 0);
    bildkit::PictureReducer reduce;
    if (maxSide > 0) {
        reduce = [maxSide](TDib& dib, int32_t width, int32_t height) {
            ReduceToFitted(dib, {width, height}, maxSide);
        };
    }
    bildkit::OpenReducedPicture(picture.Out(), fileName, quarterTurns, box, box, reduce, kind);
    decoded.unreadable = !picture.HasPicture();
    if (decoded.unreadable) {
        newdib(picture.Out(), kPlaceholderWidth, kPlaceholderHeight, 24, nullptr, 0);
    }
    if (picture.HasPicture()) {
        ConvertTo24Bit(picture.Get(), maxSide);
        FitWithin(picture.Get(), maxSide);
    }
}

bool PrepareJpeg(DecodedPicture& decoded, const char* fileName, int32_t n, ExportHost& host,
                 PreparedJpeg& jpeg) {
    if (decoded.unreadable) {
        host.PictureUnreadable(n, fileName);
    }
    return SaveTemporaryJpeg(decoded.picture.Get(), jpeg);
}

bool PrepareJpeg(const char* fileName, int32_t quarterTurns, int32_t n, ExportHost& host,
                 int32_t maxSide, PreparedJpeg& jpeg) {
    DecodedPicture decoded;
    DecodePicture(fileName, quarterTurns, host.OwnerWindow(), maxSide, decoded);
    return PrepareJpeg(decoded, fileName, n, host, jpeg);
}

void MakeReadyPicture(const char* fileName, int32_t quarterTurns, void* ownerWindow,
                      int32_t maxSide, ReadyPicture& ready) {
    DecodedPicture decoded;
    DecodePicture(fileName, quarterTurns, ownerWindow, maxSide, decoded);
    ready.unreadable = decoded.unreadable;
    ready.saved = SaveTemporaryJpeg(decoded.picture.Get(), ready.jpeg);
}

bool WriteReadyPicture(CountedOutput& out, XrefTable& table, ReadyPicture& ready,
                       const char* fileName, int32_t n, ExportHost& host, PictureImage& written) {
    if (ready.unreadable) {
        host.PictureUnreadable(n, fileName);
    }
    if (!ready.saved) {
        table.Add(n + 19, kMissingObject);
        return false;
    }
    table.Add(n + 19, out.Position());
    WriteImageObject(out, ready.jpeg, n);
    written = {ready.jpeg.Width, ready.jpeg.Height};
    return true;
}

// ---- Photos kept as they are ----

namespace {

// The facts of a photo that keeps as it is; false for one to re-encode.
bool KeptPhotoFacts(const char* fileName, int32_t quarterTurns, int32_t maxSide,
                    bildkit::PictureFacts& facts) {
    facts = bildkit::ReadPictureFacts(fileName, quarterTurns);
    const PictureSize fitted = FittedSize({facts.Width, facts.Height}, maxSide);
    return facts.Problem == bildkit::PictureProblem::None && facts.JpegAsIs &&
           fitted.Width == facts.Width && fitted.Height == facts.Height;
}

}  // namespace

bool PrepareKeptPhoto(const char* fileName, int32_t quarterTurns, int32_t maxSide,
                      PreparedJpeg& jpeg) {
    bildkit::PictureFacts facts;
    if (!KeptPhotoFacts(fileName, quarterTurns, maxSide, facts)) {
        return false;
    }
    lumaro::FilePtr file = lumaro::OpenFile(fileName, "rb");
    const int64_t size = file != nullptr ? FileSize(file.get()) : -1;
    if (size <= 0) {
        return false;
    }
    jpeg.Name = fileName;
    jpeg.Temporary = false;  // the user's own photo: never removed
    jpeg.File = std::move(file);
    jpeg.Size = size;
    jpeg.Width = facts.Width;
    jpeg.Height = facts.Height;
    jpeg.Grey = facts.Components == 1;
    return true;
}

bool PrepareJpegOrKept(const char* fileName, int32_t quarterTurns, int32_t n, ExportHost& host,
                       int32_t maxSide, bool keepPhotos, PreparedJpeg& jpeg) {
    return (keepPhotos && PrepareKeptPhoto(fileName, quarterTurns, maxSide, jpeg)) ||
           PrepareJpeg(fileName, quarterTurns, n, host, maxSide, jpeg);
}

}  // namespace pdfexport
