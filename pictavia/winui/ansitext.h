#pragma once
// Text between the system's UTF-16 and the UTF-8 that the document and the
// rest of the program keep names and captions in: the editor's windows take
// and give their text through here.

#include <string>

namespace winui {

// UTF-8 text as UTF-16.
std::wstring WideText(const std::string& utf8);
// UTF-16 text as UTF-8 (an unpaired surrogate as U+FFFD).
std::string Utf8Text(const std::wstring& wide);

// The answer of a dialog that still runs in the ANSI code page, as UTF-8.
std::string Utf8FromAnsi(const std::string& ansi);

}  // namespace winui
