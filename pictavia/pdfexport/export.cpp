#include "pdfexport/export.h"

#include <future>
#include <memory>
#include <string>
#include <vector>

#include "document/slideshow.h"
#include "pdfexport/jpegprep.h"
#include "pdfexport/objects.h"
#include "pdfexport/pages.h"
#include "pdfexport/pdffile.h"
#include "pdfexport/svg.h"

namespace pdfexport {

namespace {

// Thrown between two pictures when the host asks to stop.
struct ExportCancelled {};

// Decodes a picture on another thread; started only when at most one other
// decoded picture is held, so no more than two are ever in memory.
std::future<std::unique_ptr<DecodedPicture>> DecodeAhead(const std::string& fileName,
                                                         ExportHost& host, int32_t maxSide) {
    // The host is asked on this thread; the helper thread only tells it that it started.
    void* const ownerWindow = host.OwnerWindow();
    return std::async(std::launch::async, [fileName, &host, ownerWindow, maxSide] {
        host.HelperThreadStarted();
        auto decoded = std::make_unique<DecodedPicture>();
        DecodePicture(fileName.c_str(), ownerWindow, maxSide, *decoded);
        return decoded;
    });
}

// Writes the pictures in list order on this thread, the host hearing of each in
// turn, while the next one decodes on the other core.
std::vector<PictureImage> WritePictureObjects(PdfFile& out, ObjectOffsets& offsets,
                                              pictavia::TSlideshow& doc, ExportHost& host,
                                              int32_t maxSide) {
    const int32_t count = doc.Count();
    // Copy the names first: the host may look at the document while we work.
    std::vector<std::string> names;
    doc.PicList.First();
    while (doc.PicList.Next()) {
        names.emplace_back(doc.CurPic->FileName);
    }
    std::vector<PictureImage> images;
    std::future<std::unique_ptr<DecodedPicture>> next;
    if (!names.empty()) {
        next = DecodeAhead(names[0], host, maxSide);
    }
    // The list walks again in step, so the host sees picture n current as before.
    doc.PicList.First();
    for (size_t i = 0; i < names.size() && doc.PicList.Next(); ++i) {
        if (host.Cancelled()) {
            throw ExportCancelled{};
        }
        const int32_t n = doc.PicList.CurrentIndex;
        host.Progress(n, count, names[i]);
        const std::unique_ptr<DecodedPicture> current = next.get();
        if (i + 1 < names.size()) {
            next = DecodeAhead(names[i + 1], host, maxSide);
        }
        PictureImage image;
        WriteDecodedPicture(out, offsets, *current, names[i].c_str(), n, host, image);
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
    } catch (const ExportCancelled&) {
        // out removes the file it was writing; an older PDF of that name stays.
        return ExportResult::Cancelled;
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
