// WriteJpegFile through the library's own encoder (the Windows build: no
// mingw libjpeg in Debian, and WIC's encoder ignores quality under Wine).

#include <cstdio>
#include <memory>

#include "bildkit/codecs.h"
#include "bildkit/jpeg_encoder.h"
#include "bildkit/picture.h"

namespace bildkit {

bool WriteJpegFile(const TDib& dib, const char* fileName, int quality) {
    FILE* raw = std::fopen(fileName, "wb");
    if (raw == nullptr) {
        return false;
    }
    std::unique_ptr<FILE, int (*)(FILE*)> file(raw, std::fclose);
    const int32_t height = dib.Header->biHeight;
    const auto rows = [&](int32_t y, uint8_t* rgb) {
        RowToRgb(dib, dib.Bits + size_t(height - 1 - y) * size_t(dib.BytesPerRow), rgb);
    };
    const auto sink = [&](const uint8_t* data, size_t size) {
        return std::fwrite(data, 1, size, file.get()) == size;
    };
    bool ok = EncodeBaselineJpeg(dib.Header->biWidth, height, quality, rows, sink);
    ok = std::fclose(file.release()) == 0 && ok;
    if (!ok) {
        std::remove(fileName);
    }
    return ok;
}

}  // namespace bildkit
