#pragma once
// Text helpers of the editor: the file name of a path and the search's case
// folding. Portable: no window-system calls.

#include <string>
#include <string_view>

namespace pictavia {

// The part after the last folder separator ("\", "/" or the drive's ":").
std::string FileNameOf(std::string_view path);

// The letters a-z turned into A-Z; every other byte unchanged (so "ä" stays "ä").
std::string FoldAZ(std::string_view text);

// Whether the folded key occurs in the folded text; an empty key matches nothing.
bool ContainsFolded(std::string_view text, const std::string& foldedKey);

}  // namespace pictavia
