/*
 * Works out where things stand on a page and what is seen at each moment. The page size gives the
 * picture's box, and the caption is placed relative to that box, not to the page. PlanShowSteps
 * turns the show into a flat list of steps, and TShowClock walks it with an index, the picture
 * faded from and the time since the step began. Time passing and stepping by hand both change step
 * through Enter, which restarts the fade.
 */
#include "document/slidelayout.h"

#include <algorithm>
#include <map>
#include <utility>

#include "document/captionwrap.h"
#include "document/slideshow.h"

namespace pictavia {

PictureSize SlidePageSize(std::span<const PictureSize> pictures) {
    // Shapes are told apart to a thousandth of the width (4000 x 3000 and
    // 4032 x 3024 are one shape); on a tie the shape seen first wins.
    std::map<int64_t, int32_t> counts;
    int64_t best = 0;
    int32_t bestCount = 0;
    for (const PictureSize& picture : pictures) {
        if (picture.Width <= 0 || picture.Height <= 0) {
            continue;
        }
        // Height per thousand of width, rounded: 4000 x 3000 and 4032 x 3024 both give 750.
        const int64_t shape = (int64_t(picture.Height) * 1000 + picture.Width / 2) / picture.Width;
        if (++counts[shape] > bestCount) {
            best = shape;
            bestCount = counts[shape];
        }
    }
    if (bestCount == 0) {
        return {kPageWidth, kPageHeight};
    }
    // Shape 750 gives (750 * 1024 + 500) / 1000 = 768. The clamp keeps the height within 341 to
    // 3072.
    const int64_t height = (best * kPageWidth + 500) / 1000;
    return {kPageWidth, int32_t(std::clamp<int64_t>(height, kPageWidth / kMaxPageAspect,
                                                    int64_t(kPageWidth) * kMaxPageAspect))};
}

SlideBox PictureBoxOnPage(PictureSize picture, PictureSize page) {
    if (picture.Width <= 0 || picture.Height <= 0) {
        return {0, 0, double(page.Width), double(page.Height)};
    }
    // The smaller ratio keeps both sides on the page: 3000 x 4000 on 1024 x 768 scales by 0.192 to
    // 576 x 768, with 224 units free on the left and right.
    const double scale =
        std::min(double(page.Width) / picture.Width, double(page.Height) / picture.Height);
    const double width = picture.Width * scale;
    const double height = picture.Height * scale;
    return {(page.Width - width) / 2, (page.Height - height) / 2, width, height};
}

namespace {

// The place of a caption's lines, broken by wrap(fontSize, room).
template <class Wrap>
CaptionPlace PlaceLines(const TShowSettings& s, const SlideBox& box, const Wrap& wrap) {
    CaptionPlace place;
    place.FontSize = std::max<int32_t>(s.FontSize, 1);
    place.X = box.X + box.Width * (s.TextPosX / 100.0);
    // The room runs from the caption's start to the box's right edge, less the outline. Wrapping
    // comes before the baseline because the number of lines decides how far the first one is
    // raised.
    place.Lines = wrap(place.FontSize, box.X + box.Width - place.X - kCaptionOutline);
    place.Leading = place.FontSize * kCaptionLeading;
    // TextPosY counts down from the top while Y grows upwards: 95 in a box 768 high puts the
    // baseline 38.4 above the box's bottom, before any lines above are added.
    place.FirstBaseline = box.Y + box.Height * (1.0 - s.TextPosY / 100.0) +
                          place.Leading * double(CaptionLinesAbove(place.Lines.size(), s.TextPosY));
    return place;
}

}  // namespace

CaptionPlace PlaceCaption(const char* caption, const TShowSettings& s, const SlideBox& box) {
    if (caption == nullptr || *caption == '\0') {
        return {};
    }
    return PlaceLines(s, box, [caption](double fontSize, double room) {
        return WrappedCaptionLines(caption, fontSize, room);
    });
}

CaptionPlace PlaceCaption(std::string_view utf8, const TShowSettings& s, const SlideBox& box,
                          const CharacterWidth& width) {
    if (utf8.empty()) {
        return {};
    }
    std::vector<size_t> paragraphs;
    // The wrapper fills paragraphs while PlaceLines runs, so it can be moved into the place only
    // afterwards.
    CaptionPlace place =
        PlaceLines(s, box, [utf8, &width, &paragraphs](double fontSize, double room) {
            return WrappedCaptionLines(utf8, fontSize, room, width, &paragraphs);
        });
    place.Paragraphs = std::move(paragraphs);
    return place;
}

// Two pictures with Bleeding give the steps 1, 0, 2, 0; without it 1, 2, 0. When first lies beyond
// count, only the closing background is left.
std::vector<ShowStep> PlanShowSteps(int32_t count, const TShowSettings& s, int32_t first) {
    std::vector<ShowStep> steps;
    for (int32_t n = std::max(first, 1); n <= count; ++n) {
        steps.push_back({n, s.StopTime / 1000.0});
        if (s.Bleeding && n < count) {
            steps.push_back({0, kBetweenPicturesSeconds});
        }
    }
    steps.push_back({0, -1});
    return steps;
}

}  // namespace pictavia

namespace pictavia {

TShowClock::TShowClock(std::vector<ShowStep> steps, double fadeSeconds)
    : Steps(std::move(steps)), Fade(std::max(fadeSeconds, 0.0)) {
    // The other methods read Steps[Index] and Steps.size() - 1 unchecked, so there must be at
    // least one step.
    if (Steps.empty()) {
        Steps.push_back({0, -1});
    }
}

void TShowClock::Enter(size_t index, int32_t from) {
    Index = index;
    From = from;
    Elapsed = 0;
}

void TShowClock::Advance(double seconds, Ready ready, const void* context) {
    // The background is asked for too, as picture 0; ready must accept it or the show stops there.
    if (seconds <= 0 || !ready(context, Steps[Index].Picture)) {
        return;  // a step waits at its start until its picture is ready
    }
    // With a fade of 1 s, 0.4 s plus 0.8 s stops at 1, while a step already 2.5 s old keeps its
    // 2.5 s.
    if (Paused_) {
        // A fade under way (a step taken while paused) ends; the show stays.
        Elapsed = std::max(Elapsed, std::min(Elapsed + seconds, Fade));
        return;
    }
    Elapsed += seconds;
    // One long call may pass several steps. With a fade of 1 s and a stop of 3 s, an elapsed time
    // of 4.5 s enters the next step at 0.5 s. A negative duration or the last step ends the loop.
    while (Steps[Index].Duration >= 0 && Index + 1 < Steps.size() &&
           Elapsed >= Fade + Steps[Index].Duration) {
        if (!ready(context, Steps[Index + 1].Picture)) {
            // Holding the time at the step's end keeps the wait from being taken off the next
            // picture's fade.
            Elapsed = Fade + Steps[Index].Duration;  // stays until the next is ready
            return;
        }
        // Taken before Enter, which changes Index and sets Elapsed to 0.
        const double over = Elapsed - (Fade + Steps[Index].Duration);
        Enter(Index + 1, Steps[Index].Picture);
        Elapsed = over;
    }
}

size_t TShowClock::NextPicture(size_t index) const {
    for (size_t i = index + 1; i < Steps.size(); ++i) {
        if (Steps[i].Picture > 0) {
            return i;
        }
    }
    return Steps.size() - 1;
}

void TShowClock::StepForward() {
    if (Index + 1 < Steps.size()) {
        // Background steps in between are skipped, and the new picture fades in over the current
        // step's picture, even when that one was still fading in.
        Enter(NextPicture(Index), Steps[Index].Picture);
    }
}

void TShowClock::StepBack() {
    // The test comes before the decrement, so the unsigned index stops at 0 without wrapping. From
    // the closing background this finds the last picture.
    for (size_t i = Index; i-- > 0;) {
        if (Steps[i].Picture > 0) {
            Enter(i, Steps[Index].Picture);
            return;
        }
    }
}

ShowFrame TShowClock::Frame() const {
    // Without a fade a step is fully seen at once, and nothing is divided by zero.
    const double mix = Fade > 0 ? std::min(Elapsed / Fade, 1.0) : 1.0;
    return {From, Steps[Index].Picture, mix};
}

bool TShowClock::Ended() const {
    return Index + 1 == Steps.size() && Frame().Mix >= 1;
}

std::vector<int32_t> TShowClock::PicturesWanted() const {
    std::vector<int32_t> wanted;
    const auto want = [&wanted](int32_t picture) {
        if (picture > 0 && std::find(wanted.begin(), wanted.end(), picture) == wanted.end()) {
            wanted.push_back(picture);
        }
    };
    want(Steps[Index].Picture);
    want(From);
    want(Steps[NextPicture(Index)].Picture);
    return wanted;
}

}  // namespace pictavia
