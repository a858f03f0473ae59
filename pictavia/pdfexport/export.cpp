#include "pdfexport/export.h"

#include <vector>

#include "document/slideshow.h"
#include "pdfexport/jpegprep.h"
#include "pdfexport/objects.h"
#include "pdfexport/pages.h"
#include "pdfexport/pdffile.h"
#include "pdfexport/svg.h"

namespace pdfexport {

namespace {

std::vector<PictureImage> WritePictureObjects(PdfFile& out, ObjectOffsets& offsets,
                                              pictavia::TSlideshow& doc, ExportHost& host,
                                              int32_t maxSide) {
    const int32_t count = doc.Count();
    std::vector<PictureImage> images;
    doc.PicList.First();
    while (doc.PicList.Next()) {
        const int32_t n = doc.PicList.CurrentIndex;
        // Copy the name: the host may look at the document while we work.
        const std::string fileName = doc.CurPic->FileName;
        host.Progress(n, count, fileName);
        PictureImage image;
        WritePictureObject(out, offsets, fileName.c_str(), n, host, maxSide, image);
        images.push_back(image);
    }
    return images;
}

void WriteWholeFile(PdfFile& out, pictavia::TSlideshow& doc, ExportHost& host,
                    const ExportOptions& options) {
    ObjectOffsets offsets;
    WriteHeader(out);
    WriteFixedObjects(out, doc, offsets);
    const std::vector<PictureImage> images =
        WritePictureObjects(out, offsets, doc, host, options.MaxSize);
    const int64_t xrefOffset = out.Position();
    WriteXrefAndTrailer(out, offsets);
    if (options.Pages) {
        AppendPlayablePages(out, doc, images, {xrefOffset, offsets.Count() + 1});
    }
    out.Close();
}

}  // namespace

std::string CreateErrorMessage(const std::string& pdfPath) {
    return "The file " + pdfPath +
           " can not be created. Close the file in Acrobat Reader if it is opened there.";
}

ExportResult ExportSlideshow(pictavia::TSlideshow& doc, const std::string& pdfPath,
                             ExportHost& host, const ExportOptions& options) {
    PdfFile out;
    if (!out.Create(pdfPath)) {
        host.ShowError(CreateErrorMessage(pdfPath));
        return ExportResult::CreateFailed;
    }
    try {
        WriteWholeFile(out, doc, host, options);
    } catch (const CompressError& error) {
        host.ShowError(error.what());
        return ExportResult::CompressFailed;
    } catch (const WriteError& error) {
        host.ShowError(error.what());
        return ExportResult::WriteFailed;
    }
    if (!out.PutInPlace()) {
        host.ShowError(CreateErrorMessage(pdfPath));
        return ExportResult::CreateFailed;
    }
    if (doc.Settings.ShowPdfAfterCreation) {
        host.OpenInViewer(pdfPath);
    }
    return ExportResult::Done;
}

}  // namespace pdfexport
