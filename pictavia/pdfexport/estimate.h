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

// What the header of a picture file says; known is false when the file
// cannot be opened or its header is not one we read.
struct PictureHeader {
    bool known = false;
    bool jpeg = false;  // a JPEG file: its size says how detailed it is
    int32_t width = 0;
    int32_t height = 0;
    int64_t fileBytes = 0;
    // An uncompressed colour BMP's size says nothing of its content: a few
    // of its rows are looked at instead, and this is what a pixel of them
    // takes in the export's JPEG (0: not looked at).
    double sampledBytesPerPixel = 0;
};

// Reads the size from the first bytes of a JPEG, PNG, GIF, BMP, TIFF, PCX or
// TGA file, checking every length; other formats are not known. Of an
// uncompressed colour BMP a few rows are read too.
PictureHeader ReadPictureHeader(const std::string& path);

// The bytes one picture adds to the PDF with pages at maxSide (0: full size).
int64_t EstimatePictureBytes(const PictureHeader& header, int32_t maxSide);

// What the export is asked to write.
struct EstimateChoice {
    int32_t maxSide = 0;   // the picture size: longer side at most; 0: full size
    bool pages = true;     // the PDF's playable pages
    bool webPage = false;  // the web page instead of the PDF
};

// The bytes of the whole file the export writes for these pictures.
int64_t EstimateExportBytes(const std::vector<PictureHeader>& pictures,
                            const EstimateChoice& choice);

struct SizeEstimate {
    int64_t full = 0;     // "Full size"
    int64_t limited = 0;  // "At most 1920 pixels"
};

inline constexpr int32_t kMailSide = 1920;

SizeEstimate EstimateExport(const std::vector<PictureHeader>& pictures);
SizeEstimate EstimateExport(const pictavia::TSlideshow& doc);

// "54 MB", "800 KB": a size in words a user reads at a glance.
std::string SizeInWords(int64_t bytes);

}  // namespace pdfexport
