#include "pdfexport/jpegprep.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>
#include <algorithm>
#include <vector>

#include "lumaro/cfile.h"
#include "lumaro/tempname.h"
#include "pdfexport/export.h"
#include "pdfexport/objects.h"
#include "pdfexport/pages.h"
#include "pdfexport/pdffile.h"
#include "pdfexport/resample.h"

namespace pdfexport {

namespace {

constexpr uint32_t kWhite = 0xFFFFFF;
constexpr size_t kCopyChunk = size_t{1} << 20;

int32_t WidthOf(const TDib& dib) {
    return dib.Header->biWidth;
}
int32_t HeightOf(const TDib& dib) {
    return dib.Header->biHeight;
}

// A 1-bit picture without a colour table is black and white.
void ConvertBlackWhite(const TDib& source, const TDib& target, int32_t w, int32_t h) {
    for (int32_t y = 0; y < h; ++y) {
        for (int32_t x = 0; x < w; ++x) {
            setpixel(target, x, y, getpixel(source, x, y) == 0 ? 0 : kWhite);
        }
    }
}

uint8_t IndexAt(const uint8_t* row, int32_t x, int bitCount) {
    switch (bitCount) {
        case 1:
            return (row[x / 8] >> (7 - x % 8)) & 1;
        case 4:
            return (x & 1) == 0 ? row[x / 2] >> 4 : row[x / 2] & 15;
        default:
            return row[x];
    }
}

void ConvertIndexed(const TDib& source, const TDib& target, int32_t w, int32_t h, int bitCount) {
    for (int32_t y = 0; y < h; ++y) {
        const uint8_t* in = source.Bits + int64_t(y) * source.BytesPerRow;
        uint8_t* out = target.Bits + int64_t(y) * target.BytesPerRow;
        for (int32_t x = 0; x < w; ++x) {
            const PaletteEntry& colour = source.Palette.palPalEntry[IndexAt(in, x, bitCount)];
            out[3 * x] = colour.peBlue;
            out[3 * x + 1] = colour.peGreen;
            out[3 * x + 2] = colour.peRed;
        }
    }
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

void WriteImageObject(PdfFile& out, PreparedJpeg& jpeg, int32_t n) {
    out.WriteLineCR(std::to_string(int64_t(n) + 19) + " 0 obj");
    out.WriteLineCR("<< /Type /XObject /Subtype /Image /Width " + std::to_string(jpeg.Width) +
                    " /Height " + std::to_string(jpeg.Height) +
                    " /BitsPerComponent 8 /ColorSpace /DeviceRGB /Length " +
                    std::to_string(jpeg.Size) + " /Filter /DCTDecode >>");
    out.WriteLineLF("stream");
    jpeg.CopyTo([&](const char* data, size_t size) { out.Write(data, size); });
    out.WriteLineCR("endstream");
    out.WriteLineCR("endobj");
}

}  // namespace

void ConvertTo24Bit(TDib& dib) {
    if (dib.Header == nullptr || dib.Bits == nullptr) {
        return;
    }
    const int bitCount = dib.Header->biBitCount;
    if (bitCount != 1 && bitCount != 4 && bitCount != 8) {
        return;
    }
    const int32_t w = WidthOf(dib);
    const int32_t h = HeightOf(dib);
    bildkit::DibOwner copy;
    newdib(copy.Out(), w, h, 24, nullptr, 0);
    if (copy.Get().Memory == nullptr || !copy.HasPicture()) {
        return;
    }
    // 1-bit pictures take their palette's colours too (a white-first palette, red on blue...).
    if (bitCount == 1 && dib.Palette.palNumEntries < 2) {
        ConvertBlackWhite(dib, copy.Get(), w, h);
    } else {
        ConvertIndexed(dib, copy.Get(), w, h, bitCount);
    }
    const bildkit::DibOwner original(dib);  // freed once the record holds the copy
    dib = copy.Release();
}

PreparedJpeg::~PreparedJpeg() {
    File.reset();  // closed before it is removed
    if (!Name.empty()) {
        std::remove(Name.c_str());  // a failed removal is ignored
    }
}

void PreparedJpeg::CopyTo(const std::function<void(const char*, size_t)>& sink) {
    std::vector<char> chunk(size_t(std::min<int64_t>(Size, int64_t(kCopyChunk))) + 1);
    int64_t left = Size;
    while (left > 0) {
        const size_t want = size_t(std::min<int64_t>(left, int64_t(kCopyChunk)));
        errno = 0;
        if (std::fread(chunk.data(), 1, want, File.get()) != want) {
            throw WriteError(
                "Read error on the temporary file " + Name +
                (errno != 0 ? std::string(": ") + std::strerror(errno) : std::string()));
        }
        sink(chunk.data(), want);
        left -= int64_t(want);
    }
}

void DecodePicture(const char* fileName, void* ownerWindow, int32_t maxSide,
                   DecodedPicture& decoded) {
    bildkit::DibOwner& picture = decoded.picture;
    OpenDib(picture.Out(), fileName, -1, ownerWindow);
    decoded.unreadable = !picture.HasPicture();
    if (decoded.unreadable) {
        newdib(picture.Out(), kPlaceholderWidth, kPlaceholderHeight, 24, nullptr, 0);
    }
    if (picture.HasPicture()) {
        ConvertTo24Bit(picture.Get());
        FitWithin(picture.Get(), maxSide);
    }
}

bool PrepareJpeg(DecodedPicture& decoded, const char* fileName, int32_t n, ExportHost& host,
                 PreparedJpeg& jpeg) {
    if (decoded.unreadable) {
        host.PictureUnreadable(n, fileName);
    }
    const TDib& picture = decoded.picture.Get();
    if (picture.Bits == nullptr) {
        return false;  // not even the placeholder could be made
    }
    jpeg.Name = lumaro::UniqueTempFileName("tempim", ".jpg");  // created for this export alone
    if (jpeg.Name.empty() || SaveDib(picture, jpeg.Name.c_str(), bildkit::kJpegFormat, 0) != 1 ||
        (jpeg.File = lumaro::OpenFile(jpeg.Name.c_str(), "rb")) == nullptr) {
        return false;
    }
    jpeg.Size = FileSize(jpeg.File.get());
    if (jpeg.Size < 0) {
        throw WriteError("Read error on the temporary file " + jpeg.Name);
    }
    jpeg.Width = WidthOf(picture);
    jpeg.Height = HeightOf(picture);
    return true;
}

bool PrepareJpeg(const char* fileName, int32_t n, ExportHost& host, int32_t maxSide,
                 PreparedJpeg& jpeg) {
    DecodedPicture decoded;
    DecodePicture(fileName, host.OwnerWindow(), maxSide, decoded);
    return PrepareJpeg(decoded, fileName, n, host, jpeg);
}

bool WriteDecodedPicture(PdfFile& out, ObjectOffsets& offsets, DecodedPicture& decoded,
                         const char* fileName, int32_t n, ExportHost& host, PictureImage& written) {
    PreparedJpeg jpeg;
    if (!PrepareJpeg(decoded, fileName, n, host, jpeg)) {
        offsets.Add(kMissingObject);
        return false;
    }
    offsets.Add(out.Position());
    WriteImageObject(out, jpeg, n);
    written = {jpeg.Width, jpeg.Height};
    return true;
}

bool WritePictureObject(PdfFile& out, ObjectOffsets& offsets, const char* fileName, int32_t n,
                        ExportHost& host, int32_t maxSide, PictureImage& written) {
    DecodedPicture decoded;
    DecodePicture(fileName, host.OwnerWindow(), maxSide, decoded);
    return WriteDecodedPicture(out, offsets, decoded, fileName, n, host, written);
}

}  // namespace pdfexport
