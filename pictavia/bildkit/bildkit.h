#pragma once
// The image library's picture record and its nine operations.
// Free of Windows headers: BitmapInfoHeader and LogPalette have the layout of
// the Windows BITMAPINFOHEADER and LOGPALETTE, so a Win32 caller can hand them
// straight to GDI.

#include <cstdint>
#include <functional>
#include <string>

#if defined(_WIN32)
#if defined(BILDKIT_BUILDING)
#define BILDKIT_API __declspec(dllexport)
#else
#define BILDKIT_API __declspec(dllimport)
#endif
#else
#define BILDKIT_API __attribute__((visibility("default")))
#endif

extern "C" {

#pragma pack(push, 1)
struct BitmapInfoHeader {
    uint32_t biSize;
    int32_t biWidth;
    int32_t biHeight;  // positive: rows bottom-up
    uint16_t biPlanes;
    uint16_t biBitCount;
    uint32_t biCompression;
    uint32_t biSizeImage;
    int32_t biXPelsPerMeter;
    int32_t biYPelsPerMeter;
    uint32_t biClrUsed;
    uint32_t biClrImportant;
};

// Colour-table entry behind the header, as the Windows RGBQUAD.
struct RgbQuad {
    uint8_t rgbBlue;
    uint8_t rgbGreen;
    uint8_t rgbRed;
    uint8_t rgbReserved;
};

// As the Windows PALETTEENTRY.
struct PaletteEntry {
    uint8_t peRed;
    uint8_t peGreen;
    uint8_t peBlue;
    uint8_t peFlags;
};

// As the Windows LOGPALETTE with room for 256 entries.
struct LogPalette {
    uint16_t palVersion;
    uint16_t palNumEntries;
    PaletteEntry palPalEntry[256];
};
#pragma pack(pop)

static_assert(sizeof(BitmapInfoHeader) == 40);
static_assert(sizeof(LogPalette) == 1028);

// The picture record. Fields in their documented order; pointer fields are
// pointer-sized. Fields named Reserved belong to the library.
struct TDib {
    BitmapInfoHeader* Header;  // colour table (RgbQuad) follows the header
    void* Memory;              // non-null when the record holds a picture
    void* Reserved1;
    uint8_t* Bits;        // pixel rows, bottom-up, B G R at 24 bits; null = no picture
    int32_t BytesPerRow;  // row stride, a multiple of 4
    uint8_t UsePalette;   // 1 when Palette is to be selected for drawing
    uint8_t Reserved2;
    LogPalette Palette;  // entry i is the colour of index i for 4- and 8-bit pictures
    uint8_t Reserved3[2];
    void* PaletteHandle;  // HPALETTE of Palette (Windows only; null elsewhere)
    uint8_t Reserved4[28];
};

// Reads a picture file, recognised by its content (BMP/DIB/RLE, PCX, IFF/LBM,
// TGA, JPEG, PNG, GIF, TIFF). Failure (unreadable, damaged or too large: see
// kMaxPixelBytes) leaves the whole record 0.
// The result is bottom-up: palette pictures keep their colour table at 1, 4 or
// 8 bits (2-bit ones widened to 4), grey pictures get a grey table, all else is
// 24-bit B G R. Alpha is laid over white; 16-bit samples are reduced to 8.
// JPEG (EXIF) and TIFF pictures are turned upright as their orientation says;
// a damaged EXIF block is ignored.
// mode: 0 from the viewer, -1 for thumbnails and export. owner: a window handle
// or null. Both are accepted and change nothing: reading never asks the user.
BILDKIT_API void OpenDib(TDib* dib, const char* fileName, int32_t mode, void* owner);

// As OpenDib, for a thumbnail of at most cellWidth x cellHeight: a JPEG is
// decoded with its DCT scaling at 1/8, 1/4 or 1/2 of its size, the smallest
// that, turned upright, still reaches the cell's width or height (so fitting it
// into the cell never enlarges it); at full size when no scaling does. Other
// formats come at full size. Safe to call from any thread.
BILDKIT_API void OpenDibScaled(TDib* dib, const char* fileName, int32_t cellWidth,
                               int32_t cellHeight);

// A new picture whose pixel bytes are all 0. colorSource is another picture's
// header whose first colorCount table entries are copied, or null with count 0.
// Failure leaves the record empty (Memory and Bits null).
BILDKIT_API void newdib(TDib* dib, int32_t width, int32_t height, int32_t bitCount,
                        const BitmapInfoHeader* colorSource, int32_t colorCount);

// Frees what the other operations made; an all-zero record is left alone.
BILDKIT_API void deldib(TDib dib);

// x is the column, y the row as stored (0 = bottom row). Indexed pictures:
// the colour index; 24-bit pictures: a colour 0x00BBGGRR.
BILDKIT_API uint32_t getpixel(TDib dib, int32_t x, int32_t y);
BILDKIT_API void setpixel(TDib dib, int32_t x, int32_t y, uint32_t value);

// Halftoned copies of a 24-bit picture for displays of at most 8 bits per pixel.
BILDKIT_API void DIBHalftoneDIB(TDib* result, TDib source);
BILDKIT_API void DIBHalftoneDIBXY(TDib* result, TDib source, int32_t width, int32_t height);

// Quality (1..100, values outside are held at the nearer end; 75 until set) of
// later JPEG saves, scaled from the standard tables as the IJG library does.
BILDKIT_API void SetJPEGQual(int32_t quality);

// format 7: baseline JFIF, three 8-bit components (4:2:0). Pictures of 1, 4 and
// 8 bits go through their colour table, 16-bit ones are read as 5-5-5 and
// 32-bit ones as B G R and an unused byte. Returns 1 on success, 0 for other
// formats or a failed write (no partial file is left). reserved: pass 0.
BILDKIT_API int32_t SaveDib(TDib dib, const char* fileName, int32_t format, int32_t reserved);

// What a file is by its first bytes (at most 32 are read), without decoding it:
// one of the bildkit::kKind values. Lets a caller say why OpenDib failed.
BILDKIT_API int32_t SniffDibFile(const char* fileName);

}  // extern "C"

namespace bildkit {
// Pictures whose pixel memory would exceed this are refused before allocating.
inline constexpr uint64_t kMaxPixelBytes = uint64_t{1} << 30;  // 1 GiB
inline constexpr int32_t kMaxDimension = 65535;
inline constexpr int32_t kJpegFormat = 7;

// Owns one picture record and gives it to deldib when it goes. Move-only: two
// owners of one record would free it twice.
class DibOwner {
  public:
    DibOwner() = default;
    explicit DibOwner(const TDib& dib) : Dib_(dib) {}
    ~DibOwner() { deldib(Dib_); }
    DibOwner(DibOwner&& other) noexcept : Dib_(other.Release()) {}
    DibOwner& operator=(DibOwner&& other) noexcept {
        if (this != &other) {
            Reset(other.Release());
        }
        return *this;
    }
    DibOwner(const DibOwner&) = delete;
    DibOwner& operator=(const DibOwner&) = delete;

    const TDib& Get() const { return Dib_; }
    TDib& Get() { return Dib_; }
    bool HasPicture() const { return Dib_.Bits != nullptr; }
    // For the operations that fill a record: the old picture goes first.
    TDib* Out() {
        Reset();
        return &Dib_;
    }
    // Hands the record over; the owner is empty afterwards.
    TDib Release() {
        const TDib dib = Dib_;
        Dib_ = TDib{};
        return dib;
    }
    void Reset(const TDib& dib = TDib{}) {
        deldib(Dib_);
        Dib_ = dib;
    }

  private:
    TDib Dib_{};
};

// Results of SniffDibFile. 1 to 9 are the formats OpenDib reads, named by
// kKindNames; a file with no signature may still be a TGA (OpenDib tries it).
inline constexpr int32_t kKindCannotOpen = -1;
inline constexpr int32_t kKindNoSignature = 0;
inline constexpr int32_t kKindJpeg = 5;
inline constexpr int32_t kKindTga = 9;
inline constexpr int32_t kKindEmpty = 100;
inline constexpr int32_t kKindForeign = 101;  // a picture format OpenDib does not read (WebP, ...)
inline constexpr const char* kKindNames[] = {"",     "BMP", "DIB", "PCX",  "IFF",
                                             "JPEG", "PNG", "GIF", "TIFF", "TGA"};

// The format's name for a kKind value; empty for the others.
inline const char* KindName(int32_t kind) {
    return kind >= 1 && kind <= kKindTga ? kKindNames[kind] : "";
}

// Why a picture file was not read.
enum class PictureProblem {
    None,
    CannotOpen,     // the file cannot be opened or read at all
    Empty,          // it holds no bytes
    NotAPicture,    // no format the library knows, picture or not
    ForeignFormat,  // a picture format the library does not read (WebP, ...)
    Damaged,        // a format it reads, but damaged, cut short or too large
};

// As OpenDib, and why it failed. kind: the kKind value of the file's content
// (the format read on success; kKindTga for a file without a signature).
BILDKIT_API PictureProblem OpenPicture(TDib* dib, const char* fileName, int32_t& kind);

// A turn by hand in quarter turns clockwise, any whole number, as 0..3.
inline int32_t NormalQuarterTurns(int32_t quarterTurns) {
    return (quarterTurns % 4 + 4) % 4;
}

// A picture as every view of a show draws it: read as OpenPicture does (upright
// as its camera recorded), then turned clockwise by quarterTurns, the user's
// own turn (any whole number; the file is never changed). A cell other than
// 0 x 0 asks for a thumbnail of it, as OpenDibScaled. A picture that cannot be
// turned for want of memory fails as Damaged (too large).
BILDKIT_API PictureProblem OpenTurnedPicture(TDib* dib, const char* fileName, int32_t quarterTurns,
                                             int32_t cellWidth, int32_t cellHeight, int32_t& kind);

// What a picture file's header tells, read without decoding a pixel and with
// at most kMaxFactsBytes read from the file, whatever its lengths claim.
struct PictureFacts {
    PictureProblem Problem = PictureProblem::CannotOpen;  // None: the header is sound
    int32_t Kind = kKindCannotOpen;  // the kKind value of the content, as OpenPicture gives it
    // As the picture is shown: upright as its camera recorded, then turned by
    // hand; 0 x 0 unless Problem is None.
    int32_t Width = 0;
    int32_t Height = 0;
    int32_t StoredWidth = 0;  // as the rows are stored
    int32_t StoredHeight = 0;
    int32_t BitsPerPixel = 0;  // of the stored samples, all channels; 0 when not told
    int64_t FileBytes = 0;
    // A JPEG's quality (1..100) as the IJG scaling of its luminance table;
    // 0 for other formats or a table that is not there.
    int32_t JpegQuality = 0;
    // A JPEG a PDF reader and a browser show as it is, unchanged: baseline or
    // progressive Huffman coding, 8-bit grey or YCbCr, stored upright, and its
    // headers whole up to the first scan.
    bool JpegAsIs = false;
    int32_t Components = 0;  // a JPEG's colour components (1 grey, 3 colour)
    // A colour JPEG's chroma samples per luma sample: 0.25 (4:2:0), 0.5
    // (4:2:2), 1 (4:4:4); 0 for grey and other formats.
    double JpegChromaShare = 0;
    // An uncompressed 24- or 32-bit BMP: where its rows start (bottom row
    // first); 0 for every other picture.
    int64_t RawRowsOffset = 0;
    int64_t BytesRead = 0;  // what finding this out read from the file
};

inline constexpr int64_t kMaxFactsBytes = int64_t{256} << 10;

// The facts of a picture file; quarterTurns is the user's turn (clockwise).
BILDKIT_API PictureFacts ReadPictureFacts(const char* fileName, int32_t quarterTurns);

// Makes a picture smaller while it still lies as read (upright as its camera
// recorded, before the user's turn), given it, maybe already made smaller by
// its decoder, and its upright size at full size. It may replace the record's
// picture by a smaller one (freeing the old) or leave it as it is.
using PictureReducer = std::function<void(TDib& dib, int32_t fullWidth, int32_t fullHeight)>;

// OpenTurnedPicture for a view that needs the picture no larger than a box of
// boxWidth x boxHeight as shown (0 x 0: at full size): the decoder reads it as
// small as still covers the box (a JPEG DCT-scaled, as for a thumbnail cell),
// reduce (when set) then brings it to the size the view draws, and only then
// is it turned, so a turn never works on the full-size picture.
BILDKIT_API PictureProblem OpenReducedPicture(TDib* dib, const char* fileName, int32_t quarterTurns,
                                              int32_t boxWidth, int32_t boxHeight,
                                              const PictureReducer& reduce, int32_t& kind);

// The problem as the end of a sentence that begins with the file's name
// ("is empty"); a damaged file names its format. Empty for None.
inline std::string ProblemText(PictureProblem problem, int32_t kind) {
    switch (problem) {
        case PictureProblem::None:
            return {};
        case PictureProblem::CannotOpen:
            return "cannot be opened";
        case PictureProblem::Empty:
            return "is empty";
        case PictureProblem::NotAPicture:
            return "is not a picture";
        case PictureProblem::ForeignFormat:
            return "is in a picture format that cannot be read";
        case PictureProblem::Damaged:
            break;
    }
    return std::string("is damaged or cut short (") + KindName(kind) + ")";
}
}  // namespace bildkit
