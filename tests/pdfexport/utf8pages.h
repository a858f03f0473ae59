#pragma once
// A show's PDF whose pages are drawn from UTF-8 captions: the presentation as
// the export writes it, then the pages appended from the captions given (the
// document itself keeps Windows-1252 text). For the caption-font tests, the
// tool that compares both builds, and the benchmark.

#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "document/slidelayout.h"
#include "document/slideshow.h"
#include "pdfexport/export.h"
#include "pdfexport/output.h"
#include "pdfexport/pages.h"
#include "quiethost.h"

namespace utf8pages {

// The number after the last occurrence of key in text; -1 without one.
inline int64_t NumberAfterLast(const std::string& text, const std::string& key) {
    const size_t at = text.rfind(key);
    return at == std::string::npos ? -1 : std::atoll(text.c_str() + at + key.size());
}

// One picture per caption, every picture drawn in an image object of size
// image; settings as given. fallback: what the pages report. False when
// a step failed.
inline bool Export(const std::vector<std::string>& pictures,
                   const std::vector<std::string>& captions, pdfexport::PictureImage image,
                   const pictavia::TShowSettings& settings, const std::string& out,
                   pdfexport::CaptionFallback* fallback = nullptr) {
    pictavia::TSlideshow doc;
    doc.Settings = settings;
    doc.Settings.ShowPdfAfterCreation = false;
    for (const std::string& picture : pictures) {
        doc.AppendEntry(picture.c_str(), nullptr);
    }
    QuietHost host;
    pdfexport::ExportOptions options;
    options.Pages = false;
    const std::string base = out + ".base";
    if (pdfexport::Export(pdfexport::ExportKind::Pdf, doc, options, base, host) !=
        pdfexport::ExportResult::Done) {
        return false;
    }
    std::ifstream in(base, std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), {});
    pdfexport::CountedOutput file;
    if (!file.Create(out)) {
        return false;
    }
    file.Write(bytes);
    const std::vector<pdfexport::PictureImage> images(pictures.size(), image);
    const pictavia::PictureSize sizeOfEach{image.Width, image.Height};  // the pages' shape
    const pdfexport::CaptionFallback reported = pdfexport::AppendPlayablePages(
        file, doc.Settings, captions, images, pictavia::SlidePageSize(std::vector{sizeOfEach}),
        {NumberAfterLast(bytes, "startxref"), int32_t(NumberAfterLast(bytes, "/Size"))});
    if (fallback != nullptr) {
        *fallback = reported;
    }
    file.Close();
    return file.PutInPlace();
}

}  // namespace utf8pages
