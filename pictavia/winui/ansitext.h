#pragma once
// Text between the system's UTF-16 and the ANSI code page that the document
// keeps its names and captions in.

#include <string>

namespace winui {

// ANSI text as UTF-16.
std::wstring WideText(const std::string& ansi);
// UTF-16 text in the ANSI code page. False when a character has no exact
// equivalent there (no best-fit lookalikes); ansi then holds the text with "?"
// in its place, for messages.
bool AnsiText(const std::wstring& wide, std::string& ansi);

}  // namespace winui
