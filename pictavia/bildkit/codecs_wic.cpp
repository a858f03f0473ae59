// JPEG, PNG, GIF and TIFF through the Windows Imaging Component. Results
// follow the same rules as the native codecs (see codecs.h).

#include <windows.h>
#include <wincodec.h>

#include <cstring>
#include <string>
#include <vector>

#include "bildkit/codecs.h"
#include "bildkit/picture.h"

namespace bildkit {
namespace {

// Decodes the first frame of an image file through WIC into a picture record. DecodeWithCodec
// starts COM, opens the file and hands the decoder to DecodeFrame, which picks a path by pixel
// format: palette and grey frames of up to 8 bits keep their indices, 16-bit grey shrinks to 8
// bits, and the rest becomes 24-bit colour over white. The paths share CopyRows, which fetches
// bands and passes rows on top first. The pixels gather in a PictureOwner and reach the caller's
// record at the very end. Interface pointers must be released before COM is shut down, so the
// order of declarations matters.
template <class T>
class ComPtr {
  public:
    ComPtr() = default;
    ~ComPtr() { Reset(); }
    ComPtr(const ComPtr&) = delete;
    ComPtr& operator=(const ComPtr&) = delete;
    T* operator->() const { return p_; }
    T* Get() const { return p_; }
    // Releases what is held before exposing the slot, so a reused pointer does not leak its old
    // reference.
    T** Out() {
        Reset();
        return &p_;
    }
    void Reset() {
        if (p_ != nullptr) {
            p_->Release();
            p_ = nullptr;
        }
    }

  private:
    T* p_ = nullptr;
};

// COM for the calling thread, as long as the decoding runs.
class ComScope {
  public:
    ComScope() : hr_(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED)) {}
    ~ComScope() {
        // S_FALSE, for a thread already initialised in this mode, counts as success and needs its
        // own CoUninitialize. A failed call took no reference and must not give one back.
        if (SUCCEEDED(hr_)) {
            CoUninitialize();
        }
    }
    ComScope(const ComScope&) = delete;
    ComScope& operator=(const ComScope&) = delete;
    // RPC_E_CHANGED_MODE means the thread already runs COM in the other threading mode, which
    // still serves here.
    bool Usable() const { return SUCCEEDED(hr_) || hr_ == RPC_E_CHANGED_MODE; }

  private:
    HRESULT hr_;
};

std::wstring WidePath(const char* fileName) {
    // Length -1 makes the count include the terminator: "a.png" gives 6, and the resize below
    // trims it to 5. A failed conversion and an empty name both end as an empty string, which
    // DecodeWithCodec refuses.
    const int n = MultiByteToWideChar(CP_ACP, 0, fileName, -1, nullptr, 0);
    if (n <= 0) {
        return {};
    }
    std::wstring wide(size_t(n), L'\0');
    MultiByteToWideChar(CP_ACP, 0, fileName, -1, wide.data(), n);
    wide.resize(size_t(n - 1));
    return wide;
}

struct IndexedShape {
    int sourceBits = 0;  // bits per index in WIC's rows
    bool grey = false;
};

// An unlisted format returns sourceBits 0, which sends DecodeFrame on to its other paths.
IndexedShape ShapeOf(const WICPixelFormatGUID& f) {
    if (f == GUID_WICPixelFormat1bppIndexed)
        return {1, false};
    if (f == GUID_WICPixelFormat2bppIndexed)
        return {2, false};
    if (f == GUID_WICPixelFormat4bppIndexed)
        return {4, false};
    if (f == GUID_WICPixelFormat8bppIndexed)
        return {8, false};
    if (f == GUID_WICPixelFormatBlackWhite)
        return {1, true};
    if (f == GUID_WICPixelFormat2bppGray)
        return {2, true};
    if (f == GUID_WICPixelFormat4bppGray)
        return {4, true};
    if (f == GUID_WICPixelFormat8bppGray)
        return {8, true};
    return {};
}

// Appends the frame's colours to the palette, so the caller passes an empty one. A frame with no
// colours counts as a failure.
bool FramePalette(IWICImagingFactory* factory, IWICBitmapFrameDecode* frame, Palette& palette) {
    ComPtr<IWICPalette> wic;
    WICColor colours[256];
    UINT count = 0;
    if (FAILED(factory->CreatePalette(wic.Out())) || FAILED(frame->CopyPalette(wic.Get())) ||
        FAILED(wic->GetColors(256, colours, &count))) {
        return false;
    }
    uint8_t alphas[256];
    for (UINT i = 0; i < count; ++i) {
        // WICColor is 0xAARRGGBB. The alpha goes to a separate array, because it is applied to the
        // finished palette in one step below.
        palette.Add(uint8_t(colours[i] >> 16), uint8_t(colours[i] >> 8), uint8_t(colours[i]));
        alphas[i] = uint8_t(colours[i] >> 24);
    }
    PaletteOverWhite(palette, alphas, int(count));
    return count > 0;
}

// Copies the source in bands, handing each row (top first) to `take`.
template <class Take>
bool CopyRows(IWICBitmapSource* source, UINT width, UINT height, UINT bitsPerPixel, Take take) {
    // Rows are padded to whole 32-bit words: 5 pixels of 8 bits give (40 + 31) / 32 * 4 = 8 bytes.
    const UINT stride = (width * bitsPerPixel + 31) / 32 * 4;
    constexpr UINT kBand = 64;
    std::vector<uint8_t> band(size_t(stride) * kBand);
    for (UINT top = 0; top < height; top += kBand) {
        // The last band may be shorter: a height of 150 is read as 64, 64 and 22 rows.
        const UINT rows = height - top < kBand ? height - top : kBand;
        const WICRect rect{0, INT(top), INT(width), INT(rows)};
        if (FAILED(source->CopyPixels(&rect, stride, stride * rows, band.data()))) {
            return false;
        }
        for (UINT r = 0; r < rows; ++r) {
            take(int32_t(top + r), band.data() + size_t(r) * stride);
        }
    }
    return true;
}

// Pixels are packed from the high bit down. For x = 5 at 2 bits, the bit offset is 10, so byte 1
// is shifted right by 8 - 2 - 2 = 4 and masked with 3.
uint32_t IndexAt(const uint8_t* row, UINT x, int bits) {
    const size_t bit = size_t(x) * size_t(bits);
    return (row[bit / 8] >> (8 - bits - int(bit % 8))) & ((1u << bits) - 1);
}

bool DecodeIndexed(IWICImagingFactory* factory, IWICBitmapFrameDecode* frame, IndexedShape shape,
                   bool gif, UINT width, UINT height, PictureOwner& pic) {
    Palette palette = shape.grey ? GreyPalette(1 << shape.sourceBits) : Palette{};
    if (!shape.grey && !FramePalette(factory, frame, palette)) {
        return false;
    }
    // Target depth can differ from the depth of WIC's rows: a GIF's follows its number of colours,
    // and 2-bit rows widen to 4 because newdib takes no 2-bit pictures. IndexAt therefore reads
    // with sourceBits while PutIndex writes with bits.
    const int bits = gif                     ? BitsForColours(palette.count)
                     : shape.sourceBits == 2 ? 4
                                             : shape.sourceBits;
    if (!pic.Make(width, height, bits, &palette)) {
        return false;
    }
    return CopyRows(frame, width, height, UINT(shape.sourceBits),
                    [&](int32_t y, const uint8_t* src) {
                        uint8_t* dst = pic.RowFromTop(y);
                        for (UINT x = 0; x < width; ++x) {
                            PutIndex(dst, int32_t(x), bits, IndexAt(src, x, shape.sourceBits));
                        }
                    });
}

bool DecodeConverted(IWICImagingFactory* factory, IWICBitmapSource* frame, UINT width, UINT height,
                     PictureOwner& pic) {
    ComPtr<IWICFormatConverter> converter;
    if (FAILED(factory->CreateFormatConverter(converter.Out())) ||
        FAILED(converter->Initialize(frame, GUID_WICPixelFormat32bppBGRA, WICBitmapDitherTypeNone,
                                     nullptr, 0.0, WICBitmapPaletteTypeCustom)) ||
        !pic.Make(width, height, 24)) {
        return false;
    }
    return CopyRows(converter.Get(), width, height, 32, [&](int32_t y, const uint8_t* src) {
        uint8_t* dst = pic.RowFromTop(y);
        for (UINT x = 0; x < width; ++x) {
            const uint8_t* p = src + size_t(x) * 4;
            PutRgb(dst, int32_t(x), OverWhite(p[2], p[3]), OverWhite(p[1], p[3]),
                   OverWhite(p[0], p[3]));
        }
    });
}

bool DecodeFrame(IWICImagingFactory* factory, IWICBitmapDecoder* decoder, PictureOwner& pic) {
    ComPtr<IWICBitmapFrameDecode> frame;
    UINT width = 0, height = 0;
    WICPixelFormatGUID format{};
    GUID container{};
    // The order counts: the later calls need the frame that GetFrame delivers. Further frames or
    // pages of the file are ignored.
    if (FAILED(decoder->GetFrame(0, frame.Out())) || FAILED(frame->GetSize(&width, &height)) ||
        FAILED(frame->GetPixelFormat(&format)) || FAILED(decoder->GetContainerFormat(&container))) {
        return false;
    }
    // Checked while still unsigned, before the sizes are cast to signed types for WICRect and the
    // row numbers.
    if (width == 0 || height == 0 || width > UINT(kMaxDimension) || height > UINT(kMaxDimension)) {
        return false;
    }
    const IndexedShape shape = ShapeOf(format);
    if (shape.sourceBits != 0) {
        return DecodeIndexed(factory, frame.Get(), shape, container == GUID_ContainerFormatGif,
                             width, height, pic);
    }
    if (format == GUID_WICPixelFormat16bppGray) {
        // Reduced here: Wine's converter has no 16-bit to 8-bit grey path.
        const Palette greys = GreyPalette(256);
        if (!pic.Make(width, height, 8, &greys)) {
            return false;
        }
        return CopyRows(frame.Get(), width, height, 16, [&](int32_t y, const uint8_t* src) {
            uint8_t* dst = pic.RowFromTop(y);
            for (UINT x = 0; x < width; ++x) {
                const uint32_t v = uint32_t(src[2 * x]) | uint32_t(src[2 * x + 1]) << 8;
                // Scales to 0..255 with rounding: 65535 gives 255, 128 gives 0 and 129 gives 1.
                // The largest product, 65535 * 255 + 32767, fits in 32 bits.
                dst[x] = uint8_t((v * 255 + 32767) / 65535);
            }
        });
    }
    return DecodeConverted(factory, frame.Get(), width, height, pic);
}

}  // namespace

// The file kind is not used, since WIC picks the decoder itself. On failure the record stays
// zeroed.
bool DecodeWithCodec(FileKind, const char* fileName, TDib& out) {
    std::memset(&out, 0, sizeof out);
    // Declared ahead of the factory and decoder so that it is destroyed after them; releasing an
    // interface after CoUninitialize would be an error.
    ComScope com;
    const std::wstring path = WidePath(fileName);
    if (!com.Usable() || path.empty()) {
        return false;
    }
    ComPtr<IWICImagingFactory> factory;
    ComPtr<IWICBitmapDecoder> decoder;
    if (FAILED(CoCreateInstance(CLSID_WICImagingFactory, nullptr, CLSCTX_INPROC_SERVER,
                                IID_IWICImagingFactory, reinterpret_cast<void**>(factory.Out()))) ||
        FAILED(factory->CreateDecoderFromFilename(path.c_str(), nullptr, GENERIC_READ,
                                                  WICDecodeMetadataCacheOnDemand, decoder.Out()))) {
        return false;
    }
    PictureOwner pic;
    if (!DecodeFrame(factory.Get(), decoder.Get(), pic)) {
        return false;
    }
    pic.ReleaseTo(out);
    return true;
}

}  // namespace bildkit
