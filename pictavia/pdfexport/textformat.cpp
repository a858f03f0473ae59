#include "pdfexport/textformat.h"

#include <charconv>
#include <cmath>
#include <stdexcept>
#include <system_error>

#include "document/projecttext.h"

namespace pdfexport {

namespace {

// std::to_chars never consults the locale, unlike printf and iostreams.
std::string ToChars(double value, std::chars_format format, int precision) {
    char buffer[64];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value, format, precision);
    if (result.ec != std::errc{}) {
        throw std::runtime_error("seconds value cannot be formatted");
    }
    return std::string(buffer, result.ptr);
}

void TrimFractionZeros(std::string& text) {
    if (text.find('.') == std::string::npos) {
        return;
    }
    while (text.back() == '0') {
        text.pop_back();
    }
    if (text.back() == '.') {
        text.pop_back();
    }
}

bool IsForbiddenControl(char c) {
    const auto byte = uint8_t(c);
    return byte < 0x20 && byte != '\t' && byte != '\n' && byte != '\r';
}

// U+FFFE and U+FFFF are no XML characters, not even as a reference; broken
// text shows U+FFFD already, and so do they.
bool IsXmlNonCharacter(char32_t c) {
    return c == 0xFFFE || c == 0xFFFF;
}

}  // namespace

std::string SecondsText(double seconds) {
    if (seconds == 0.0 || !std::isfinite(seconds)) {
        return "0";
    }
    std::string text = ToChars(seconds, std::chars_format::general, 15);
    if (text.find('e') == std::string::npos) {
        return text;
    }
    // Out of the range where the general format stays positional: round to 15
    // significant digits and write them without an exponent.
    const int exponent = int(std::floor(std::log10(std::fabs(seconds))));
    const int decimals = exponent >= 14 ? 0 : 14 - exponent;
    text = ToChars(seconds, std::chars_format::fixed, decimals);
    TrimFractionZeros(text);
    return text;
}

std::string ColorText(uint32_t color) {
    static constexpr char kDigits[] = "0123456789ABCDEF";
    const uint8_t rgb[3] = {uint8_t(color), uint8_t(color >> 8), uint8_t(color >> 16)};
    std::string text;
    for (uint8_t byte : rgb) {
        text += kDigits[byte >> 4];
        text += kDigits[byte & 15];
    }
    return text;
}

std::string ZeroPad(std::string_view text, size_t width) {
    std::string padded(text);
    if (padded.size() < width) {
        padded.insert(0, width - padded.size(), '0');
    }
    return padded;
}

std::string XmlEscape(std::string_view text) {
    std::string escaped;
    escaped.reserve(text.size());
    for (const char32_t c : pictavia::DecodeUtf8(text)) {
        switch (c) {
            case '&':
                escaped += "&amp;";
                break;
            case '<':
                escaped += "&lt;";
                break;
            case '>':
                escaped += "&gt;";
                break;
            default:
                if (c < 0x20) {
                    // XML 1.0 forbids every C0 control but TAB, LF and CR, even as a reference.
                    escaped += IsForbiddenControl(char(c)) ? ' ' : char(c);
                } else if (c < 0x100) {
                    escaped += char(c);  // the same character in ISO-8859-1
                } else if (IsXmlNonCharacter(c)) {
                    escaped += "&#65533;";
                } else {
                    escaped += "&#" + std::to_string(uint32_t(c)) + ";";
                }
        }
    }
    return escaped;
}

}  // namespace pdfexport

namespace pdfexport {

std::string DecimalText(double value, int decimals) {
    if (!std::isfinite(value)) {
        return "0";
    }
    std::string text = ToChars(value, std::chars_format::fixed, decimals);
    TrimFractionZeros(text);
    return text == "-0" ? "0" : text;
}

}  // namespace pdfexport
