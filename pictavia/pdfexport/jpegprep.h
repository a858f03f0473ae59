#pragma once
// Each picture becomes one JPEG image object: opened through the image
// library (a black placeholder when it cannot be read), brought to 24 bits,
// saved as a temporary JPEG file and copied unchanged into the PDF.

#include <cstdint>
#include <cstdio>
#include <functional>
#include <string>

#include "bildkit/bildkit.h"
#include "lumaro/cfile.h"

namespace pdfexport {

class CountedOutput;
class XrefTable;
struct PictureImage;
class ExportHost;

// Of every JPEG the export makes (the PDF sets it right after object 1's offset).
inline constexpr int32_t kJpegQuality = 90;
inline constexpr int32_t kPlaceholderWidth = 320;
inline constexpr int32_t kPlaceholderHeight = 200;

// Replaces a 1-, 4- or 8-bit picture by a 24-bit copy; other pictures, and a
// picture whose copy cannot be made, stay as they are.
void ConvertTo24Bit(TDib& dib);

// The same, the copy scaled down on the way to at most maxSide (when above 0),
// so that a picture too large for a full-size 24-bit copy still gets one.
void ConvertTo24Bit(TDib& dib, int32_t maxSide);

// One picture saved as a temporary JPEG file, open for reading; the file is
// closed and removed when this goes.
class PreparedJpeg {
  public:
    PreparedJpeg() = default;
    ~PreparedJpeg();
    PreparedJpeg(const PreparedJpeg&) = delete;
    PreparedJpeg& operator=(const PreparedJpeg&) = delete;

    // The file's bytes, in order, in pieces; a failed read throws ExportFailure.
    void CopyTo(const std::function<void(const char*, size_t)>& sink);

    int32_t Width = 0;
    int32_t Height = 0;
    int64_t Size = 0;
    std::string Name;
    lumaro::FilePtr File;
    bool Temporary = false;  // Name is this export's own file, removed when this goes
    bool Grey = false;       // one component: a kept greyscale photo
};

// A picture opened, brought to 24 bits and scaled down to maxSide (when above
// 0: decoded no larger than needed and scaled down before the user's turn);
// the black placeholder when it cannot be read. Touches nothing but the
// picture, so the export decodes the next picture on another thread while the
// current one is saved; the host hears of an unreadable one in PrepareJpeg.
struct DecodedPicture {
    bildkit::DibOwner picture;
    bool unreadable = false;
};
// quarterTurns: the user's turn of the picture, clockwise.
void DecodePicture(const char* fileName, int32_t quarterTurns, void* ownerWindow, int32_t maxSide,
                   DecodedPicture& decoded);

// Saves a decoded picture n (1-based) as a temporary JPEG; an unreadable one is
// told to host first. False when no JPEG could be made.
bool PrepareJpeg(DecodedPicture& decoded, const char* fileName, int32_t n, ExportHost& host,
                 PreparedJpeg& jpeg);

// DecodePicture and PrepareJpeg in one.
bool PrepareJpeg(const char* fileName, int32_t quarterTurns, int32_t n, ExportHost& host,
                 int32_t maxSide, PreparedJpeg& jpeg);

// A picture made ready off the exporting thread: decoded, scaled down and
// saved as its temporary JPEG, so that pictures are made side by side while
// the exporting thread only tells the host and copies the bytes in order.
struct ReadyPicture {
    PreparedJpeg jpeg;
    bool unreadable = false;
    bool saved = false;  // false when no JPEG could be made
};
// Touches nothing but the picture and its temporary file; the decoded picture
// is freed before it returns.
void MakeReadyPicture(const char* fileName, int32_t quarterTurns, void* ownerWindow,
                      int32_t maxSide, ReadyPicture& ready);

// Writes a ready picture n (1-based) as object n + 19 and records its offset.
// When the image library could not save the JPEG or the temporary file could
// not be opened, nothing is written and the number is recorded as missing;
// returns false then. A picture that cannot be read is told to host first.
// written receives the size of the image object (left as it is when none).
bool WriteReadyPicture(CountedOutput& out, XrefTable& table, ReadyPicture& ready,
                       const char* fileName, int32_t n, ExportHost& host, PictureImage& written);

// ---- Photos kept as they are ----

// The picture's own file opened to be copied into the export, when it keeps
// as it is: a JPEG the image library finds needs no turn (by hand or by its
// camera), no colour conversion and no scaling to maxSide (0: full size);
// false (nothing opened) when it has to be re-encoded.
bool PrepareKeptPhoto(const char* fileName, int32_t quarterTurns, int32_t maxSide,
                      PreparedJpeg& jpeg);

// PrepareKeptPhoto when photos are kept, else (or when it will not keep) PrepareJpeg.
bool PrepareJpegOrKept(const char* fileName, int32_t quarterTurns, int32_t n, ExportHost& host,
                       int32_t maxSide, bool keepPhotos, PreparedJpeg& jpeg);

}  // namespace pdfexport
