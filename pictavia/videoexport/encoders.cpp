/*
 * Sets up FFmpeg's H.264 and AAC encoders and runs the show's music through the second. Both Open
 * functions allocate a context by encoder name, fill in its settings and open it, and give null
 * when the encoder is not available or refuses the settings. EncodeShowMusic then mixes one chunk
 * at a time, splits it into planes and collects the packets. Its closing null frame drains the
 * encoder, so a context serves for one show.
 */
#include "videoexport/encoders.h"

#include <algorithm>
#include <cerrno>

#include "videoexport/musicmix.h"
#include "videoexport/videowriter.h"

namespace videoexport {
namespace {

constexpr int kKeyFrameSeconds = 4;
// Bits a second for 1920 x 1080; smaller frames get their share by area.
constexpr int64_t kFullHdBitRate = 8'000'000;
constexpr int64_t kMusicBitRate = 160'000;

// These fields only label the stream; no pixel is converted here, so the frames must already hold
// BT.709 limited-range values.
void TagBt709(AVCodecContext& context) {
    context.color_primaries = AVCOL_PRI_BT709;
    context.color_trc = AVCOL_TRC_BT709;
    context.colorspace = AVCOL_SPC_BT709;
    context.color_range = AVCOL_RANGE_MPEG;
}

// Null when this FFmpeg has no encoder of that name. The global header flag has to be set before
// the encoder is opened, because the headers are produced at that moment.
CodecContextPtr AllocateEncoder(const char* name) {
    const AVCodec* codec = avcodec_find_encoder_by_name(name);
    CodecContextPtr context(codec != nullptr ? avcodec_alloc_context3(codec) : nullptr);
    if (context != nullptr) {
        context->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;  // MP4 keeps the headers in its index
    }
    return context;
}

// Takes over both arguments. avcodec_open2 leaves the entries it did not use in the dictionary, so
// it is freed on success and failure alike; a context that fails to open is freed with the
// parameter.
CodecContextPtr Opened(CodecContextPtr context, AVDictionary* options) {
    const int result = avcodec_open2(context.get(), nullptr, &options);
    av_dict_free(&options);
    return result < 0 ? nullptr : std::move(context);
}

// Sends one chunk of samples (null: the end) and keeps what comes out.
bool EncodeChunk(AVCodecContext& encoder, const AVFrame* frame, std::vector<PacketPtr>& packets) {
    if (avcodec_send_frame(&encoder, frame) < 0) {
        return false;
    }
    // One chunk may give no packet or several, since the encoder holds samples back. EAGAIN means
    // it wants more input, EOF that the drain after the null frame is complete. Emptying it each
    // time leaves it ready to accept the next chunk.
    for (;;) {
        PacketPtr packet(av_packet_alloc());
        if (packet == nullptr) {
            return false;
        }
        const int got = avcodec_receive_packet(&encoder, packet.get());
        if (got == AVERROR(EAGAIN) || got == AVERROR_EOF) {
            return true;
        }
        if (got < 0) {
            return false;
        }
        packets.push_back(std::move(packet));
    }
}

// The encoder takes planar floats; the mix comes interleaved.
void Deinterleave(const std::vector<float>& mixed, int frames, AVFrame& frame) {
    auto* left = reinterpret_cast<float*>(frame.data[0]);
    auto* right = reinterpret_cast<float*>(frame.data[1]);
    for (int i = 0; i < frames; ++i) {
        left[i] = mixed[size_t(i) * 2];
        right[i] = mixed[size_t(i) * 2 + 1];
    }
}

}  // namespace

CodecContextPtr OpenVideoEncoder(int32_t width, int32_t height) {
    CodecContextPtr context = AllocateEncoder("libopenh264");
    if (context == nullptr) {
        return nullptr;
    }
    context->width = width;
    context->height = height;
    context->pix_fmt = AV_PIX_FMT_YUV420P;
    context->time_base = {1, kVideoFramesPerSecond};
    context->framerate = {kVideoFramesPerSecond, 1};
    context->gop_size = kKeyFrameSeconds * kVideoFramesPerSecond;
    // The 64-bit constant comes first, so the whole product is computed in 64 bits. 1280 x 720
    // gives 8,000,000 * 921,600 / 2,073,600 = 3,555,555 bits a second.
    context->bit_rate = kFullHdBitRate * width * height / (1920 * 1080);
    context->profile = FF_PROFILE_H264_CONSTRAINED_BASELINE;
    context->thread_count = 1;
    context->slices = 1;
    TagBt709(*context);
    return Opened(std::move(context), nullptr);
}

CodecContextPtr OpenAudioEncoder() {
    CodecContextPtr context = AllocateEncoder("aac");
    if (context == nullptr) {
        return nullptr;
    }
    context->sample_fmt = AV_SAMPLE_FMT_FLTP;
    context->sample_rate = kMusicSampleRate;
    context->time_base = {1, kMusicSampleRate};
    context->bit_rate = kMusicBitRate;
    context->profile = FF_PROFILE_AAC_LOW;
    av_channel_layout_default(&context->ch_layout, kMusicChannels);
    AVDictionary* options = nullptr;
    // The fast coder: the twoloop search costs several times the time for
    // a difference nobody hears at this bit rate.
    av_dict_set(&options, "aac_coder", "fast", 0);
    return Opened(std::move(context), options);
}

bool EncodeShowMusic(AVCodecContext& encoder, const MusicTrack& music, int64_t showFrames,
                     std::vector<PacketPtr>& packets) {
    // An encoder that accepts chunks of any length reports a frame size of 0; 1024 is used then.
    const int chunk = encoder.frame_size > 0 ? encoder.frame_size : 1024;
    // Multiplying before dividing keeps the part of a second that a frame count may end on.
    const int64_t samples = showFrames * kMusicSampleRate / kVideoFramesPerSecond;
    FramePtr frame(av_frame_alloc());
    if (frame == nullptr) {
        return false;
    }
    std::vector<float> mixed(size_t(chunk) * kMusicChannels);
    for (int64_t first = 0; first < samples; first += chunk) {
        // Only the last chunk may be short: 2500 samples in chunks of 1024 go out as 1024, 1024
        // and 452.
        const auto count = int(std::min<int64_t>(chunk, samples - first));
        // av_frame_unref at the end of each round resets these fields along with the buffer, so
        // they are set anew every time. The format, sample count and layout must be in place
        // before av_frame_get_buffer, which sizes the planes from them.
        frame->nb_samples = count;
        frame->format = encoder.sample_fmt;
        frame->sample_rate = kMusicSampleRate;
        // Timestamps count samples, matching the 1/48000 time base of OpenAudioEncoder.
        frame->pts = first;
        if (av_channel_layout_copy(&frame->ch_layout, &encoder.ch_layout) < 0 ||
            av_frame_get_buffer(frame.get(), 0) < 0) {
            return false;
        }
        MixMusicForShow(music, samples, first, mixed);
        Deinterleave(mixed, count, *frame);
        const bool sent = EncodeChunk(encoder, frame.get(), packets);
        av_frame_unref(frame.get());
        if (!sent) {
            return false;
        }
    }
    return EncodeChunk(encoder, nullptr, packets);
}

}  // namespace videoexport
