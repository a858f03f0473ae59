#include "pdfexport/jpegprep.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>
#include <algorithm>
#include <vector>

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

// The export owns each picture from opening until it is written.
using bildkit::OwnedDib;

// The temporary JPEG (created for this export alone) is removed whatever
// happens; a failed removal is ignored.
struct TempFile {
    std::string name;
    ~TempFile() {
        if (!name.empty()) {
            std::remove(name.c_str());
        }
    }
};

struct InputFile {
    std::FILE* file = nullptr;
    ~InputFile() {
        if (file != nullptr) {
            std::fclose(file);
        }
    }
};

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

void OpenPicture(TDib& dib, const char* fileName, int32_t n, ExportHost& host) {
    OpenDib(&dib, fileName, -1, host.OwnerWindow());
    if (dib.Bits == nullptr) {
        host.PictureUnreadable(n, fileName);
        deldib(dib);
        std::memset(&dib, 0, sizeof dib);
        newdib(&dib, kPlaceholderWidth, kPlaceholderHeight, 24, nullptr, 0);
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

void CopyBytes(PdfFile& out, std::FILE* in, int64_t size, const std::string& name) {
    std::vector<char> chunk(size_t(std::min<int64_t>(size, int64_t(kCopyChunk))) + 1);
    int64_t left = size;
    while (left > 0) {
        const size_t want = size_t(std::min<int64_t>(left, int64_t(kCopyChunk)));
        errno = 0;
        if (std::fread(chunk.data(), 1, want, in) != want) {
            throw WriteError(
                "Read error on the temporary file " + name +
                (errno != 0 ? std::string(": ") + std::strerror(errno) : std::string()));
        }
        out.Write(chunk.data(), want);
        left -= int64_t(want);
    }
}

void WriteImageObject(PdfFile& out, const TDib& dib, int32_t n, std::FILE* jpeg, int64_t size,
                      const std::string& name) {
    out.WriteLineCR(std::to_string(int64_t(n) + 19) + " 0 obj");
    out.WriteLineCR("<< /Type /XObject /Subtype /Image /Width " + std::to_string(WidthOf(dib)) +
                    " /Height " + std::to_string(HeightOf(dib)) +
                    " /BitsPerComponent 8 /ColorSpace /DeviceRGB /Length " + std::to_string(size) +
                    " /Filter /DCTDecode >>");
    out.WriteLineLF("stream");
    CopyBytes(out, jpeg, size, name);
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
    TDib copy{};
    newdib(&copy, w, h, 24, nullptr, 0);
    if (copy.Memory == nullptr || copy.Bits == nullptr) {
        deldib(copy);
        return;
    }
    // 1-bit pictures take their palette's colours too (a white-first palette, red on blue...).
    if (bitCount == 1 && dib.Palette.palNumEntries < 2) {
        ConvertBlackWhite(dib, copy, w, h);
    } else {
        ConvertIndexed(dib, copy, w, h, bitCount);
    }
    deldib(dib);
    dib = copy;
}

bool WritePictureObject(PdfFile& out, ObjectOffsets& offsets, const char* fileName, int32_t n,
                        ExportHost& host, int32_t maxSide, PictureImage& written) {
    OwnedDib picture;
    OpenPicture(picture.dib, fileName, n, host);
    if (picture.dib.Bits == nullptr) {
        offsets.Add(kMissingObject);  // not even the placeholder could be made
        return false;
    }
    ConvertTo24Bit(picture.dib);
    FitWithin(picture.dib, maxSide);
    TempFile temp{lumaro::UniqueTempFileName("tempim", ".jpg")};
    InputFile jpeg;
    if (temp.name.empty() ||
        SaveDib(picture.dib, temp.name.c_str(), bildkit::kJpegFormat, 0) != 1 ||
        (jpeg.file = std::fopen(temp.name.c_str(), "rb")) == nullptr) {
        offsets.Add(kMissingObject);
        return false;
    }
    const int64_t size = FileSize(jpeg.file);
    if (size < 0) {
        throw WriteError("Read error on the temporary file " + temp.name);
    }
    offsets.Add(out.Position());
    WriteImageObject(out, picture.dib, n, jpeg.file, size, temp.name);
    written = {WidthOf(picture.dib), HeightOf(picture.dib)};
    return true;
}

}  // namespace pdfexport
