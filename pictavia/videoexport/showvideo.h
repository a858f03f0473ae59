#pragma once
// The whole show written as an MP4 video: its music read first (a file that
// cannot be the music is refused before anything is written), then every
// moment of the show as the compositor draws it, a stop stored as one held
// frame and a fade frame by frame. Portable: no window-system calls.

#include <cstdint>
#include <string>

#include "document/resample.h"

namespace pictavia {
class TSlideshow;
}

namespace videoexport {

// What the program running the export is told, and asked, along the way.
class ShowVideoHost {
  public:
    virtual ~ShowVideoHost() = default;
    // When picture n (1-based) of count is first drawn.
    virtual void Progress(int32_t /*n*/, int32_t /*count*/, const std::string& /*fileName*/) {}
    // Picture n could not be read and is shown as a black slide.
    virtual void PictureUnreadable(int32_t /*n*/, const std::string& /*fileName*/) {}
    // Asked before each stop and each frame of a fade: true ends the export
    // with nothing written.
    virtual bool Cancelled() { return false; }
};

enum class ShowVideoOutcome {
    Done,          // written and put in place
    MusicRefused,  // the music cannot be read; nothing was written
    Failed,        // the video could not be written; the destination is untouched
    Cancelled,     // the host asked to stop; the destination is untouched
    Refused,       // keepOnlyComplete and a picture was unreadable; the destination is untouched
};

struct ShowVideoResult {
    ShowVideoOutcome Outcome = ShowVideoOutcome::Done;
    std::string Message;                // the reason, naming its file, for MusicRefused and Failed
    int32_t Unreadable = 0;             // pictures shown as black slides
    pictavia::PictureSize Frame{0, 0};  // the frames' size, as the compositor draws them
    int64_t Frames = 0;                 // of 1/30 s
};

// Writes the show as an MP4 file to path. keepOnlyComplete: a show with an
// unreadable picture is not put in place.
ShowVideoResult ExportShowVideo(const pictavia::TSlideshow& doc, const std::string& path,
                                ShowVideoHost& host, bool keepOnlyComplete = false);

}  // namespace videoexport
