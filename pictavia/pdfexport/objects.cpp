#include "pdfexport/objects.h"

#include <algorithm>
#include <initializer_list>
#include <string_view>
#include <utility>
#include <vector>

#include "bildkit/bildkit.h"
#include "document/slideshow.h"
#include "pdfexport/jpegprep.h"
#include "pdfexport/pdffile.h"
#include "pdfexport/svg.h"
#include "pdfexport/textformat.h"

namespace pdfexport {

namespace {

void Lines(PdfFile& out, std::initializer_list<std::string_view> lines) {
    for (std::string_view line : lines) {
        out.WriteLineCR(line);
    }
}

// "stream" LF, the data written by body, then the length measured from the counter.
template <class Body>
int64_t Stream(PdfFile& out, Body body) {
    out.WriteLineLF("stream");
    const int64_t start = out.Position();
    body();
    return out.Position() - start;
}

void WriteCatalogToFont(PdfFile& out, ObjectOffsets& offsets, int64_t& contentLength) {
    offsets.Add(out.Position());
    SetJPEGQual(kJpegQuality);
    Lines(out, {"1 0 obj", "<<", "   /Type /Catalog", "   /Outlines 2 0 R", "   /Pages 3 0 R",
                "   /Names 8 0 R", ">>", "endobj"});
    offsets.Add(out.Position());
    Lines(out, {"2 0 obj", "<< /Type /Outlines", "   /Count 0", ">>", "endobj"});
    offsets.Add(out.Position());
    Lines(out, {"3 0 obj", "<< /Type /Pages", "   /Kids [4 0 R]", "   /Count 1", ">>", "endobj"});
    offsets.Add(out.Position());
    Lines(out, {"4 0 obj", "<< /Type /Page", "   /Parent 3 0 R", "   /MediaBox [0 0 612 792]",
                "   /Contents 5 0 R", "   /Resources << /ProcSet 6 0 R",
                "                 /Font << /F1 7 0 R >>", "              >>", ">>", "endobj"});
    offsets.Add(out.Position());
    Lines(out, {"5 0 obj", "<< /Length 17 0 R >>"});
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
    offsets.Add(out.Position());
    Lines(out, {"6 0 obj", "    [/PDF /Text]", "endobj"});
    offsets.Add(out.Position());
    Lines(out, {"7 0 obj", "<<  /Type /Font", "    /Subtype /Type1", "    /Name /F1",
                "    /BaseFont /Helvetica", "    /Encoding /MacRomanEncoding", ">>", "endobj"});
}

int64_t WriteNamesAndScript(PdfFile& out, ObjectOffsets& offsets, bool fullScreen) {
    offsets.Add(out.Position());
    Lines(out, {"8 0 obj", "<<", "    /AlternatePresentations 11 0 R", "    /JavaScript 9 0 R",
                ">>", "endobj"});
    offsets.Add(out.Position());
    Lines(out, {"9 0 obj", "<<", "    /Names [ (OnLoadJavaScript)<< /S /JavaScript /JS 10 0 R >> ]",
                ">>", "endobj"});
    offsets.Add(out.Position());
    Lines(out, {"10 0 obj", "<<  /Length 18 0 R >>"});
    const int64_t scriptLength = Stream(out, [&] {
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
std::string ResourceNamesLine(pictavia::TSlideshow& doc) {
    std::vector<std::pair<std::string, int64_t>> entries;
    doc.PicList.First();
    while (doc.PicList.Next()) {
        const int64_t n = doc.PicList.CurrentIndex;
        entries.emplace_back("image" + std::to_string(n) + ".jpg", n + 19);
    }
    std::sort(entries.begin(), entries.end());
    std::string line = "    /Names [ (MySVGFile.svg) 14 0 R ";
    for (const auto& [key, object] : entries) {
        line += "(" + key + ") " + std::to_string(object) + " 0 R ";
    }
    return line + "]";
}

void WriteSlideShow(PdfFile& out, ObjectOffsets& offsets, pictavia::TSlideshow& doc) {
    offsets.Add(out.Position());
    Lines(out, {"11 0 obj", "<<", "    /Names [ (MySVGFile.svg)12 0 R ]", ">>", "endobj"});
    offsets.Add(out.Position());
    Lines(out, {"12 0 obj", "<<", "    /Type /SlideShow", "    /Subtype /Embedded",
                "    /Resources 13 0 R", "    /StartResource (MySVGFile.svg)", ">>", "endobj"});
    offsets.Add(out.Position());
    Lines(out, {"13 0 obj", "<<", ResourceNamesLine(doc), ">>", "endobj"});
    offsets.Add(out.Position());
    Lines(out, {"14 0 obj", "<<", "    /Type /FileSpec", "    /F (MySVGFile.svg)", "    /EF 15 0 R",
                ">>", "endobj"});
    offsets.Add(out.Position());
    Lines(out, {"15 0 obj", "<<", "    /F 16 0 R", ">>", "endobj"});
}

int64_t WriteSvgFile(PdfFile& out, ObjectOffsets& offsets, pictavia::TSlideshow& doc) {
    offsets.Add(out.Position());
    Lines(out, {"16 0 obj", "<<", "    /Length 19 0 R", "    /Type /EmbeddedFile",
                "    /Subtype /image#2Fsvg+xml", "    /Filter /FlateDecode", ">>"});
    const int64_t length = Stream(out, [&] {
        const std::string compressed = CompressSvg(JoinSvgLines(BuildSvgLines(doc)));
        out.WriteLineLF(compressed);
    });
    Lines(out, {"endstream", "endobj"});
    return length;
}

void WriteLengthObject(PdfFile& out, ObjectOffsets& offsets, int number, int64_t length) {
    offsets.Add(out.Position());
    Lines(out, {std::to_string(number) + " 0 obj", std::to_string(length), "endobj"});
}

}  // namespace

void ObjectOffsets::Add(int64_t offset) {
    *static_cast<int64_t*>(offsets_.Append()) = offset;
}

int64_t ObjectOffsets::At(int32_t index) {
    return *static_cast<int64_t*>(offsets_.Select(index));
}

void WriteHeader(PdfFile& out) {
    out.WriteLineCR("%PDF-1.4");
    out.WriteLineCR("%\xE2\xE3\xCF\xD3");
}

void WriteFixedObjects(PdfFile& out, pictavia::TSlideshow& doc, ObjectOffsets& offsets) {
    int64_t contentLength = 0;
    WriteCatalogToFont(out, offsets, contentLength);
    const int64_t scriptLength = WriteNamesAndScript(out, offsets, doc.Settings.FullScreen);
    WriteSlideShow(out, offsets, doc);
    const int64_t svgLength = WriteSvgFile(out, offsets, doc);
    WriteLengthObject(out, offsets, 17, contentLength);
    WriteLengthObject(out, offsets, 18, scriptLength);
    WriteLengthObject(out, offsets, 19, svgLength);
}

namespace {

// Object numbers whose picture got no image object, in ascending order.
std::vector<int32_t> FreeNumbers(ObjectOffsets& offsets) {
    std::vector<int32_t> numbers;
    for (int32_t i = 0; i < offsets.Count(); ++i) {
        if (offsets.At(i) == kMissingObject) {
            numbers.push_back(i + 1);
        }
    }
    return numbers;
}

// A free entry holds the number of the next free object; the last one, and
// object 0 when nothing is free, holds 0.
std::string FreeEntry(int32_t nextFree, bool head) {
    return ZeroPad(std::to_string(nextFree), 10) + (head ? " 65535 f" : " 00001 f");
}

}  // namespace

void WriteXrefAndTrailer(PdfFile& out, ObjectOffsets& offsets) {
    const int64_t xrefOffset = out.Position();
    if (xrefOffset > 9999999999) {
        throw WriteError("The file " + out.Path() +
                         " would be larger than a PDF cross-reference table allows");
    }
    const std::vector<int32_t> freeNumbers = FreeNumbers(offsets);
    const std::string size = std::to_string(int64_t(offsets.Count()) + 1);
    out.WriteLineCR("xref");
    out.WriteLineCRLF("0 " + size);
    out.WriteLineCRLF(FreeEntry(freeNumbers.empty() ? 0 : freeNumbers.front(), true));
    size_t nextFree = 1;
    for (int32_t i = 0; i < offsets.Count(); ++i) {
        const int64_t offset = offsets.At(i);
        if (offset == kMissingObject) {
            out.WriteLineCRLF(
                FreeEntry(nextFree < freeNumbers.size() ? freeNumbers[nextFree] : 0, false));
            ++nextFree;
        } else {
            out.WriteLineCRLF(ZeroPad(std::to_string(offset), 10) + " 00000 n");
        }
    }
    Lines(out, {"trailer", "<< /Size " + size, "   /Root 1 0 R", ">>", "startxref",
                std::to_string(xrefOffset), "%%EOF"});
}

}  // namespace pdfexport
