#include "compositor/framegeometry.h"

#include <gtest/gtest.h>

namespace {

using pictavia::FrameSizeFor;
using pictavia::PictureSize;

TEST(FrameGeometry, PageScaledIntoFullHdEvenSides) {
    const struct {
        PictureSize Page, Frame;
    } cases[] = {
        {{1024, 768}, {1440, 1080}},   // 4:3
        {{1024, 576}, {1920, 1080}},   // 16:9 fills it
        {{1024, 1365}, {1080, 1440}},  // portrait: turned frame
        {{1024, 1024}, {1080, 1080}},  // square counts as landscape
        {{1024, 341}, {1920, 640}},    // a 3:1 strip, 639.4 rounded to even
        {{1024, 767}, {1442, 1080}},   // 1441.9 to even
        {{1024, 3072}, {640, 1920}},   // the tallest page
        {{0, 0}, {1920, 1080}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.Page.Width) + "x" + std::to_string(c.Page.Height));
        const PictureSize frame = FrameSizeFor(c.Page);
        EXPECT_EQ(frame.Width, c.Frame.Width);
        EXPECT_EQ(frame.Height, c.Frame.Height);
        EXPECT_EQ(frame.Width % 2, 0);
        EXPECT_EQ(frame.Height % 2, 0);
    }
}

TEST(FrameGeometry, BoxesLandOnPixelsFromTheTop) {
    const pictavia::PageInFrame page({1024, 768}, {1440, 1080});
    // A portrait box centred on the page: its pixels from the frame's top.
    const pictavia::PixelRect rect = page.RectOf({256, 0, 512, 768});
    EXPECT_EQ(rect, (pictavia::PixelRect{360, 0, 1080, 1080}));
    EXPECT_EQ(page.RectOf({0, 384, 1024, 384}), (pictavia::PixelRect{0, 0, 1440, 540}));
}

}  // namespace
