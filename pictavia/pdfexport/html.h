#pragma once
// The slideshow as one self-contained web page: the pictures inline as JPEG
// data, the captions as text, and a small script that plays the same
// timeline as the PDF's animation in any current browser, also from a local
// file. Nothing is fetched from anywhere (the page forbids it itself).

#include <string>

#include "pdfexport/export.h"

namespace pictavia {
class TSlideshow;
}

namespace pdfexport {

// Writes the page to htmlPath. Failures are reported through host.ShowError
// once, as for the PDF; ShowPdfAfterCreation opens the finished page.
ExportResult ExportHtmlSlideshow(pictavia::TSlideshow& doc, const std::string& htmlPath,
                                 ExportHost& host, const ExportOptions& options = {});

// A caption's bytes (Windows-1252) as UTF-8 HTML text: "&", "<", ">" and '"'
// escaped, control characters other than line ends as spaces.
std::string HtmlText(std::string_view windows1252);

// Standard base64 with padding.
std::string Base64(std::string_view bytes);

}  // namespace pdfexport
