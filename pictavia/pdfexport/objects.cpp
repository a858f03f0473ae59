/*
 * Writes the PDF's skeleton: the header, objects 1 to 19 and, at the end, the cross-reference
 * table with its trailer. Each object first records its offset in the shared table and then writes
 * its text, so output and table must advance together. A stream's length is known only once its
 * data is out, so the stream refers ahead to objects 17, 18 and 19, which WriteFixedObjects writes
 * last. Picture n is object n + 19, so the pictures start at 20, and the resource names here refer
 * to them by that rule.
 */
#include "pdfexport/objects.h"

#include <algorithm>
#include <initializer_list>
#include <string_view>
#include <utility>
#include <vector>

#include "bildkit/bildkit.h"
#include "document/slideshow.h"
#include "pdfexport/jpegprep.h"
#include "pdfexport/output.h"
#include "pdfexport/svg.h"
#include "pdfexport/textformat.h"
#include "pdfexport/xref.h"

namespace pdfexport {

namespace {

// Records where object number begins: at the next byte.
void Begin(CountedOutput& out, XrefTable& table, int32_t number) {
    // Has to run before the "N 0 obj" line is written; afterwards the recorded offset would point
    // past the object's start.
    table.Add(number, out.Position());
}

void Lines(CountedOutput& out, std::initializer_list<std::string_view> lines) {
    for (std::string_view line : lines) {
        out.WriteLineCR(line);
    }
}

// "stream" LF, the data written by body, then the length measured from the counter.
template <class Body>
int64_t Stream(CountedOutput& out, Body body) {
    out.WriteLineLF("stream");
    // Taken after the "stream" line, so the result counts just what body writes, its last line end
    // included. The caller writes "endstream" afterwards, outside the count.
    const int64_t start = out.Position();
    body();
    return out.Position() - start;
}

void WriteCatalogToFont(CountedOutput& out, XrefTable& table, int64_t& contentLength) {
    Begin(out, table, 1);
    // Writes nothing to out, so the offset just recorded for object 1 still holds.
    SetJPEGQual(kJpegQuality);
    Lines(out, {"1 0 obj", "<<", "   /Type /Catalog", "   /Outlines 2 0 R", "   /Pages 3 0 R",
                "   /Names 8 0 R", ">>", "endobj"});
    Begin(out, table, 2);
    Lines(out, {"2 0 obj", "<< /Type /Outlines", "   /Count 0", ">>", "endobj"});
    Begin(out, table, 3);
    Lines(out, {"3 0 obj", "<< /Type /Pages", "   /Kids [4 0 R]", "   /Count 1", ">>", "endobj"});
    Begin(out, table, 4);
    Lines(out, {"4 0 obj", "<< /Type /Page", "   /Parent 3 0 R", "   /MediaBox [0 0 612 792]",
                "   /Contents 5 0 R", "   /Resources << /ProcSet 6 0 R",
                "                 /Font << /F1 7 0 R >>", "              >>", ">>", "endobj"});
    Begin(out, table, 5);
    Lines(out, {"5 0 obj", "<< /Length 17 0 R >>"});
    // The text of the single ordinary page, which a reader that does not play the embedded
    // slideshow displays instead.
    contentLength = Stream(out, [&] {
        Lines(out, {"    BT", "        /F1 12 Tf", "        36 720 Td",
                    "        (This SlideShow needs Adobe Acrobat Reader 5.x or above.) Tj",
                    "        0 -20 Td",
                    "        (Download the free Adobe SVG Viewer 3.0 and/or Adobe Reader 5.x or "
                    "6.0 under) Tj",
                    "        0 -20 Td",
                    std::string("        (") + kVendorAddress + " to view the slideshow!) Tj"});
        out.WriteLineLF("    ET");
    });
    Lines(out, {"endstream", "endobj"});
    Begin(out, table, 6);
    Lines(out, {"6 0 obj", "    [/PDF /Text]", "endobj"});
    Begin(out, table, 7);
    Lines(out, {"7 0 obj", "<<  /Type /Font", "    /Subtype /Type1", "    /Name /F1",
                "    /BaseFont /Helvetica", "    /Encoding /MacRomanEncoding", ">>", "endobj"});
}

int64_t WriteNamesAndScript(CountedOutput& out, XrefTable& table, bool fullScreen) {
    Begin(out, table, 8);
    Lines(out, {"8 0 obj", "<<", "    /AlternatePresentations 11 0 R", "    /JavaScript 9 0 R",
                ">>", "endobj"});
    Begin(out, table, 9);
    Lines(out, {"9 0 obj", "<<", "    /Names [ (OnLoadJavaScript)<< /S /JavaScript /JS 10 0 R >> ]",
                ">>", "endobj"});
    Begin(out, table, 10);
    Lines(out, {"10 0 obj", "<<  /Length 18 0 R >>"});
    const int64_t scriptLength = Stream(out, [&] {
        // The script looks the slideshow up by the name listed in object 11. If the two differed,
        // the lookup would give null and the script would do nothing.
        Lines(out,
              {"if (alternatePresentations['MySVGFile.svg'] != null ) {",
               fullScreen ? "    app.fs.isFullScreen = true;" : "    app.fs.isFullScreen = false;",
               "    alternatePresentations['MySVGFile.svg'].start(null);"});
        out.WriteLineLF("}");
    });
    Lines(out, {"endstream", "endobj"});
    return scriptLength;
}

// Name-tree keys must be in byte order ("image1.jpg", "image10.jpg", "image2.jpg"):
// readers look them up by binary search.
std::string ResourceNamesLine(const pictavia::TSlideshow& doc) {
    std::vector<std::pair<std::string, int64_t>> entries;
    for (int64_t n = 1; n <= int64_t(doc.Pictures().size()); ++n) {
        // The same n + 19 under which WriteReadyPicture records the image. With ten pictures the
        // sorted entries are image1.jpg as 20, image10.jpg as 29 and image2.jpg as 21.
        entries.emplace_back("image" + std::to_string(n) + ".jpg", n + 19);
    }
    std::sort(entries.begin(), entries.end());
    // Can stand ahead of the sorted entries because "M" comes before "i" in byte order. Without
    // pictures it is the sole entry.
    std::string line = "    /Names [ (MySVGFile.svg) 14 0 R ";
    for (const auto& [key, object] : entries) {
        line += "(" + key + ") " + std::to_string(object) + " 0 R ";
    }
    return line + "]";
}

// The chain from name to data: 11 names the slideshow 12, whose resources 13 lead through 14 and
// 15 to the SVG stream 16. The /StartResource name must be a key in 13.
void WriteSlideShow(CountedOutput& out, XrefTable& table, const pictavia::TSlideshow& doc) {
    Begin(out, table, 11);
    Lines(out, {"11 0 obj", "<<", "    /Names [ (MySVGFile.svg)12 0 R ]", ">>", "endobj"});
    Begin(out, table, 12);
    Lines(out, {"12 0 obj", "<<", "    /Type /SlideShow", "    /Subtype /Embedded",
                "    /Resources 13 0 R", "    /StartResource (MySVGFile.svg)", ">>", "endobj"});
    Begin(out, table, 13);
    Lines(out, {"13 0 obj", "<<", ResourceNamesLine(doc), ">>", "endobj"});
    Begin(out, table, 14);
    Lines(out, {"14 0 obj", "<<", "    /Type /FileSpec", "    /F (MySVGFile.svg)", "    /EF 15 0 R",
                ">>", "endobj"});
    Begin(out, table, 15);
    Lines(out, {"15 0 obj", "<<", "    /F 16 0 R", ">>", "endobj"});
}

int64_t WriteSvgFile(CountedOutput& out, XrefTable& table, const pictavia::TSlideshow& doc) {
    Begin(out, table, 16);
    // "#2F" is the escaped slash of a PDF name, so the subtype reads image/svg+xml.
    Lines(out, {"16 0 obj", "<<", "    /Length 19 0 R", "    /Type /EmbeddedFile",
                "    /Subtype /image#2Fsvg+xml", "    /Filter /FlateDecode", ">>"});
    const int64_t length = Stream(out, [&] {
        // Compressed inside body, so the measured length is that of the encoded bytes, as /Length
        // requires.
        const std::string compressed = Deflate(JoinSvgLines(BuildSvgLines(doc)));
        out.WriteLineLF(compressed);
    });
    Lines(out, {"endstream", "endobj"});
    return length;
}

void WriteLengthObject(CountedOutput& out, XrefTable& table, int32_t number, int64_t length) {
    Begin(out, table, number);
    Lines(out, {std::to_string(number) + " 0 obj", std::to_string(length), "endobj"});
}

}  // namespace

void WriteHeader(CountedOutput& out) {
    out.WriteLineCR("%PDF-1.4");
    // Four bytes above 127 in a comment line mark the file as binary, so that transfer tools do
    // not treat it as text.
    out.WriteLineCR("%\xE2\xE3\xCF\xD3");
}

void WriteFixedObjects(CountedOutput& out, const pictavia::TSlideshow& doc, XrefTable& table) {
    int64_t contentLength = 0;
    WriteCatalogToFont(out, table, contentLength);
    const int64_t scriptLength = WriteNamesAndScript(out, table, doc.Settings.FullScreen);
    WriteSlideShow(out, table, doc);
    const int64_t svgLength = WriteSvgFile(out, table, doc);
    // These follow all three streams, since each number is the measured result of one of them.
    WriteLengthObject(out, table, 17, contentLength);
    WriteLengthObject(out, table, 18, scriptLength);
    WriteLengthObject(out, table, 19, svgLength);
}

// Call it once every object is recorded. A PDF's /Size is its highest object number plus one: if
// picture 3, object 22, is the last, size is 23.
void WritePresentationTable(CountedOutput& out, XrefTable& table, int32_t size) {
    // Object 0 is the reserved entry that heads the list of free objects, so it has no offset in
    // the file.
    table.Add(0, 0);
    table.Write(out, "<< /Size " + std::to_string(size) + "\r   /Root 1 0 R\r>>");
}

}  // namespace pdfexport
