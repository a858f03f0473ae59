#include "pdfexport/export.h"

#include "document/slideshow.h"
#include "pdfexport/jpegprep.h"
#include "pdfexport/objects.h"
#include "pdfexport/pdffile.h"
#include "pdfexport/svg.h"

namespace pdfexport {

namespace {

void WritePictureObjects(PdfFile& out, ObjectOffsets& offsets, pictavia::TSlideshow& doc,
                         ExportHost& host) {
    const int32_t count = doc.Count();
    doc.PicList.First();
    while (doc.PicList.Next()) {
        const int32_t n = doc.PicList.CurrentIndex;
        // Copy the name: the host may look at the document while we work.
        const std::string fileName = doc.CurPic->FileName;
        host.Progress(n, count, fileName);
        WritePictureObject(out, offsets, fileName.c_str(), n, host.OwnerWindow());
    }
}

void WriteWholeFile(PdfFile& out, pictavia::TSlideshow& doc, ExportHost& host) {
    ObjectOffsets offsets;
    WriteHeader(out);
    WriteFixedObjects(out, doc, offsets);
    WritePictureObjects(out, offsets, doc, host);
    WriteXrefAndTrailer(out, offsets);
    out.Close();
}

}  // namespace

std::string CreateErrorMessage(const std::string& pdfPath) {
    return "The file " + pdfPath +
           " can not be created. Close the file in Acrobat Reader if it is opened there.";
}

ExportResult ExportSlideshow(pictavia::TSlideshow& doc, const std::string& pdfPath,
                             ExportHost& host) {
    PdfFile out;
    if (!out.Create(pdfPath)) {
        host.ShowError(CreateErrorMessage(pdfPath));
        return ExportResult::CreateFailed;
    }
    try {
        WriteWholeFile(out, doc, host);
    } catch (const CompressError& error) {
        host.ShowError(error.what());
        return ExportResult::CompressFailed;
    } catch (const WriteError& error) {
        host.ShowError(error.what());
        return ExportResult::WriteFailed;
    }
    if (doc.Settings.ShowPdfAfterCreation) {
        host.OpenInViewer(pdfPath);
    }
    return ExportResult::Done;
}

}  // namespace pdfexport
