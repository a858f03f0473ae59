#pragma once
// Writes what the screen shows of a window into a 24-bit BMP file.

#include <windows.h>

#include <string>

namespace edtest {

bool CaptureWindow(HWND window, const std::string& bmpPath);

}  // namespace edtest
