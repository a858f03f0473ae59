#pragma once
// FFmpeg's contexts owned by unique_ptr with their free functions, and its
// input and output through our own files: paths are opened as the rest of the
// program opens them (UTF-8, long paths on Windows), and a music file held in
// memory reads as one on disk.

#include <cstdint>
#include <cstdio>
#include <memory>
#include <span>

#include "lumaro/cfile.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libswresample/swresample.h>
}

namespace videoexport {

struct CodecContextFree {
    void operator()(AVCodecContext* context) const { avcodec_free_context(&context); }
};
struct FrameFree {
    void operator()(AVFrame* frame) const { av_frame_free(&frame); }
};
struct PacketFree {
    void operator()(AVPacket* packet) const { av_packet_free(&packet); }
};
struct ResamplerFree {
    void operator()(SwrContext* context) const { swr_free(&context); }
};
struct InputFormatClose {
    void operator()(AVFormatContext* context) const { avformat_close_input(&context); }
};
struct OutputFormatFree {
    void operator()(AVFormatContext* context) const { avformat_free_context(context); }
};
// Frees a context made by one of the Open*Io functions below, with its buffer.
struct IoFree {
    void operator()(AVIOContext* io) const;
};

using CodecContextPtr = std::unique_ptr<AVCodecContext, CodecContextFree>;
using FramePtr = std::unique_ptr<AVFrame, FrameFree>;
using PacketPtr = std::unique_ptr<AVPacket, PacketFree>;
using ResamplerPtr = std::unique_ptr<SwrContext, ResamplerFree>;
using InputFormatPtr = std::unique_ptr<AVFormatContext, InputFormatClose>;
using OutputFormatPtr = std::unique_ptr<AVFormatContext, OutputFormatFree>;
using IoPtr = std::unique_ptr<AVIOContext, IoFree>;

// Reading from an open file (which stays the caller's) or from bytes in
// memory (which must outlive the context); seekable both.
IoPtr OpenFileReadIo(std::FILE* file);
// Reading from a file the context owns and closes.
IoPtr OpenOwnedFileReadIo(lumaro::FilePtr file);
IoPtr OpenMemoryReadIo(std::span<const uint8_t> bytes);
// Writing to an open file, seekable; the file stays the caller's.
IoPtr OpenFileWriteIo(std::FILE* file);

}  // namespace videoexport
