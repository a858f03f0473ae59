#pragma once
// The fixed objects 1 to 19, the cross-reference table and the trailer.

#include <cstdint>
#include <string>

namespace pictavia {
class TSlideshow;
}

namespace pdfexport {

class CountedOutput;
class XrefTable;

// The viewer vendor's home page named on the visible page.
inline constexpr const char* kVendorAddress = "https://www.adobe.com";

void WriteHeader(CountedOutput& out);
// Objects 1 to 19; the SVG stream of object 16 included. Sets the JPEG quality
// of the image library right after object 1's offset is recorded.
void WriteFixedObjects(CountedOutput& out, const pictavia::TSlideshow& doc, XrefTable& table);
// The presentation's table over objects 0 to size - 1 and its trailer.
void WritePresentationTable(CountedOutput& out, XrefTable& table, int32_t size);

}  // namespace pdfexport
