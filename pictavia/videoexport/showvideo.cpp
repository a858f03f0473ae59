#include "videoexport/showvideo.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <vector>

#include "compositor/showtimeline.h"
#include "compositor/slidecompositor.h"
#include "document/slideshow.h"
#include "videoexport/musictrack.h"
#include "videoexport/videowriter.h"

extern "C" {
#include <libavutil/log.h>
}

namespace videoexport {

namespace {

int64_t FrameAt(double seconds) {
    return std::llround(seconds * kVideoFramesPerSecond);
}

RgbView ViewOf(const pictavia::RgbFrame& frame) {
    return {frame.Pixels.data(), ptrdiff_t(frame.Width) * 3, PixelOrder::Rgb};
}

// Prepares the pictures a moment shows, telling the host of each picture the
// first time it is drawn and of each one that cannot be read.
class SlidePreparer {
  public:
    SlidePreparer(const pictavia::ShowContent& show, pictavia::SlideCompositor& compositor,
                  ShowVideoHost& host)
        : show_(show), compositor_(compositor), host_(host), seen_(show.Files.size() + 1, false) {}

    void Ready(int32_t picture) {
        if (picture < 1 || size_t(picture) > show_.Files.size() || seen_[size_t(picture)]) {
            return;
        }
        seen_[size_t(picture)] = true;
        const std::string& name = show_.Files[size_t(picture - 1)];
        host_.Progress(picture, int32_t(show_.Files.size()), name);
        pictavia::PreparedSlide slide = compositor_.Prepare(picture);
        if (!slide.Readable) {
            ++unreadable_;
            host_.PictureUnreadable(picture, name);
        }
        compositor_.Keep(picture, std::move(slide));
    }

    int32_t Unreadable() const { return unreadable_; }

  private:
    const pictavia::ShowContent& show_;
    pictavia::SlideCompositor& compositor_;
    ShowVideoHost& host_;
    std::vector<bool> seen_;
    int32_t unreadable_ = 0;
};

}  // namespace

ShowVideoResult ExportShowVideo(const pictavia::TSlideshow& doc, const std::string& path,
                                ShowVideoHost& host, bool keepOnlyComplete) {
    ShowVideoResult result;
    // The encoders' own notes on stderr are not the user's: what goes wrong
    // comes back as the result's message.
    av_log_set_level(AV_LOG_QUIET);
    const pictavia::ShowContent show = pictavia::ContentOf(doc);
    // Picture 1 is there from the first frame: it is what a player shows
    // before the video starts.
    const pictavia::ShowTimeline timeline = pictavia::ShowTimeline::Of(
        int32_t(show.Files.size()), show.Settings, pictavia::ShowOpening::PictureShown);
    // A show of no time still has one frame, of its background.
    const int64_t showFrames = std::max<int64_t>(1, FrameAt(timeline.Duration()));
    result.Frames = showFrames;

    std::optional<MusicReadResult> music;
    if (!show.Settings.MusicFile.empty()) {
        music = ReadMusicFile(show.Settings.MusicFile, double(showFrames) / kVideoFramesPerSecond);
        if (music->Error != MusicError::None) {
            result.Outcome = ShowVideoOutcome::MusicRefused;
            result.Message = DescribeMusicError(music->Error, show.Settings.MusicFile);
            return result;
        }
    }

    // The compositor's frame is the one encoded: the writer takes its size.
    pictavia::SlideCompositor compositor(show);
    result.Frame = compositor.FrameSize();
    VideoWriter writer;
    const auto failed = [&](VideoError error) {
        result.Outcome = ShowVideoOutcome::Failed;
        result.Message = DescribeVideoError(error, path);
        return result;
    };
    if (const VideoError error =
            writer.Open(path, {result.Frame.Width, result.Frame.Height}, showFrames,
                        music ? &music->Track : nullptr, StillFrames::Held);
        error != VideoError::None) {
        return failed(error);
    }

    SlidePreparer slides(show, compositor, host);
    const auto cancelled = [&] {
        result.Outcome = ShowVideoOutcome::Cancelled;
        return result;
    };
    const std::vector<pictavia::ShowSegment>& segments = timeline.Segments();
    for (size_t i = 0; i < segments.size(); ++i) {
        const pictavia::ShowSegment& segment = segments[i];
        // Segments meet exactly, so rounding each boundary once gives every
        // frame to one segment; the last runs to the show's end.
        const int64_t first = FrameAt(segment.Start);
        const int64_t end =
            i + 1 == segments.size() ? showFrames : FrameAt(segment.Start + segment.Duration);
        if (end <= first) {
            continue;
        }
        if (host.Cancelled()) {
            return cancelled();
        }
        slides.Ready(segment.From);
        slides.Ready(segment.To);
        if (!segment.Fades) {
            const pictavia::RgbFrame& frame = compositor.Compose({segment.From, segment.To, 1});
            if (const VideoError error = writer.AddFrame(ViewOf(frame), end - first);
                error != VideoError::None) {
                return failed(error);
            }
            continue;
        }
        for (int64_t k = first; k < end; ++k) {
            if (host.Cancelled()) {
                return cancelled();
            }
            const double t = double(k) / kVideoFramesPerSecond;
            const double mix = std::clamp((t - segment.Start) / segment.Duration, 0.0, 1.0);
            const pictavia::RgbFrame& frame = compositor.Compose({segment.From, segment.To, mix});
            if (const VideoError error = writer.AddFrame(ViewOf(frame));
                error != VideoError::None) {
                return failed(error);
            }
        }
    }
    result.Unreadable = slides.Unreadable();
    if (keepOnlyComplete && result.Unreadable > 0) {
        result.Outcome = ShowVideoOutcome::Refused;  // the writer removes its unfinished file
        return result;
    }
    if (const VideoError error = writer.Finish(); error != VideoError::None) {
        return failed(error);
    }
    return result;
}

}  // namespace videoexport
