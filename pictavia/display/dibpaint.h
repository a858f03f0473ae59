#pragma once
// Drawing pictures onto screen, preview and printer device contexts.

#include <windows.h>

#include <cstdint>

#include "bildkit/bildkit.h"
#include "display/dibinfo.h"

namespace pictavia {

// Bits per pixel of the display (through a 1x1 bitmap compatible with the desktop).
int ScreenColorDepth();

// Draws the source rectangle of the picture, scaled, onto dest. srcY counts
// from the bottom row upwards, as GDI counts for bottom-up bitmaps. halftone:
// 24-bit pictures may be halftoned for displays of 256 colours or fewer.
// ownPalette selects the picture's own palette rather than `palette` (which
// may be null). The picture is only read.
void PaintDib(HDC dc, int x, int y, int destWidth, int destHeight, const TDib& dib, int srcX,
              int srcY, int srcWidth, int srcHeight, bool halftone, DWORD rop, bool ownPalette,
              HPALETTE palette);

// The program's own nearest-neighbour row paths; srcTopRow counts from the top.
// False when the one-row buffer could not be made (nothing was drawn).
bool StretchDibRows24(HDC dc, int x, int y, int destWidth, int destHeight, const TDib& dib,
                      int srcX, int srcTopRow, int srcWidth, int srcHeight);
bool StretchDibRows8(HDC dc, int x, int y, int destWidth, int destHeight, const TDib& dib, int srcX,
                     int srcTopRow, int srcWidth, int srcHeight);

// The drawing path PaintDib takes for a picture on a device.
enum class PaintPath { Halftone, Rows24, Rows8, Gdi };
PaintPath ChoosePaintPath(int bitCount, bool printer, int screenDepth, bool halftone);

}  // namespace pictavia
