#pragma once
// The caption "Use filename as default text" gives a new picture.

#include <string>

namespace pictavia {

// The file name without its folder, with a CR put before every character
// whose 1-based position is a multiple of 50.
std::string FileNameDefaultText(const std::string& path);

}  // namespace pictavia
