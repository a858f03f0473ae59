#pragma once
// How a show looks and runs, the same for the exported pages and for Play: the
// page's shape, the picture's box on it, where the caption stands and how its
// lines break, and the steps of the show with their fades and stops.
// Portable: no window-system calls.

#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "document/captionwrap.h"
#include "document/resample.h"

namespace pictavia {

struct TShowSettings;

// Pages are 1024 units wide like the screens the presentation was made for,
// so the caption's font size keeps its proportion to a picture as wide as the
// page. Their height follows the show (SlidePageSize); 4:3 without pictures.
inline constexpr int32_t kPageWidth = 1024;
inline constexpr int32_t kPageHeight = 768;
// Panoramas and strips beyond 3:1 are shown on a page of 3:1 (or 1:3).
inline constexpr int32_t kMaxPageAspect = 3;

// The page's shape: the most common picture shape of the show, so that most
// pictures fill their page whole (a show of portraits gets portrait pages)
// and the rest are centred on the background. Empty sizes are not counted.
PictureSize SlidePageSize(std::span<const PictureSize> pictures);

// A rectangle in page units from the page's bottom left.
struct SlideBox {
    double X, Y, Width, Height;
};

// The picture as large as it fits, aspect kept, centred; the whole page for
// an empty size (a picture that could not be read).
SlideBox PictureBoxOnPage(PictureSize picture, PictureSize page);

// The caption on a picture's box: the first baseline lies at the X/Y
// percentages of the box; a caption of several lines in the lower half grows
// upwards so that its last line keeps that place. Lines are broken where they
// would leave the box (its outline included).
struct CaptionPlace {
    double X = 0;
    double FirstBaseline = 0;  // page units from the bottom
    double FontSize = 1;
    double Leading = 0;  // distance of the lines' baselines
    std::vector<std::string> Lines;
    // Of UTF-8 text: for each line, the caption's own line it was broken from.
    std::vector<size_t> Paragraphs;
};
// The outline's width (half of it lies outside the letters).
inline constexpr double kCaptionOutline = 1;
// No lines for a null or empty caption.
CaptionPlace PlaceCaption(const char* caption, const TShowSettings& s, const SlideBox& box);
// The same for UTF-8 text drawn in another font, measured with width.
CaptionPlace PlaceCaption(std::string_view utf8, const TShowSettings& s, const SlideBox& box,
                          const CharacterWidth& width);

// One step of the show: a picture (1-based) or the background (0) fades in
// over the fade time, then stays for Duration seconds; negative: it stays
// (the end).
struct ShowStep {
    int32_t Picture = 0;
    double Duration = -1;
};

// A background step between two pictures in "Bleeding" mode only carries the
// fade out; it advances at once. Not 0, which a PDF viewer may read as "never".
inline constexpr double kBetweenPicturesSeconds = 0.01;

// The steps from picture `first` to the last of `count`: "Bleeding" fades
// every picture out to the background before the next fades in, "Cross
// fadeing" fades each straight into the next. Both end on the background.
std::vector<ShowStep> PlanShowSteps(int32_t count, const TShowSettings& s, int32_t first = 1);

}  // namespace pictavia

namespace pictavia {

// What is seen at a moment of the show: To fading in over From, Mix running
// from 0 to 1 over the fade time. Pictures are 1-based; 0 is the background.
struct ShowFrame {
    int32_t From = 0;
    int32_t To = 0;
    double Mix = 0;
    bool operator==(const ShowFrame&) const = default;
};

// The show's clock over its steps, as Play runs them: each step fades in, then
// stays for its duration, then the next begins. A step waits at its start
// until its picture is ready (Ready), so a slow picture is never skipped or
// faded in half drawn. The user may pause and step to the next or the
// previous picture, which fades in over what is seen.
class TShowClock {
  public:
    TShowClock(std::vector<ShowStep> steps, double fadeSeconds);

    using Ready = bool (*)(const void* context, int32_t picture);
    // Running time passes; while paused only a fade under way goes on.
    void Advance(double seconds, Ready ready, const void* context);
    void SetPaused(bool paused) { Paused_ = paused; }
    bool Paused() const { return Paused_; }
    // To the next picture (at the last: to the closing background) or the
    // previous one (none before the first: nothing happens).
    void StepForward();
    void StepBack();

    ShowFrame Frame() const;
    // The closing background has faded in.
    bool Ended() const;
    // The pictures to keep ready: those seen now and the next one.
    std::vector<int32_t> PicturesWanted() const;

  private:
    void Enter(size_t index, int32_t from);
    size_t NextPicture(size_t index) const;  // the index of the next picture step, or the last

    std::vector<ShowStep> Steps;
    double Fade;
    size_t Index = 0;
    double Elapsed = 0;  // since the step began to fade in
    int32_t From = 0;
    bool Paused_ = false;
};

}  // namespace pictavia
