#pragma once
// Where a picture lands on a printed page and in the preview, and how one
// percentage follows the other when the aspect ratio is kept. Portable.

#include <cstdint>

namespace pictavia {

// Nearest integer, halves to the even neighbour.
int64_t RoundHalfEven(double value);

struct PrintOptions {
    bool UseWholePage = true;  // else "User defined": the two percentages
    bool KeepAspect = true;
    bool Centered = true;
    int32_t WidthPercent = 50;
    int32_t HeightPercent = 50;
};

struct PrintPlacement {
    int64_t X = 0, Y = 0, W = 0, H = 0;
};

// The picture's size and position on a page of pageW x pageH pixels.
// Nothing (all zero) for an empty page or picture.
PrintPlacement PlacePicture(int64_t pageW, int64_t pageH, int64_t picW, int64_t picH,
                            const PrintOptions& options);

// The paper drawn in a preview box of boxW x boxH for a page of pageW x pageH.
PrintPlacement PreviewPaper(int64_t boxW, int64_t boxH, int64_t pageW, int64_t pageH);

inline constexpr int32_t kMinPercent = 1;
inline constexpr int32_t kMaxPercent = 100;

// The height percentage that keeps the picture's proportions for a width
// percentage (truncated, then held inside 1..100), and the mirror rule.
// The raw values say whether the pair can match the picture at all.
double RawHeightPercent(int32_t widthPercent, int64_t picW, int64_t picH, int64_t pageW,
                        int64_t pageH);
double RawWidthPercent(int32_t heightPercent, int64_t picW, int64_t picH, int64_t pageW,
                       int64_t pageH);
int32_t ClampPercent(double raw);

}  // namespace pictavia
