#pragma once
// One compositor draws the show's frames for every view that plays it: each
// slide (the picture decoded no larger than needed, fitted and centred on the
// background, its caption drawn as the pages draw it) is prepared once, and
// any moment is a blend of two prepared slides. Portable: no window-system calls.

#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "compositor/captionpaint.h"
#include "compositor/framegeometry.h"
#include "compositor/rgbframe.h"
#include "document/slidelayout.h"
#include "document/slideshow.h"

namespace pictavia {

// What the frames need of the document, copied so that it may change meanwhile.
struct ShowContent {
    std::vector<std::string> Files;
    std::vector<std::string> Captions;  // UTF-8
    std::vector<int32_t> Turns;         // the user's quarter turns
    TShowSettings Settings{};
};
ShowContent ContentOf(const TSlideshow& doc);
// Each picture's size as shown, from its header alone; 0 x 0 when unreadable.
PictureSize ShownSize(const ShowContent& show, size_t index);

struct PreparedSlide {
    RgbFrame Pixels;
    PixelRect Picture;  // where the picture lies; the whole page for an unreadable one
    bool Readable = false;
    std::vector<std::string> CaptionLines;  // UTF-8, as drawn
};

class SlideCompositor {
  public:
    // frame: the frames' size; none: FrameSizeFor the show's page. Reads
    // every picture's header for the page's shape.
    explicit SlideCompositor(const ShowContent& show,
                             std::optional<PictureSize> frame = std::nullopt);
    // The same for a caller that has read the headers: each picture's size as
    // shown (turned), 0 x 0 for one that cannot be read.
    SlideCompositor(ShowContent show, std::vector<PictureSize> shownSizes,
                    std::optional<PictureSize> frame);
    ~SlideCompositor();
    SlideCompositor(const SlideCompositor&) = delete;
    SlideCompositor& operator=(const SlideCompositor&) = delete;

    PictureSize Page() const { return Geometry.Page; }
    PictureSize FrameSize() const { return Frame; }

    // Picture n's slide (1-based), prepared on first use; 0 or a number
    // beyond the show: the background.
    const PreparedSlide& Slide(int32_t picture);
    // A slide made anew, kept nowhere: for a thread that prepares ahead of the
    // one that composes (the only call that may run beside the others).
    PreparedSlide Prepare(int32_t picture);
    // Hands in a slide made by Prepare, for a frame to come.
    void Keep(int32_t picture, PreparedSlide slide);

    // The frame seen at a moment. A still frame is its slide itself, no copy;
    // a fade is blended into the compositor's own frame. Slides a frame has
    // shown and this one no longer shows are dropped; those kept for frames
    // to come stay. Valid until the next call.
    const RgbFrame& Compose(const ShowFrame& frame);

    size_t SlidesHeld() const { return Slides.size(); }

  private:
    void DropShownBut(int32_t a, int32_t b);

    const ShowContent Show;
    std::vector<PictureSize> Sizes;  // as shown (turned); 0 x 0 when unreadable
    PictureSize Frame;
    PageInFrame Geometry;
    PreparedSlide Background;
    std::map<int32_t, PreparedSlide> Slides;
    std::set<int32_t> Shown;  // the pictures frames have shown
    RgbFrame Blended;
    std::mutex CaptionLock;  // FreeType's faces serve one thread at a time
    CaptionPainter Captions;
};

}  // namespace pictavia
