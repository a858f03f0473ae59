#pragma once
// The two encoders of the video file, set up as the file promises them.

#include <cstdint>
#include <vector>

#include "videoexport/ffmpegio.h"
#include "videoexport/musictrack.h"

namespace videoexport {

// H.264 through openh264: Constrained Baseline, one slice, one thread (the
// same bytes on every machine), BT.709 limited range, a key frame every few
// seconds so that players can seek.
CodecContextPtr OpenVideoEncoder(int32_t width, int32_t height);

// AAC-LC, 48 kHz stereo.
CodecContextPtr OpenAudioEncoder();

// The whole show's music encoded ahead, packets in the encoder's time base
// (1/48000): the mixed samples never need to be held whole, and the packets
// are small enough to keep until the muxer takes them beside the pictures.
bool EncodeShowMusic(AVCodecContext& encoder, const MusicTrack& music, int64_t showFrames,
                     std::vector<PacketPtr>& packets);

}  // namespace videoexport
