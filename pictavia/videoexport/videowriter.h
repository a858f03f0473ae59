#pragma once
// Writes a show as an MP4 file: H.264 (openh264, Constrained Baseline, 4:2:0,
// BT.709, 30 frames a second) and, with music, AAC-LC 48 kHz stereo; the index
// at the front so that playing starts before the whole file is read. The file
// is written beside its place and put there only when it is complete.

#include <cstdint>
#include <memory>
#include <string>

#include "document/resample.h"
#include "videoexport/musictrack.h"
#include "videoexport/rgbtoyuv.h"

namespace videoexport {

inline constexpr int kVideoFramesPerSecond = 30;

struct VideoSize {
    int32_t Width = 0;
    int32_t Height = 0;
};

// The frame size of a show whose pages have this shape: the page scaled to
// fit 1920 x 1080 (1080 x 1920 for a page taller than wide), rounded to even
// sizes as 4:2:0 needs. No bars are encoded: players put the picture on their
// own black. 1080 lines keep the stream within level 4.
VideoSize VideoFrameSize(pictavia::PictureSize page);

enum class VideoError {
    None,
    BadSize,       // not even, or beyond 1920 x 1080 / 1080 x 1920
    CannotCreate,  // no file can be made beside the destination
    Encoder,       // the encoders or the muxer refused
    WriteFailed,   // the disk refused the bytes (full, removed)
    WrongLength,   // fewer or more frames than the show was opened with
};

std::string DescribeVideoError(VideoError error, const std::string& path);

// How a picture shown for several frames in a row is stored.
enum class StillFrames {
    // One frame that lasts as long as the picture stays: one encoder pass for
    // the whole stop, whatever its length.
    Held,
    // A frame every 1/30 s whose blocks the encoder skips: a few bytes each,
    // but the encoder still compares every block of every frame.
    Repeated,
};

class VideoWriter {
  public:
    VideoWriter();
    ~VideoWriter();  // an unfinished file is removed
    VideoWriter(const VideoWriter&) = delete;
    VideoWriter& operator=(const VideoWriter&) = delete;

    // showFrames: the show's length in frames, so that the music is cut and
    // faded to it; music may be null (no audio stream then).
    VideoError Open(const std::string& path, VideoSize size, int64_t showFrames,
                    const MusicTrack* music, StillFrames stills = StillFrames::Held);
    // The picture shown for repeat frames (of 1/30 s) in a row, converted once.
    VideoError AddFrame(const RgbView& picture, int64_t repeat = 1);
    // Ends the streams, writes the index at the front and puts the file in place.
    VideoError Finish();

    int64_t FramesAdded() const;

  private:
    class Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace videoexport
