#pragma once
// The project file keeps captions and paths as bytes of the Windows-1252 code
// page (the editor's ANSI code page); readers that need Unicode convert here.

#include <string>
#include <string_view>

namespace pictavia {

// Every byte as its Windows-1252 character, in UTF-8. The five bytes the code
// page leaves undefined become the C1 control characters of the same value,
// as Windows converts them.
std::string Windows1252ToUtf8(std::string_view text);

}  // namespace pictavia
