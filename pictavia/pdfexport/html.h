#pragma once
// The slideshow as one self-contained web page: the pictures inline as JPEG
// data, the captions as text, and a small script that plays the same
// timeline as the PDF's animation in any current browser, also from a local
// file. Nothing is fetched from anywhere (the page forbids it itself).

#include <string>
#include <string_view>

namespace pdfexport {

// A caption's bytes (Windows-1252) as UTF-8 HTML text: "&", "<", ">" and '"'
// escaped, control characters other than line ends as spaces.
std::string HtmlText(std::string_view windows1252);

// Standard base64 with padding.
std::string Base64(std::string_view bytes);

}  // namespace pdfexport
