#pragma once
// Where the show's page lies in a frame. Portable: no window-system calls.

#include "compositor/rgbframe.h"
#include "document/slidelayout.h"

namespace pictavia {

// The largest frames the show is drawn in: full HD, turned for portrait pages.
inline constexpr int32_t kFrameLong = 1920;
inline constexpr int32_t kFrameShort = 1080;

// The page's shape scaled to fit kFrameLong x kFrameShort (landscape and
// square pages) or kFrameShort x kFrameLong (portrait), each side rounded to
// an even number of pixels, as video encoders want them.
PictureSize FrameSizeFor(PictureSize page);

// The page fitted and centred in a frame, in fractional pixels from the top left.
struct PageInFrame {
    double Scale = 1, Left = 0, Top = 0;
    PictureSize Page{kPageWidth, kPageHeight};

    PageInFrame() = default;
    PageInFrame(PictureSize page, PictureSize frame);
    double X(double pageX) const { return Left + pageX * Scale; }
    // Page units count from the bottom, frames from the top.
    double Y(double pageY) const { return Top + (Page.Height - pageY) * Scale; }
    // The whole pixels a box covers, its edges rounded to the nearest.
    PixelRect RectOf(const SlideBox& box) const;
};

}  // namespace pictavia
