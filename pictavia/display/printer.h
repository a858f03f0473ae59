#pragma once
// The current printer of the program: the system's default until the printer
// setup dialog chooses another printer or other settings.

#include <windows.h>

#include <string>

#include "winui/handles.h"

namespace pictavia {

struct PageSize {
    int Width = 0;  // printable area in device pixels
    int Height = 0;
};

// Null when there is no printer.
winui::DcHandle CreateCurrentPrinterDc();
// Zero when there is no printer.
PageSize CurrentPageSize();
std::string CurrentPrinterName();
// The system's printer setup dialog over owner; the choice becomes current.
bool RunPrinterSetup(HWND owner);

}  // namespace pictavia
