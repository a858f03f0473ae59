#pragma once
// How large the PDF with pages will be, worked out from the pictures' headers
// alone (no pixel is decoded), so the choice of picture size can show it.

#include <cstdint>
#include <string>
#include <vector>

namespace pictavia {
class TSlideshow;
}

namespace pdfexport {

// What the header of a picture file says (the image library's picture
// facts); known is false when the file cannot be opened or its header is not
// one we read.
struct PictureHeader {
    bool known = false;
    bool jpeg = false;  // a JPEG file: its size and quality say how detailed it is
    int32_t width = 0;  // as shown
    int32_t height = 0;
    int64_t fileBytes = 0;
    // An uncompressed colour BMP's size says nothing of its content: a few
    // of its rows are looked at instead, and this is what a pixel of them
    // takes in the export's JPEG (0: not looked at).
    double sampledBytesPerPixel = 0;
    int32_t bitsPerPixel = 0;    // as stored; 0 when not told
    int32_t jpegQuality = 0;     // what the JPEG was saved at; 0 when not told
    double jpegChromaShare = 0;  // its chroma samples per luma sample; 0 for grey
    bool jpegAsIs = false;       // copied unchanged when photos are kept as they are
};

// The picture facts of a file, and of an uncompressed colour BMP a few rows
// too. quarterTurns: the user's turn of the picture.
PictureHeader ReadPictureHeader(const std::string& path, int32_t quarterTurns = 0);

// The bytes one picture adds to the PDF with pages at maxSide (0: full size).
int64_t EstimatePictureBytes(const PictureHeader& header, int32_t maxSide);

// What the export is asked to write.
struct EstimateChoice {
    int32_t maxSide = 0;      // the picture size: longer side at most; 0: full size
    bool pages = true;        // the PDF's playable pages
    bool webPage = false;     // the web page instead of the PDF
    bool keepPhotos = false;  // JPEGs that need no change are copied as they are
};

// The bytes of the whole file the export writes for these pictures.
int64_t EstimateExportBytes(const std::vector<PictureHeader>& pictures,
                            const EstimateChoice& choice);

struct SizeEstimate {
    int64_t full = 0;     // "Full size"
    int64_t limited = 0;  // "At most 1920 pixels"
};

inline constexpr int32_t kMailSide = 1920;

SizeEstimate EstimateExport(const std::vector<PictureHeader>& pictures, bool keepPhotos = false);
// With the show's own turns and its choice of keeping photos as they are.
SizeEstimate EstimateExport(const pictavia::TSlideshow& doc);

// "54 MB", "800 KB": a size in words a user reads at a glance.
std::string SizeInWords(int64_t bytes);

}  // namespace pdfexport
