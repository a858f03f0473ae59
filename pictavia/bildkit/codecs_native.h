#pragma once
// The native decoders behind DecodeWithCodec, one per codec library.

#include "bildkit/bildkit.h"
#include "bildkit/codecs.h"

namespace bildkit {

bool DecodeJpegFile(const char* fileName, TDib& out, TargetCell cell);
bool DecodePngFile(const char* fileName, TDib& out);
bool DecodeGifFile(const char* fileName, TDib& out);
bool DecodeTiffFile(const char* fileName, TDib& out);

}  // namespace bildkit
