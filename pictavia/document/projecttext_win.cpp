/*
 * The Windows side of the ANSI conversions, in the code page the system is set to. The system
 * calls work on UTF-16, so both directions pass through wide text, joining or splitting surrogate
 * pairs on the way. Each conversion calls the system twice, first for the length and then for the
 * text. Stored paths take the same route as other text.
 */
#include <windows.h>

#include <string>
#include <vector>

#include "document/projecttext.h"

namespace pictavia {

std::u32string AnsiToUnicode(std::string_view text) {
    // The call takes an int length and fails on zero. An empty result therefore stands for empty,
    // too long and unconvertible text alike.
    if (text.empty() || text.size() > size_t(INT32_MAX)) {
        return {};
    }
    const int length = MultiByteToWideChar(CP_ACP, 0, text.data(), int(text.size()), nullptr, 0);
    std::vector<wchar_t> wide(size_t(length > 0 ? length : 0));
    if (length <= 0 || MultiByteToWideChar(CP_ACP, 0, text.data(), int(text.size()), wide.data(),
                                           length) != length) {
        return {};
    }
    std::u32string characters;
    for (size_t i = 0; i < wide.size(); ++i) {
        const auto unit = char32_t(uint16_t(wide[i]));
        const bool pair = unit >= 0xD800 && unit < 0xDC00 && i + 1 < wide.size() &&
                          uint16_t(wide[i + 1]) >= 0xDC00 && uint16_t(wide[i + 1]) < 0xE000;
        if (pair) {
            // D83D DE00 gives 0x10000 + 0xF400 + 0x200 = U+1F600. The ++i consumes the second
            // half.
            characters += 0x10000 + ((unit - 0xD800) << 10) + (uint16_t(wide[++i]) - 0xDC00);
        } else {
            characters += unit;
        }
    }
    return characters;
}

namespace {

std::wstring Utf16Of(std::u32string_view characters) {
    std::wstring wide;
    for (const char32_t c : characters) {
        if (c >= 0x10000) {
            wide += wchar_t(0xD800 + ((c - 0x10000) >> 10));
            wide += wchar_t(0xDC00 + ((c - 0x10000) & 0x3FF));
        } else {
            wide += wchar_t(c);
        }
    }
    return wide;
}

}  // namespace

bool UnicodeToAnsi(std::u32string_view characters, std::string& text) {
    text.clear();
    const std::wstring wide = Utf16Of(characters);
    if (wide.empty()) {
        return true;
    }
    // Leaves room for four bytes per UTF-16 unit before the byte count would outgrow an int.
    if (wide.size() > size_t(INT32_MAX) / 4) {
        return false;
    }
    // A code page of UTF-8 takes neither the flag nor the question.
    const bool utf8 = GetACP() == CP_UTF8;
    // Without this flag Windows would put in look-alikes without setting replaced, and a changed
    // name would pass as converted.
    const DWORD flags = utf8 ? 0 : WC_NO_BEST_FIT_CHARS;
    BOOL replaced = FALSE;
    BOOL* const asked = utf8 ? nullptr : &replaced;
    const int length = WideCharToMultiByte(CP_ACP, flags, wide.data(), int(wide.size()), nullptr, 0,
                                           nullptr, asked);
    if (length <= 0 || replaced) {
        return false;
    }
    text.resize(size_t(length));
    // The && makes sure replaced is read only after the call has set it.
    return WideCharToMultiByte(CP_ACP, flags, wide.data(), int(wide.size()), text.data(), length,
                               nullptr, asked) == length &&
           !replaced;
}

std::string StoredPathToUtf8(std::string_view stored) {
    return AnsiToUtf8(stored);
}

bool Utf8ToStoredPath(std::string_view utf8, std::string& stored) {
    return Utf8ToAnsi(utf8, stored);
}

}  // namespace pictavia
