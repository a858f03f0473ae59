#pragma once
// Pieces of PaintDib that the program's tests reach directly.

#include <windows.h>

#include "bildkit/bildkit.h"

namespace pictavia::detail {

struct Rect {
    int X, Y, W, H;
};

// Cuts the source rectangle to the picture and shrinks the destination with it.
// Returns false when nothing is left to draw.
bool ClipToPicture(int picWidth, int picHeight, Rect& dest, Rect& src);

// Nearest-neighbour copy of the source rectangle into a picture of the
// destination's size, drawn with SetDIBitsToDevice; then, if that drew nothing
// or the device cannot take DIBs, through a compatible bitmap and StretchBlt.
void DrawThroughFallback(HDC dc, const Rect& dest, const TDib& dib, const Rect& src, DWORD rop);

// Source row or column of destination index i for the fallback's mapping.
int FallbackSourceIndex(int srcStart, int srcSize, int destSize, int i);

}  // namespace pictavia::detail
