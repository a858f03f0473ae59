/*
 * Converts text between UTF-8, single characters and Windows-1252. AppendUtf8 encodes one
 * character for the writers, and NextUtf8 decodes one for the readers while moving a position
 * through the text. A broken sequence comes out of it as U+FFFD, so callers that must refuse
 * broken text look back at the source bytes to tell it from a genuine U+FFFD. The ANSI pair
 * handles pure ASCII itself and leaves the rest to the platform's AnsiToUnicode and UnicodeToAnsi.
 */
#include "document/projecttext.h"

#include <cstdint>

namespace pictavia {

namespace {

// The characters of bytes 0x80 to 0x9F; the rest of the code page is Latin-1.
constexpr char16_t kHighControls[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

// The lead byte carries the top bits and each further byte six more: U+20AC becomes E2 82 AC. The
// range of c is not checked here; keeping out surrogates and values above U+10FFFF is up to the
// caller.
void AppendUtf8(std::string& out, char32_t c) {
    if (c < 0x80) {
        out += char(c);
    } else if (c < 0x800) {
        out += char(0xC0 | (c >> 6));
        out += char(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += char(0xE0 | (c >> 12));
        out += char(0x80 | ((c >> 6) & 0x3F));
        out += char(0x80 | (c & 0x3F));
    } else {
        out += char(0xF0 | (c >> 18));
        out += char(0x80 | ((c >> 12) & 0x3F));
        out += char(0x80 | ((c >> 6) & 0x3F));
        out += char(0x80 | (c & 0x3F));
    }
}

}  // namespace

std::string Windows1252ToUtf8(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (const char byte : text) {
        const auto b = uint8_t(byte);
        AppendUtf8(out, Windows1252Character(b));
    }
    return out;
}

char32_t Windows1252Character(uint8_t byte) {
    return byte >= 0x80 && byte < 0xA0 ? kHighControls[byte - 0x80] : char32_t(byte);
}

namespace {

// The next character of UTF-8 text, or U+FFFD for a broken, overlong or
// surrogate sequence (at reports how many bytes were taken).
char32_t NextUtf8(std::string_view text, size_t& at) {
    // Needs at below text.size(). The lead byte is taken whatever it is, so a loop over the text
    // ends even on broken input. The cast matters where char is signed: bytes from 0x80 up would
    // otherwise pass as ASCII.
    const auto lead = uint8_t(text[at++]);
    if (lead < 0x80) {
        return lead;
    }
    const int length = (lead >> 5) == 6 ? 2 : (lead >> 4) == 14 ? 3 : (lead >> 3) == 30 ? 4 : 0;
    // at is already past the lead, so length - 1 bytes must still follow; a sequence cut off by
    // the end of the text is broken.
    if (length == 0 || at + size_t(length - 1) > text.size()) {
        return 0xFFFD;
    }
    // Keeps only the lead's own bits: for three bytes the mask is 0x0F, so E2 gives 2.
    char32_t c = lead & (0x7F >> length);
    for (int k = 1; k < length; ++k) {
        const auto next = uint8_t(text[at++]);
        if ((next >> 6) != 2) {
            return 0xFFFD;
        }
        c = (c << 6) | (next & 0x3F);
    }
    static constexpr char32_t kSmallest[] = {0, 0, 0x80, 0x800, 0x10000};
    // The smallest value for each length refuses overlong forms: C0 80 decodes to 0, below the
    // 0x80 that two bytes must reach.
    const bool valid = c >= kSmallest[length] && c <= 0x10FFFF && (c < 0xD800 || c > 0xDFFF);
    return valid ? c : 0xFFFD;
}

bool ToWindows1252(char32_t c, char& byte) {
    if (c < 0x80 || (c >= 0xA0 && c < 0x100)) {
        byte = char(c);  // ASCII and the Latin-1 half are themselves
        return true;
    }
    // Searches the table backwards: U+20AC gives 0x80. U+0080 and U+FFFD are not in it, so both
    // are refused.
    for (int b = 0x80; b < 0xA0; ++b) {
        if (Windows1252Character(uint8_t(b)) == c) {
            byte = char(b);
            return true;
        }
    }
    return false;
}

// The sequence at `at` is U+FFFD itself, not a broken one replaced by it.
bool IsReplacementCharacter(std::string_view text, size_t at) {
    return text.substr(at, 3) == "\xEF\xBF\xBD";
}

}  // namespace

bool Utf8ToCharacters(std::string_view utf8, std::u32string& characters) {
    characters.clear();
    size_t at = 0;
    while (at < utf8.size()) {
        const size_t start = at;
        const char32_t c = NextUtf8(utf8, at);
        if (c == 0xFFFD && !IsReplacementCharacter(utf8, start)) {
            return false;
        }
        characters += c;
    }
    return true;
}

std::string CharactersToUtf8(std::u32string_view characters) {
    std::string out;
    out.reserve(characters.size());
    for (const char32_t c : characters) {
        AppendUtf8(out, c);
    }
    return out;
}

std::u32string DecodeUtf8(std::string_view utf8) {
    std::u32string characters;
    characters.reserve(utf8.size());
    size_t at = 0;
    while (at < utf8.size()) {
        characters += NextUtf8(utf8, at);
    }
    return characters;
}

bool IsUtf8(std::string_view text) {
    size_t at = 0;
    while (at < text.size()) {
        const size_t start = at;
        if (NextUtf8(text, at) == 0xFFFD && !IsReplacementCharacter(text, start)) {
            return false;
        }
    }
    return true;
}

namespace {

// Every ANSI code page agrees with ASCII, and so does UTF-8.
bool IsAscii(std::string_view text) {
    for (const char c : text) {
        if (uint8_t(c) >= 0x80) {
            return false;
        }
    }
    return true;
}

}  // namespace

std::string AnsiToUtf8(std::string_view ansi) {
    return IsAscii(ansi) ? std::string(ansi) : CharactersToUtf8(AnsiToUnicode(ansi));
}

bool Utf8ToAnsi(std::string_view utf8, std::string& ansi) {
    if (IsAscii(utf8)) {
        ansi.assign(utf8);
        return true;
    }
    std::u32string characters;
    // Broken UTF-8 stops at the first call, which leaves ansi as it was.
    return Utf8ToCharacters(utf8, characters) && UnicodeToAnsi(characters, ansi);
}

bool Utf8ToWindows1252(std::string_view utf8, std::string& text, char32_t& unstorable) {
    text.clear();
    size_t at = 0;
    while (at < utf8.size()) {
        const char32_t c = NextUtf8(utf8, at);
        char byte = 0;
        // Broken UTF-8 needs no test of its own: it arrives as U+FFFD, which the code page lacks.
        // On failure text keeps the part converted so far.
        if (!ToWindows1252(c, byte)) {
            unstorable = c;
            return false;
        }
        text += byte;
    }
    return true;
}

}  // namespace pictavia
