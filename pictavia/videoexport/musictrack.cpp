#include "videoexport/musictrack.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstring>

#include "lumaro/cfile.h"
#include "videoexport/ffmpegio.h"

namespace videoexport {
namespace {

// A stream may come out this much shorter than its header said (decoder
// delay, rounding of the header's figure) before it counts as broken off.
constexpr double kShortfallSeconds = 0.1;
constexpr double kShortfallShare = 0.01;
// Damaged when more than one packet in this many fails to decode.
constexpr int64_t kPacketsPerTolerableError = 20;

// The stream's duration as its header states it; negative when the header
// does not state it (a figure guessed from the bit rate is no statement).
double DeclaredSeconds(const AVFormatContext& format, const AVStream& stream) {
    if (format.duration_estimation_method != AVFMT_DURATION_FROM_STREAM ||
        stream.duration == AV_NOPTS_VALUE || stream.duration <= 0) {
        return -1;
    }
    return double(stream.duration) * av_q2d(stream.time_base);
}

// A WAV file whose data chunk claims more bytes than the file holds: FFmpeg
// would quietly play what there is, but the file was cut short (or lies).
// Only the chunk headers are read, at most kMaxWavChunks of them.
constexpr int kMaxWavChunks = 64;

uint32_t LittleEndian32(const uint8_t* bytes) {
    return uint32_t(bytes[0]) | uint32_t(bytes[1]) << 8 | uint32_t(bytes[2]) << 16 |
           uint32_t(bytes[3]) << 24;
}

bool ReadAt(AVIOContext* io, int64_t offset, uint8_t* buffer, int size) {
    return avio_seek(io, offset, SEEK_SET) == offset && avio_read(io, buffer, size) == size;
}

bool WavClaimsMoreThanItHolds(AVIOContext* io) {
    const int64_t fileSize = avio_size(io);
    uint8_t header[12];
    if (fileSize < 0 || !ReadAt(io, 0, header, 12) || std::memcmp(header, "RIFF", 4) != 0 ||
        std::memcmp(header + 8, "WAVE", 4) != 0) {
        return false;
    }
    int64_t offset = 12;
    for (int chunk = 0; chunk < kMaxWavChunks && ReadAt(io, offset, header, 8); ++chunk) {
        const uint32_t size = LittleEndian32(header + 4);
        if (std::memcmp(header, "data", 4) == 0) {
            // 0 and 0xFFFFFFFF are the sizes of a file written as a stream.
            const bool streamed = size == 0 || size == 0xFFFFFFFFu;
            return !streamed && offset + 8 + int64_t(size) > fileSize;
        }
        offset += 8 + int64_t(size) + (size & 1);
    }
    return false;
}

// Decodes one audio stream into 48 kHz stereo floats, up to a number of frames.
class MusicDecoder {
  public:
    explicit MusicDecoder(int64_t maxFrames) : maxFrames_(maxFrames) {
        av_channel_layout_default(&outputLayout_, kMusicChannels);
    }
    ~MusicDecoder() { av_channel_layout_uninit(&inputLayout_); }
    MusicDecoder(const MusicDecoder&) = delete;
    MusicDecoder& operator=(const MusicDecoder&) = delete;

    MusicError Open(const AVStream& stream, const AVCodec& codec);
    // False when the packet does not decode; the stream goes on after it.
    bool Decode(const AVPacket* packet);
    bool Finish();
    bool Full() const { return track_.Frames() >= maxFrames_; }
    MusicTrack Take() { return std::move(track_); }

  private:
    bool ReceiveFrames();
    bool Resample(const AVFrame& frame);
    bool ConfigureFor(const AVFrame& frame);
    bool Convert(const uint8_t** input, int inputFrames);

    int64_t maxFrames_;
    CodecContextPtr decoder_;
    FramePtr frame_{av_frame_alloc()};
    ResamplerPtr resampler_;
    AVChannelLayout outputLayout_{};
    AVChannelLayout inputLayout_{};
    int inputRate_ = 0;
    int inputFormat_ = AV_SAMPLE_FMT_NONE;
    MusicTrack track_;
};

MusicError MusicDecoder::Open(const AVStream& stream, const AVCodec& codec) {
    decoder_.reset(avcodec_alloc_context3(&codec));
    if (decoder_ == nullptr || frame_ == nullptr ||
        avcodec_parameters_to_context(decoder_.get(), stream.codecpar) < 0) {
        return MusicError::Damaged;
    }
    decoder_->thread_count = 1;
    return avcodec_open2(decoder_.get(), &codec, nullptr) < 0 ? MusicError::Damaged
                                                              : MusicError::None;
}

bool MusicDecoder::Decode(const AVPacket* packet) {
    const int sent = avcodec_send_packet(decoder_.get(), packet);
    const bool received = ReceiveFrames();
    return received && (sent >= 0 || sent == AVERROR_EOF);
}

bool MusicDecoder::Finish() {
    if (!Decode(nullptr)) {
        return false;
    }
    // What the resampler still holds (its filter's delay).
    return resampler_ == nullptr || Convert(nullptr, 0);
}

bool MusicDecoder::ReceiveFrames() {
    for (;;) {
        const int got = avcodec_receive_frame(decoder_.get(), frame_.get());
        if (got == AVERROR(EAGAIN) || got == AVERROR_EOF) {
            return true;
        }
        if (got < 0) {
            return false;
        }
        const bool resampled = Resample(*frame_);
        av_frame_unref(frame_.get());
        if (!resampled) {
            return false;
        }
    }
}

bool MusicDecoder::Resample(const AVFrame& frame) {
    if (frame.nb_samples <= 0 || Full()) {
        return true;
    }
    return ConfigureFor(frame) &&
           Convert(const_cast<const uint8_t**>(frame.extended_data), frame.nb_samples);
}

// A resampler for the frame's layout, rate and format; a stream that changes
// them midway gets a new one after the old one's remaining samples.
bool MusicDecoder::ConfigureFor(const AVFrame& frame) {
    AVChannelLayout layout{};
    if (frame.ch_layout.order == AV_CHANNEL_ORDER_UNSPEC) {
        av_channel_layout_default(&layout, frame.ch_layout.nb_channels);
    } else if (av_channel_layout_copy(&layout, &frame.ch_layout) < 0) {
        return false;
    }
    if (resampler_ != nullptr && frame.sample_rate == inputRate_ && frame.format == inputFormat_ &&
        av_channel_layout_compare(&layout, &inputLayout_) == 0) {
        av_channel_layout_uninit(&layout);
        return true;
    }
    if (resampler_ != nullptr && !Convert(nullptr, 0)) {
        av_channel_layout_uninit(&layout);
        return false;
    }
    av_channel_layout_uninit(&inputLayout_);
    inputLayout_ = layout;
    inputRate_ = frame.sample_rate;
    inputFormat_ = frame.format;
    SwrContext* resampler = nullptr;
    const bool made =
        layout.nb_channels > 0 && frame.sample_rate > 0 &&
        swr_alloc_set_opts2(&resampler, &outputLayout_, AV_SAMPLE_FMT_FLT, kMusicSampleRate,
                            &inputLayout_, AVSampleFormat(frame.format), frame.sample_rate, 0,
                            nullptr) >= 0;
    resampler_.reset(resampler);
    return made && swr_init(resampler_.get()) >= 0;
}

// Appends what the resampler gives for the input (nothing: its remainder),
// keeping to the limit.
bool MusicDecoder::Convert(const uint8_t** input, int inputFrames) {
    const int capacity = swr_get_out_samples(resampler_.get(), inputFrames);
    if (capacity < 0) {
        return false;
    }
    std::vector<float>& samples = track_.Samples;
    const size_t start = samples.size();
    samples.resize(start + size_t(capacity) * kMusicChannels);
    auto* output = reinterpret_cast<uint8_t*>(samples.data() + start);
    const int got = swr_convert(resampler_.get(), &output, capacity, input, inputFrames);
    const int64_t kept = std::clamp<int64_t>(got, 0, maxFrames_ - int64_t(start / kMusicChannels));
    samples.resize(start + size_t(kept) * kMusicChannels);
    return got >= 0;
}

// Reads the best audio stream of an opened format to its end or the limit.
MusicReadResult DecodeStream(AVFormatContext& format, double maxSeconds) {
    const AVCodec* codec = nullptr;
    const int index = av_find_best_stream(&format, AVMEDIA_TYPE_AUDIO, -1, -1, &codec, 0);
    if (index < 0 || codec == nullptr) {
        return {{}, MusicError::NotASound};
    }
    const AVStream& stream = *format.streams[index];
    const auto maxFrames = int64_t(std::max(0.0, maxSeconds) * kMusicSampleRate);
    MusicDecoder decoder(maxFrames);
    if (const MusicError opened = decoder.Open(stream, *codec); opened != MusicError::None) {
        return {{}, opened};
    }
    PacketPtr packet(av_packet_alloc());
    if (packet == nullptr) {
        return {{}, MusicError::Damaged};
    }
    int64_t packets = 0;
    int64_t failures = 0;
    int read = 0;
    while (!decoder.Full() && (read = av_read_frame(&format, packet.get())) >= 0) {
        if (packet->stream_index == index) {
            ++packets;
            failures += decoder.Decode(packet.get()) ? 0 : 1;
        }
        av_packet_unref(packet.get());
    }
    const bool ended = decoder.Full() || read == AVERROR_EOF;
    const bool finished = decoder.Finish();
    MusicTrack track = decoder.Take();
    const double declared = DeclaredSeconds(format, stream);
    const double expected = std::min(declared, maxSeconds);
    const double decoded = double(track.Frames()) / kMusicSampleRate;
    const bool shortened =
        declared > 0 && decoded < expected - kShortfallSeconds - kShortfallShare * expected;
    if (!ended || !finished || track.Samples.empty() || shortened ||
        failures * kPacketsPerTolerableError > packets) {
        return {{}, MusicError::Damaged};
    }
    return {std::move(track), MusicError::None};
}

MusicReadResult ReadFromIo(AVIOContext* io, double maxSeconds) {
    av_log_set_level(AV_LOG_QUIET);
    if (io == nullptr || WavClaimsMoreThanItHolds(io) || avio_seek(io, 0, SEEK_SET) != 0) {
        return {{}, MusicError::Damaged};
    }
    AVFormatContext* opened = avformat_alloc_context();
    if (opened == nullptr) {
        return {{}, MusicError::Damaged};
    }
    opened->pb = io;
    opened->flags |= AVFMT_FLAG_CUSTOM_IO;
    if (avformat_open_input(&opened, nullptr, nullptr, nullptr) < 0) {
        return {{}, MusicError::NotASound};  // avformat_open_input freed it
    }
    InputFormatPtr format(opened);
    if (avformat_find_stream_info(format.get(), nullptr) < 0) {
        return {{}, MusicError::Damaged};
    }
    return DecodeStream(*format, maxSeconds);
}

}  // namespace

std::string DescribeMusicError(MusicError error, const std::string& path) {
    switch (error) {
        case MusicError::None:
            return {};
        case MusicError::NotFound:
            return "The music file \"" + path + "\" was not found or cannot be opened.";
        case MusicError::NotASound:
            return "The music file \"" + path +
                   "\" is not a sound file that can be read (MP3, AAC/M4A, FLAC, Ogg Vorbis or "
                   "Opus, WAV).";
        case MusicError::Damaged:
            return "The music file \"" + path + "\" is damaged: its sound cannot be read whole.";
    }
    return {};
}

MusicReadResult ReadMusicFile(const std::string& path, double maxSeconds) {
    lumaro::FilePtr file = lumaro::OpenFile(path.c_str(), "rb");
    if (file == nullptr) {
        return {{}, MusicError::NotFound};
    }
    IoPtr io = OpenFileReadIo(file.get());
    return ReadFromIo(io.get(), maxSeconds);
}

MusicReadResult ReadMusicBytes(std::span<const uint8_t> bytes, double maxSeconds) {
    IoPtr io = OpenMemoryReadIo(bytes);
    return ReadFromIo(io.get(), maxSeconds);
}

}  // namespace videoexport
