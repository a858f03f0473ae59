#pragma once
// Number and text formatting for the PDF and SVG output. Nothing here depends
// on the user's locale: the file formats want "." and plain ASCII digits.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace pdfexport {

// Seconds in the general decimal format with at most 15 significant digits,
// no exponent, no trailing zeros, "." as the decimal point: 0, 1, 1.5, 0.25.
std::string SecondsText(double seconds);

// A Windows colour 0x00BBGGRR as upper-case RRGGBB.
std::string ColorText(uint32_t color);

// Prepends "0" until the text is at least width characters long.
std::string ZeroPad(std::string_view text, size_t width);

// UTF-8 text as XML text of an ISO-8859-1 document:
// "&", "<" and ">" as entities, C0 control characters other than TAB, LF and
// CR as a space, characters of ISO-8859-1 as their byte, every other one as a
// numeric character reference ("&#8364;"); broken UTF-8 and the two
// characters XML forbids beyond the controls (U+FFFE, U+FFFF) as U+FFFD.
std::string XmlEscape(std::string_view text);

}  // namespace pdfexport

namespace pdfexport {

// A number for PDF content and CSS: fixed with at most `decimals` fraction
// digits, trailing zeros dropped, "." whatever the locale; -0 is written as 0.
std::string DecimalText(double value, int decimals);

}  // namespace pdfexport
