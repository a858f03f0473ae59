#pragma once
// The current printer of the program: the system's default until the printer
// setup dialog chooses another printer or other settings.

#include <windows.h>

#include <string>

namespace pictavia {

struct PageSize {
    int Width = 0;  // printable area in device pixels
    int Height = 0;
};

// Owns a device context made with CreateDC/CreateIC.
class PrinterDc {
  public:
    explicit PrinterDc(HDC dc) : Dc(dc) {}
    ~PrinterDc() {
        if (Dc != nullptr) {
            DeleteDC(Dc);
        }
    }
    PrinterDc(const PrinterDc&) = delete;
    PrinterDc& operator=(const PrinterDc&) = delete;
    HDC Get() const { return Dc; }

  private:
    HDC Dc;
};

// Null when there is no printer.
HDC CreateCurrentPrinterDc();
// Zero when there is no printer.
PageSize CurrentPageSize();
std::string CurrentPrinterName();
// The system's printer setup dialog over owner; the choice becomes current.
bool RunPrinterSetup(HWND owner);

}  // namespace pictavia
