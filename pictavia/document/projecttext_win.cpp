#include <windows.h>

#include <vector>

#include "document/projecttext.h"

namespace pictavia {

std::u32string AnsiToUnicode(std::string_view text) {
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
            characters += 0x10000 + ((unit - 0xD800) << 10) + (uint16_t(wide[++i]) - 0xDC00);
        } else {
            characters += unit;
        }
    }
    return characters;
}

}  // namespace pictavia
