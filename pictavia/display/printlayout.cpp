/*
 * Computes print and preview rectangles in whole pixels and converts between width and height
 * percentages. The functions keep no state. Integer divisions drop fractions, while user-defined
 * sizes are rounded half to even.
 */
#include "display/printlayout.h"

#include <cmath>

namespace pictavia {

// For example, 2.5 gives 2 and 3.5 gives 4.
int64_t RoundHalfEven(double value) {
    const double floor = std::floor(value);
    const double diff = value - floor;
    if (diff > 0.5) {
        return int64_t(floor) + 1;
    }
    if (diff < 0.5) {
        return int64_t(floor);
    }
    const auto down = int64_t(floor);
    return down % 2 == 0 ? down : down + 1;
}

namespace {

// Expects p to hold the full page and shrinks one side. On a 2000 x 3000 page, a 400 x 300 picture
// gets height 1500; a 300 x 900 one would need 6000, so its width becomes 1000 instead.
void KeepAspectOnWholePage(int64_t pageW, int64_t pageH, int64_t picW, int64_t picH,
                           PrintPlacement& p) {
    const int64_t fittedHeight = picH * pageW / picW;
    if (pageH < fittedHeight) {
        p.W = picW * pageH / picH;
    } else {
        p.H = fittedHeight;
    }
}

}  // namespace

PrintPlacement PlacePicture(int64_t pageW, int64_t pageH, int64_t picW, int64_t picH,
                            const PrintOptions& options) {
    PrintPlacement p;
    if (pageW <= 0 || pageH <= 0 || picW <= 0 || picH <= 0) {
        return p;
    }
    if (options.UseWholePage) {
        p.W = pageW;
        p.H = pageH;
        if (options.KeepAspect) {
            KeepAspectOnWholePage(pageW, pageH, picW, picH, p);
        }
    } else {
        // The percentages are of the page, not of the picture, and KeepAspect has no effect here.
        // Half of 2481 pixels is 1240.5 and becomes 1240.
        p.W = RoundHalfEven(double(pageW * options.WidthPercent) / 100.0);
        p.H = RoundHalfEven(double(pageH * options.HeightPercent) / 100.0);
    }
    if (options.Centered) {
        p.X = (pageW - p.W) / 2;
        p.Y = (pageH - p.H) / 2;
    }
    return p;
}

PrintPlacement PreviewPaper(int64_t boxW, int64_t boxH, int64_t pageW, int64_t pageH) {
    PrintPlacement paper;
    if (pageW <= 0 || pageH <= 0) {
        return paper;
    }
    if (pageH < pageW) {
        paper.W = boxW;
        paper.H = boxW * pageH / pageW;
    } else {
        paper.H = boxH;
        paper.W = boxH * pageW / pageH;
    }
    paper.X = (boxW - paper.W) / 2;
    paper.Y = (boxH - paper.H) / 2;
    return paper;
}

// A 400 x 300 picture at 50 percent of a 2000 x 3000 page is 1000 x 750, so the result is 25.
double RawHeightPercent(int32_t widthPercent, int64_t picW, int64_t picH, int64_t pageW,
                        int64_t pageH) {
    if (picW <= 0 || pageH <= 0) {
        return 0.0;
    }
    return double(picH * widthPercent) / double(picW) * double(pageW) / double(pageH);
}

double RawWidthPercent(int32_t heightPercent, int64_t picW, int64_t picH, int64_t pageW,
                       int64_t pageH) {
    if (picH <= 0 || pageW <= 0) {
        return 0.0;
    }
    return double(picW * heightPercent) / double(picH) * double(pageH) / double(pageW);
}

// The range is tested before the cast, because converting a double that int32_t cannot hold is
// undefined. 0.9 gives 1 and 100.7 gives 100.
int32_t ClampPercent(double raw) {
    const double truncated = std::trunc(raw);
    if (!(truncated >= kMinPercent)) {  // also NaN
        return kMinPercent;
    }
    if (truncated > kMaxPercent) {
        return kMaxPercent;
    }
    return int32_t(truncated);
}

}  // namespace pictavia
