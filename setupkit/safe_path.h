#pragma once
// Names from Install.log become paths below the destination and the Start-menu
// folders; a name that could reach outside its folder is refused.

#include <string_view>

namespace setupkit {

// True for a relative path that stays inside the folder it is appended to: no drive
// or stream colon, no leading separator, no component made only of dots and spaces
// (Windows reads "..", ". ." and "..." as climbing or as the folder itself), no
// reserved device name, no control characters. An empty name is inside its folder.
bool StaysInsideFolder(std::string_view relativePath);

// Whether any component of path is a device of the system rather than a file: CON, PRN,
// AUX, NUL, COM1-9, LPT1-9 (also with the superscript digits 1 to 3), CONIN$, CONOUT$, in
// any letter case, with any extension and with trailing dots or spaces.
bool NamesDevice(std::string_view path);

// Whether name ends with suffix, letters A to Z compared without case (file extensions).
bool EndsWithIgnoringCase(std::string_view name, std::string_view suffix);

}  // namespace setupkit
