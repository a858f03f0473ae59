/*
 * Fits a page into a frame with one scale for both directions, so its shape is kept, and centres
 * it there.
 */
#include "compositor/framegeometry.h"

#include <algorithm>
#include <cmath>

namespace pictavia {

namespace {

// Halved, rounded and doubled: 607.5 gives 304 * 2 = 608.
int32_t EvenPixels(double length) {
    return std::max<int32_t>(2, int32_t(std::lround(length / 2)) * 2);
}

}  // namespace

PictureSize FrameSizeFor(PictureSize page) {
    if (page.Width <= 0 || page.Height <= 0) {
        return {kFrameLong, kFrameShort};
    }
    const bool portrait = page.Height > page.Width;
    const double width = portrait ? kFrameShort : kFrameLong;
    const double height = portrait ? kFrameLong : kFrameShort;
    // The tighter side decides: a 400 x 300 page gets min(4.8, 3.6) = 3.6, so 1440 x 1080.
    const double scale = std::min(width / page.Width, height / page.Height);
    return {std::min(EvenPixels(page.Width * scale), int32_t(width)),
            std::min(EvenPixels(page.Height * scale), int32_t(height))};
}

PageInFrame::PageInFrame(PictureSize page, PictureSize frame) : Page(page) {
    Scale = std::min(double(frame.Width) / page.Width, double(frame.Height) / page.Height);
    Left = (frame.Width - page.Width * Scale) / 2;
    Top = (frame.Height - page.Height * Scale) / 2;
}

// The box's upper edge, Y + Height, becomes the smaller pixel row.
PixelRect PageInFrame::RectOf(const SlideBox& box) const {
    return {int32_t(std::lround(X(box.X))), int32_t(std::lround(Y(box.Y + box.Height))),
            int32_t(std::lround(X(box.X + box.Width))), int32_t(std::lround(Y(box.Y)))};
}

}  // namespace pictavia
