#pragma once
// Names that Windows gives to devices rather than files, in every folder.

#include <string_view>

namespace lumaro {

// True when the path's last part is a name Windows keeps for a device (CON,
// PRN, AUX, NUL, COM0-9, LPT0-9, CONIN$, CONOUT$, with any extension, in any
// case) or the whole path is in the device namespace (\\.\...). Opening one
// reaches the device: reading a serial port waits for it for good.
bool IsReservedDeviceName(std::string_view path);

}  // namespace lumaro
