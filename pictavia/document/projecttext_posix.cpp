#include "document/projecttext.h"

namespace pictavia {

// Elsewhere the project's text is Windows-1252, as the editor writes it by default.
std::u32string AnsiToUnicode(std::string_view text) {
    std::u32string characters;
    characters.reserve(text.size());
    for (const char byte : text) {
        characters += Windows1252Character(uint8_t(byte));
    }
    return characters;
}

bool UnicodeToAnsi(std::u32string_view characters, std::string& text) {
    char32_t unstorable = 0;
    return Utf8ToWindows1252(CharactersToUtf8(characters), text, unstorable);
}

std::string StoredPathToUtf8(std::string_view stored) {
    return IsUtf8(stored) ? std::string(stored) : Windows1252ToUtf8(stored);
}

bool Utf8ToStoredPath(std::string_view utf8, std::string& stored) {
    stored.assign(utf8);
    return true;
}

}  // namespace pictavia
