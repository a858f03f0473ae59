#pragma once
// Text between the document, which keeps names and captions in UTF-8, and
// today's project form, which keeps them in the system's ANSI code page.

#include <cstdint>
#include <string>
#include <string_view>

namespace pictavia {

// Every byte as its Windows-1252 character, in UTF-8. The five bytes the code
// page leaves undefined become the C1 control characters of the same value,
// as Windows converts them.
std::string Windows1252ToUtf8(std::string_view text);

// The Windows-1252 character of a byte (the undefined five as C1 controls).
char32_t Windows1252Character(uint8_t byte);

// UTF-8 text as Windows-1252 bytes. False when the text is not UTF-8 or holds
// a character the code page does not have; unstorable is then that character
// (U+FFFD for broken UTF-8).
bool Utf8ToWindows1252(std::string_view utf8, std::string& text, char32_t& unstorable);

// The characters of UTF-8 text; false (characters undefined) when the text is
// not UTF-8 (broken, overlong or surrogate sequences).
bool Utf8ToCharacters(std::string_view utf8, std::u32string& characters);

// Characters as UTF-8 (each below U+110000 and no surrogate).
std::string CharactersToUtf8(std::u32string_view characters);

// The characters of UTF-8 text, each broken, overlong or surrogate sequence
// as U+FFFD, for writers that must show whatever they are given.
std::u32string DecodeUtf8(std::string_view utf8);

// True when the text is well-formed UTF-8.
bool IsUtf8(std::string_view text);

// The characters of text in the system's ANSI code page: the one Windows is
// set to, Windows-1252 elsewhere. One implementation per platform.
std::u32string AnsiToUnicode(std::string_view text);

// Characters as text in the system's ANSI code page; false when one of them is
// not in it (nothing is replaced by a look-alike).
bool UnicodeToAnsi(std::u32string_view characters, std::string& text);

// Text of today's project form (ANSI) as UTF-8, and back; false when a
// character of the UTF-8 text is not in the code page.
std::string AnsiToUtf8(std::string_view ansi);
bool Utf8ToAnsi(std::string_view utf8, std::string& ansi);

// A path of today's project form as UTF-8, and back. Windows keeps paths in
// the ANSI code page; elsewhere a path is the bytes the system opens, UTF-8
// by custom, kept as they are (a path that is not UTF-8 came from the editor
// and is read as Windows-1252). One implementation per platform.
std::string StoredPathToUtf8(std::string_view stored);
bool Utf8ToStoredPath(std::string_view utf8, std::string& stored);

}  // namespace pictavia
