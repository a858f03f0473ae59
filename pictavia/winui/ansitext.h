#pragma once
// Text between the system's UTF-16 and the UTF-8 that the document and the
// rest of the program keep names and captions in: the editor's windows take
// and give their text through here.

#include <string>
#include <vector>

namespace winui {

// UTF-8 text as UTF-16.
std::wstring WideText(const std::string& utf8);
// UTF-16 text as UTF-8 (an unpaired surrogate as U+FFFD).
std::string Utf8Text(const std::wstring& wide);

// A file dialog's name buffer: room for the longest path the system takes,
// holding the UTF-8 name the dialog starts with; the name it returns as UTF-8.
std::vector<wchar_t> FileNameBuffer(const std::string& utf8);
std::string FileNameIn(const std::vector<wchar_t>& buffer);

}  // namespace winui
