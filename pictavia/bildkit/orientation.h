#pragma once
// Pictures stored turned or mirrored (a camera held sideways): the orientation
// a JPEG's EXIF block or a TIFF tag gives, and turning the picture upright.
// Values as in EXIF and TIFF: 1 upright, 2 mirrored, 3 turned half round,
// 4 upside down mirrored, 5..8 the same four with rows and columns swapped.

#include <cstdint>
#include <span>

#include "bildkit/bildkit.h"

namespace bildkit {

inline constexpr int kUpright = 1;

// The orientation in an APP1 segment's data ("Exif\0\0" and a TIFF structure);
// kUpright for anything else or anything damaged. Nothing else is read from it.
int ExifOrientation(std::span<const uint8_t> app1);

// Whether a picture stored with `orientation` shows with width and height swapped.
inline bool SwapsSides(int orientation) {
    return orientation >= 5 && orientation <= 8;
}

// Replaces `dib` (1, 4, 8 or 24 bits) by its upright picture; false (and `dib`
// untouched) when the memory for the new one cannot be had.
bool TurnUpright(TDib& dib, int orientation);

// The orientation whose upright picture is the stored one turned clockwise by
// quarterTurns: the same turn TurnUpright makes for a camera.
inline int OrientationOfTurn(int quarterTurns) {
    static constexpr int kOrientations[] = {kUpright, 6, 3, 8};
    return kOrientations[NormalQuarterTurns(quarterTurns)];
}

}  // namespace bildkit
