/*
 * Encodes pictures and optional music into an MP4 that appears at its destination only when
 * complete. Open sets up the encoders and muxer and encodes all the music, then starts a side
 * file; AddFrame converts and encodes pictures, and the packets that come out are written with the
 * music due by then; Finish drains the encoder, writes the trailer and replaces the destination.
 * The calls must come in that order, and the frames added must match the count given to Open. A
 * failure after the size check is final: it removes the side file, and later calls are refused.
 */
#include "videoexport/videowriter.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <utility>
#include <vector>

#include "compositor/framegeometry.h"
#include "document/filecommit.h"
#include "lumaro/system.h"
#include "lumaro/tempname.h"
#include "videoexport/encoders.h"
#include "videoexport/ffmpegio.h"

namespace videoexport {
namespace {

constexpr int32_t kLongSide = 1920;
constexpr int32_t kShortSide = 1080;
// The suffix of the file written beside the destination until it is complete.
constexpr const char* kWritingTag = ".writing";

// Sizes must be even because 4:2:0 halves them for chroma. The limit is a box in either
// orientation, not a pixel count: 1080 x 1920 passes, 1200 x 1200 fits neither way.
bool FitsFrameLimits(VideoSize size) {
    const bool even = size.Width % 2 == 0 && size.Height % 2 == 0;
    const bool landscape = size.Width <= kLongSide && size.Height <= kShortSide;
    const bool portrait = size.Width <= kShortSide && size.Height <= kLongSide;
    return even && size.Width > 0 && size.Height > 0 && (landscape || portrait);
}

}  // namespace

VideoSize VideoFrameSize(pictavia::PictureSize page) {
    // The compositor draws the frames at this size; one rule for both.
    const pictavia::PictureSize frame = pictavia::FrameSizeFor(page);
    return {frame.Width, frame.Height};
}

std::string DescribeVideoError(VideoError error, const std::string& path) {
    switch (error) {
        case VideoError::None:
            return {};
        case VideoError::BadSize:
            return "The video's frame size is not one an MP4 file of this kind can hold.";
        case VideoError::CannotCreate:
            return "The video file \"" + path + "\" cannot be created there.";
        case VideoError::Encoder:
            return "The video \"" + path + "\" could not be encoded.";
        case VideoError::WriteFailed:
            return "The video file \"" + path + "\" could not be written (is the disk full?).";
        case VideoError::WrongLength:
            return "The video \"" + path + "\" did not receive the show's frames.";
    }
    return {};
}

class VideoWriter::Impl {
  public:
    // Removes the side file of a writer dropped before Finish; after a successful Finish writing_
    // is empty and the result stays.
    ~Impl() { Discard(); }

    VideoError Open(const std::string& path, VideoSize size, int64_t showFrames,
                    const MusicTrack* music, StillFrames stills);
    VideoError AddFrame(const RgbView& picture, int64_t repeat);
    VideoError Finish();
    int64_t FramesAdded() const { return framesAdded_; }

  private:
    VideoError CreateSideFile(const std::string& path);
    VideoError SetUpMuxer(VideoSize size, const MusicTrack* music);
    VideoError AddAudio(const MusicTrack& music);
    VideoError StartFile();
    VideoError EncodeFrame(AVFrame* frame, int64_t duration);
    VideoError WriteAudioUntil(int64_t videoFrame);
    VideoError Write(AVPacket& packet, const AVCodecContext& encoder, const AVStream& stream);
    VideoError CloseFile();
    VideoError Fail(VideoError error);
    void Discard();

    static int OpenForRereading(AVFormatContext* muxer, AVIOContext** io, const char* url,
                                int flags, AVDictionary** options);
    static int CloseRereading(AVFormatContext* muxer, AVIOContext* io);

    std::string target_;
    std::string writing_;  // the new file beside target_; empty once in place or removed
    lumaro::FilePtr file_;
    IoPtr io_;
    OutputFormatPtr muxer_;
    CodecContextPtr video_;
    CodecContextPtr audio_;
    AVStream* videoStream_ = nullptr;
    AVStream* audioStream_ = nullptr;
    // The whole show's music, encoded by Open and in time order; audioWritten_ is the index of the
    // next packet to write.
    std::vector<PacketPtr> audioPackets_;
    size_t audioWritten_ = 0;
    FramePtr picture_;
    PacketPtr packet_;
    int64_t showFrames_ = 0;
    // Counted in show frames, not in calls, so it is also the pts of the next picture.
    int64_t framesAdded_ = 0;
    // Starting at 0 is right because an H.264 stream opens with a key frame without being asked.
    int64_t lastKeyFrame_ = 0;
    StillFrames stills_ = StillFrames::Held;
    VideoSize size_;
    bool failed_ = false;
};

// The side file comes last but for the header, so an encoder that will not open leaves nothing on
// disk. A bad size returns before anything is allocated; muxer_ is then still null, which makes
// AddFrame and Finish refuse. AddAudio reads showFrames_, so that is set before SetUpMuxer.
VideoError VideoWriter::Impl::Open(const std::string& path, VideoSize size, int64_t showFrames,
                                   const MusicTrack* music, StillFrames stills) {
    if (!FitsFrameLimits(size)) {
        return VideoError::BadSize;
    }
    size_ = size;
    stills_ = stills;
    showFrames_ = showFrames;
    picture_.reset(av_frame_alloc());
    packet_.reset(av_packet_alloc());
    if (picture_ == nullptr || packet_ == nullptr) {
        return Fail(VideoError::Encoder);
    }
    picture_->format = AV_PIX_FMT_YUV420P;
    picture_->width = size.Width;
    picture_->height = size.Height;
    if (av_frame_get_buffer(picture_.get(), 0) < 0) {
        return Fail(VideoError::Encoder);
    }
    if (const VideoError made = SetUpMuxer(size, music); made != VideoError::None) {
        return Fail(made);
    }
    if (const VideoError created = CreateSideFile(path); created != VideoError::None) {
        return Fail(created);
    }
    return StartFile();
}

VideoError VideoWriter::Impl::SetUpMuxer(VideoSize size, const MusicTrack* music) {
    AVFormatContext* muxer = nullptr;
    if (avformat_alloc_output_context2(&muxer, nullptr, "mp4", nullptr) < 0) {
        return VideoError::Encoder;
    }
    muxer_.reset(muxer);
    video_ = OpenVideoEncoder(size.Width, size.Height);
    videoStream_ = avformat_new_stream(muxer, nullptr);
    if (video_ == nullptr || videoStream_ == nullptr ||
        avcodec_parameters_from_context(videoStream_->codecpar, video_.get()) < 0) {
        return VideoError::Encoder;
    }
    // Only a wish: avformat_write_header may choose another time base for the stream, which is why
    // Write rescales every packet.
    videoStream_->time_base = video_->time_base;
    videoStream_->avg_frame_rate = video_->framerate;
    return music != nullptr ? AddAudio(*music) : VideoError::None;
}

VideoError VideoWriter::Impl::AddAudio(const MusicTrack& music) {
    audio_ = OpenAudioEncoder();
    audioStream_ = avformat_new_stream(muxer_.get(), nullptr);
    if (audio_ == nullptr || audioStream_ == nullptr ||
        avcodec_parameters_from_context(audioStream_->codecpar, audio_.get()) < 0 ||
        !EncodeShowMusic(*audio_, music, showFrames_, audioPackets_)) {
        return VideoError::Encoder;
    }
    audioStream_->time_base = audio_->time_base;
    return VideoError::None;
}

VideoError VideoWriter::Impl::CreateSideFile(const std::string& path) {
    target_ = lumaro::FollowLinks(path);
    lumaro::RemoveAbandonedSideFiles(target_, kWritingTag);
    file_.reset(lumaro::CreateSideFile(target_, kWritingTag, writing_));
    if (file_ == nullptr) {
        // A name left here would have Discard remove a file this writer does not hold.
        writing_.clear();
        return VideoError::CannotCreate;
    }
    lumaro::HoldSideFile(file_.get());
    // FFmpeg buffers; the muxer reads the file again to move its index to the
    // front, so nothing may wait in a second buffer.
    std::setvbuf(file_.get(), nullptr, _IONBF, 0);
    io_ = OpenFileWriteIo(file_.get());
    return io_ != nullptr ? VideoError::None : VideoError::Encoder;
}

VideoError VideoWriter::Impl::StartFile() {
    AVFormatContext* muxer = muxer_.get();
    muxer->pb = io_.get();
    // Tells FFmpeg that pb belongs to the caller, so it neither opens nor closes it. The two
    // callbacks below serve the second, reading handle that faststart asks for while the trailer
    // is written.
    muxer->flags |= AVFMT_FLAG_CUSTOM_IO;
    muxer->opaque = this;
    muxer->io_open = OpenForRereading;
    muxer->io_close2 = CloseRereading;
    AVDictionary* options = nullptr;
    av_dict_set(&options, "movflags", "+faststart", 0);
    const int written = avformat_write_header(muxer, &options);
    // avformat_write_header leaves the options it did not use in the dictionary, so it is freed on
    // success and failure alike.
    av_dict_free(&options);
    // An error recorded in io_ means the file refused the bytes; without one the muxer itself
    // failed. The same test picks the message in Write and Finish.
    return written < 0 ? Fail(io_->error < 0 ? VideoError::WriteFailed : VideoError::Encoder)
                       : VideoError::None;
}

// The muxer's second look at its own file, when it moves the index to the front.
int VideoWriter::Impl::OpenForRereading(AVFormatContext* muxer, AVIOContext** io, const char*,
                                        int flags, AVDictionary**) {
    const auto* self = static_cast<const Impl*>(muxer->opaque);
    if ((flags & AVIO_FLAG_WRITE) != 0) {
        return AVERROR(EINVAL);
    }
    // A handle of its own has its own position, so reading from the front does not disturb where
    // the muxer is writing.
    lumaro::FilePtr file = lumaro::OpenFile(self->writing_.c_str(), "rb");
    if (file == nullptr) {
        return AVERROR(EIO);
    }
    IoPtr reading = OpenOwnedFileReadIo(std::move(file));
    *io = reading.release();
    return *io != nullptr ? 0 : AVERROR(ENOMEM);
}

// Frees the context that OpenForRereading released to the muxer; io_ does not pass through here.
int VideoWriter::Impl::CloseRereading(AVFormatContext*, AVIOContext* io) {
    IoFree()(io);
    return 0;
}

VideoError VideoWriter::Impl::AddFrame(const RgbView& picture, int64_t repeat) {
    if (failed_ || muxer_ == nullptr) {
        return VideoError::Encoder;
    }
    // The total may be reached but not passed: with 90 show frames and 60 added, a repeat of 30 is
    // taken and 31 is refused.
    if (repeat < 1 || framesAdded_ + repeat > showFrames_) {
        return Fail(VideoError::WrongLength);
    }
    // The encoder may still hold a reference to the last picture's buffers; this gives picture_
    // fresh ones if so, instead of overwriting them.
    if (av_frame_make_writable(picture_.get()) < 0) {
        return Fail(VideoError::Encoder);
    }
    RgbToI420(picture, size_.Width, size_.Height,
              {picture_->data[0], picture_->data[1], picture_->data[2], picture_->linesize[0],
               picture_->linesize[1], picture_->linesize[2]});
    // A stop of 90 frames is one frame of duration 90 when held, otherwise 90 encodings of the
    // same picture with duration 1. The conversion to YUV is done once either way.
    const bool held = stills_ == StillFrames::Held;
    for (int64_t i = 0; i < (held ? 1 : repeat); ++i) {
        const VideoError encoded = EncodeFrame(picture_.get(), held ? repeat : 1);
        if (encoded != VideoError::None) {
            return Fail(encoded);
        }
    }
    return VideoError::None;
}

// Sends a frame lasting duration frames (null: the end) and writes the
// packets that come out, with the music up to their time before them. A key
// frame comes at least every few seconds of the show, however long its
// frames last, so that players can seek.
VideoError VideoWriter::Impl::EncodeFrame(AVFrame* frame, int64_t duration) {
    if (frame != nullptr) {
        frame->pts = framesAdded_;
        // Measured in show time, not in pictures sent. If gop_size were 60 and the last key frame
        // at 0, a picture at 45 held for 100 frames would not be due, but the next, at 145, would
        // be.
        const bool due = framesAdded_ - lastKeyFrame_ >= video_->gop_size;
        frame->pict_type = due ? AV_PICTURE_TYPE_I : AV_PICTURE_TYPE_NONE;
        lastKeyFrame_ = due ? framesAdded_ : lastKeyFrame_;
        framesAdded_ += duration;
    }
    if (avcodec_send_frame(video_.get(), frame) < 0) {
        return VideoError::Encoder;
    }
    for (;;) {
        const int got = avcodec_receive_packet(video_.get(), packet_.get());
        // Neither is a failure: EAGAIN means the encoder wants another frame, EOF that it is
        // drained after the null frame.
        if (got == AVERROR(EAGAIN) || got == AVERROR_EOF) {
            return VideoError::None;
        }
        if (got < 0) {
            return VideoError::Encoder;
        }
        // openh264 gives each frame's packet at once: it ends where the next begins.
        packet_->duration = framesAdded_ - packet_->pts;
        // Music goes first, up to the end of the packet's first 1/30 s; the rest of a long held
        // frame's music follows before the next video packet or in Finish.
        const VideoError audio = WriteAudioUntil(packet_->pts + 1);
        const VideoError video =
            audio != VideoError::None ? audio : Write(*packet_, *video_, *videoStream_);
        if (video != VideoError::None) {
            return video;
        }
    }
}

// Turns a frame number into samples, the unit of the music packets' pts: frame 30 gives 30 * 48000
// / 30 = 48000, and packets starting before that are written. Each is freed once written, so
// memory shrinks as the show proceeds.
VideoError VideoWriter::Impl::WriteAudioUntil(int64_t videoFrame) {
    const int64_t until = videoFrame * kMusicSampleRate / kVideoFramesPerSecond;
    while (audioWritten_ < audioPackets_.size() && audioPackets_[audioWritten_]->pts < until) {
        AVPacket& packet = *audioPackets_[audioWritten_];
        if (const VideoError written = Write(packet, *audio_, *audioStream_);
            written != VideoError::None) {
            return written;
        }
        audioPackets_[audioWritten_++].reset();
    }
    return VideoError::None;
}

VideoError VideoWriter::Impl::Write(AVPacket& packet, const AVCodecContext& encoder,
                                    const AVStream& stream) {
    packet.stream_index = stream.index;
    av_packet_rescale_ts(&packet, encoder.time_base, stream.time_base);
    // Takes over the packet's data and leaves the packet blank, so packet_ can be filled again
    // straight away.
    if (av_interleaved_write_frame(muxer_.get(), &packet) < 0) {
        return io_->error < 0 ? VideoError::WriteFailed : VideoError::Encoder;
    }
    return VideoError::None;
}

VideoError VideoWriter::Impl::Finish() {
    if (failed_ || muxer_ == nullptr) {
        return VideoError::Encoder;
    }
    // A show cut short is refused here, before the trailer could make it a playable file.
    if (framesAdded_ != showFrames_) {
        return Fail(VideoError::WrongLength);
    }
    if (const VideoError flushed = EncodeFrame(nullptr, 0); flushed != VideoError::None) {
        return Fail(flushed);
    }
    // The largest frame number that WriteAudioUntil can multiply by the sample rate without
    // overflow, so all remaining music is written.
    if (const VideoError audio = WriteAudioUntil(INT64_MAX / kMusicSampleRate);
        audio != VideoError::None) {
        return Fail(audio);
    }
    // Writing the trailer also moves the index to the front, rereading the side file, so file_ and
    // writing_ must still be in place.
    if (av_write_trailer(muxer_.get()) < 0 || io_->error < 0) {
        return Fail(io_->error < 0 ? VideoError::WriteFailed : VideoError::Encoder);
    }
    return CloseFile();
}

VideoError VideoWriter::Impl::CloseFile() {
    avio_flush(io_.get());
    // The data must reach the disk before the rename, or a power cut could leave the destination's
    // name on an incomplete file.
    const bool flushed = io_->error >= 0 && pictavia::FlushToDisk(file_.get());
    // Released so that Discard cannot close it a second time, and closed by hand because fclose
    // can report a late write error. It is closed even if the flush failed.
    const bool closed = std::fclose(file_.release()) == 0;
    if (!flushed || !closed || !pictavia::ReplaceFileWith(writing_, target_)) {
        return Fail(VideoError::WriteFailed);
    }
    // The side file now bears the destination's name; with its old name forgotten, the destructor
    // has nothing to remove.
    writing_.clear();
    return VideoError::None;
}

VideoError VideoWriter::Impl::Fail(VideoError error) {
    failed_ = true;
    Discard();
    return error;
}

// Closes before removing, since Windows may not delete an open file. Emptying the name as it is
// used makes a second call harmless, as when the destructor follows Fail.
void VideoWriter::Impl::Discard() {
    file_.reset();
    if (!writing_.empty()) {
        lumaro::RemoveFile(std::exchange(writing_, {}));
    }
}

VideoWriter::VideoWriter() : impl_(std::make_unique<Impl>()) {}
// Defined here because deleting Impl through its unique pointer needs the complete class.
VideoWriter::~VideoWriter() = default;

VideoError VideoWriter::Open(const std::string& path, VideoSize size, int64_t showFrames,
                             const MusicTrack* music, StillFrames stills) {
    return impl_->Open(path, size, showFrames, music, stills);
}

VideoError VideoWriter::AddFrame(const RgbView& picture, int64_t repeat) {
    return impl_->AddFrame(picture, repeat);
}

VideoError VideoWriter::Finish() {
    return impl_->Finish();
}

int64_t VideoWriter::FramesAdded() const {
    return impl_->FramesAdded();
}

}  // namespace videoexport
