#pragma once
// The fixed objects 1 to 19, the cross-reference table and the trailer.

#include <cstdint>
#include <string>

#include "lumaro/dynaarray.h"

namespace pictavia {
class TSlideshow;
}

namespace pdfexport {

class PdfFile;

// The viewer vendor's home page named on the visible page.
inline constexpr const char* kVendorAddress = "https://www.adobe.com";

// ObjectOffsets: one record per object number from 1 on, in writing order.
// A picture without an image object keeps its number with kMissingObject,
// which the cross-reference table lists as a free entry.
inline constexpr int64_t kMissingObject = -1;

class ObjectOffsets {
  public:
    ObjectOffsets() : offsets_(sizeof(int64_t), &current_) {}
    // Records the offset of the next object number.
    void Add(int64_t offset);
    int32_t Count() const { return int32_t(offsets_.Count); }
    int64_t At(int32_t index);

  private:
    void* current_ = nullptr;
    lumaro::TDynaArray offsets_;
};

void WriteHeader(PdfFile& out);
// Objects 1 to 19; the SVG stream of object 16 included. Sets the JPEG quality
// of the image library right after object 1's offset is recorded.
void WriteFixedObjects(PdfFile& out, pictavia::TSlideshow& doc, ObjectOffsets& offsets);
void WriteXrefAndTrailer(PdfFile& out, ObjectOffsets& offsets);

}  // namespace pdfexport
