#pragma once
// The slideshow as one self-contained web page: the pictures inline as JPEG
// data, the captions as text, and a small script that plays the same
// timeline as the PDF's animation in any current browser, also from a local
// file. Nothing is fetched from anywhere (the page forbids it itself).

#include <string>
#include <string_view>

namespace pdfexport {

// A caption (UTF-8) as HTML text: "&", "<", ">" and '"' escaped, control
// characters as spaces, broken UTF-8 as U+FFFD.
std::string HtmlText(std::string_view utf8);

// Standard base64 with padding.
std::string Base64(std::string_view bytes);

}  // namespace pdfexport
