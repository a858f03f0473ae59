/*
 * Turns a show's pictures and captions into finished frames. The constructor fixes the page, the
 * frame size, the geometry between them and an empty background; Prepare builds a slide on a copy
 * of that background, and Slide caches the result by picture number. Compose picks or blends the
 * slides for a moment and drops those already shown that it no longer needs. Prepare leaves the
 * cache alone, so another thread can run it, with the caption painter guarded by a lock; its
 * result comes in through Keep on the composing thread.
 */
#include "compositor/slidecompositor.h"

#include <algorithm>
#include <cstdlib>
#include <utility>

#include "bildkit/bildkit.h"

namespace pictavia {

ShowContent ContentOf(const TSlideshow& doc) {
    ShowContent show;
    for (const TPictureEntry& entry : doc.Pictures()) {
        show.Files.emplace_back(entry.FileName);
        show.Captions.emplace_back(entry.Caption != nullptr ? entry.Caption : "");
        show.Turns.push_back(entry.Turn);
    }
    show.Settings = doc.Settings;
    return show;
}

// The index must lie within Files; a missing turn counts as 0.
PictureSize ShownSize(const ShowContent& show, size_t index) {
    const int32_t turn = index < show.Turns.size() ? show.Turns[index] : 0;
    const bildkit::PictureFacts facts = bildkit::ReadPictureFacts(show.Files[index].c_str(), turn);
    return facts.Problem == bildkit::PictureProblem::None ? PictureSize{facts.Width, facts.Height}
                                                          : PictureSize{0, 0};
}

namespace {

std::vector<PictureSize> ShownSizes(const ShowContent& show) {
    std::vector<PictureSize> sizes;
    for (size_t i = 0; i < show.Files.size(); ++i) {
        sizes.push_back(ShownSize(show, i));
    }
    return sizes;
}

PictureSize SizeOf(const TDib& dib) {
    return {dib.Header->biWidth, std::abs(dib.Header->biHeight)};
}

}  // namespace

SlideCompositor::SlideCompositor(const ShowContent& show, std::optional<PictureSize> frame)
    : SlideCompositor(show, ShownSizes(show), frame) {}

SlideCompositor::SlideCompositor(ShowContent show, std::vector<PictureSize> shownSizes,
                                 std::optional<PictureSize> frame)
    : Show(std::move(show)), Sizes(std::move(shownSizes)) {
    // Gives Sizes exactly one entry per file, so Prepare can index it with any valid picture
    // number. Missing entries become 0 x 0, that is, unreadable.
    Sizes.resize(Show.Files.size(), PictureSize{0, 0});
    const PictureSize page = SlidePageSize(Sizes);
    // The order matters: the frame size may come from the page, the geometry needs both, and the
    // background needs the frame and the geometry.
    Frame = frame.value_or(FrameSizeFor(page));
    Geometry = PageInFrame(page, Frame);
    Background.Pixels = RgbFrame(Frame.Width, Frame.Height, Show.Settings.BackgroundColor);
    Background.Picture = Geometry.RectOf(PictureBoxOnPage({0, 0}, page));
}

SlideCompositor::~SlideCompositor() = default;

PreparedSlide SlideCompositor::Prepare(int32_t picture) {
    if (picture < 1 || size_t(picture) > Show.Files.size()) {
        return Background;
    }
    const size_t index = size_t(picture - 1);
    PreparedSlide slide;
    slide.Pixels = Background.Pixels;
    // Decoded no larger than its place in the frame, as far as its decoder can.
    const PixelRect place = Geometry.RectOf(PictureBoxOnPage(Sizes[index], Geometry.Page));
    bildkit::DibOwner dib;
    int32_t kind = 0;
    // The turn is passed along, so the decoded picture matches the turned sizes in Sizes. The
    // target is at least 1 x 1, even if the place rounds to nothing.
    bildkit::OpenReducedPicture(dib.Out(), Show.Files[index].c_str(),
                                index < Show.Turns.size() ? Show.Turns[index] : 0,
                                std::max(place.Width(), 1), std::max(place.Height(), 1), {}, kind);
    slide.Readable = dib.HasPicture();
    PictureSize size{0, 0};
    if (slide.Readable) {
        // The size from the header wins, because the decoded picture may be a reduced one. If the
        // header gave 0 x 0 but decoding worked, the decoded size supplies the shape; if decoding
        // failed, size stays 0 x 0 whatever the header said.
        size = Sizes[index].Width > 0 ? Sizes[index] : SizeOf(dib.Get());
    }
    const SlideBox box = PictureBoxOnPage(size, Geometry.Page);
    slide.Picture = Geometry.RectOf(box);
    if (slide.Readable) {
        DrawScaledPicture(dib.Get(), slide.Picture, slide.Pixels);
    } else {
        // Black where the picture would be, as the PDF's placeholder shows it.
        for (int32_t y = std::max(slide.Picture.Top, 0);
             y < std::min(slide.Picture.Bottom, slide.Pixels.Height); ++y) {
            uint8_t* row = slide.Pixels.Row(y);
            const int32_t left = std::clamp(slide.Picture.Left, 0, slide.Pixels.Width);
            // Clamped from left upwards, so the range to fill cannot run backwards.
            const int32_t right = std::clamp(slide.Picture.Right, left, slide.Pixels.Width);
            std::fill(row + size_t(left) * 3, row + size_t(right) * 3, uint8_t(0));
        }
    }
    const std::string& caption = index < Show.Captions.size() ? Show.Captions[index] : "";
    // Taken only now, so that decoding and scaling on two threads can overlap; it is held until
    // the function returns.
    const std::lock_guard<std::mutex> guard(CaptionLock);
    slide.CaptionLines = Captions.Draw(caption, Show.Settings, box, Geometry, slide.Pixels);
    return slide;
}

void SlideCompositor::Keep(int32_t picture, PreparedSlide slide) {
    Slides[picture] = std::move(slide);
}

// The reference stays good while other slides are added, since std::map does not move its
// elements; Compose relies on this when it fetches two slides in turn.
const PreparedSlide& SlideCompositor::Slide(int32_t picture) {
    if (picture < 1 || size_t(picture) > Show.Files.size()) {
        return Background;
    }
    auto found = Slides.find(picture);
    if (found == Slides.end()) {
        found = Slides.emplace(picture, Prepare(picture)).first;
    }
    return found->second;
}

// A slide goes only if a frame has shown it and it is neither a nor b. With 1 and 2 shown and 4
// handed in by Keep, a fade from 2 to 3 drops 1 and leaves 4.
void SlideCompositor::DropShownBut(int32_t a, int32_t b) {
    Shown.insert(a);
    Shown.insert(b);
    std::erase_if(Slides, [this, a, b](const auto& slide) {
        return slide.first != a && slide.first != b && Shown.count(slide.first) != 0;
    });
}

const RgbFrame& SlideCompositor::Compose(const ShowFrame& frame) {
    // Rounded to 256 steps: a mix of 0.999 gives 256 and counts as finished, 0.001 gives 0 and
    // shows From alone, both without blending.
    const auto mix = uint32_t(std::clamp(frame.Mix, 0.0, 1.0) * 256 + 0.5);
    if (mix >= 256) {
        DropShownBut(frame.To, frame.To);
        return Slide(frame.To).Pixels;
    }
    DropShownBut(frame.From, frame.To);
    if (mix == 0) {
        return Slide(frame.From).Pixels;
    }
    const RgbFrame& from = Slide(frame.From).Pixels;
    BlendFrames(from, Slide(frame.To).Pixels, mix, Blended);
    return Blended;
}

}  // namespace pictavia
