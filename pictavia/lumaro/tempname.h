#pragma once

#include <string>

namespace lumaro {

// The first name TempFolder() + prefix + k + suffix (k = 0, 1, 2, ...) for
// which no file exists. The file is not created.
std::string UniqueTempFileName(const std::string& prefix, const std::string& suffix);

}  // namespace lumaro
