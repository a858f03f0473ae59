#pragma once
// The native decoders behind DecodeWithCodec, one per codec library.

#include "bildkit/bildkit.h"

namespace bildkit {

bool DecodeJpegFile(const char* fileName, TDib& out);
bool DecodePngFile(const char* fileName, TDib& out);
bool DecodeGifFile(const char* fileName, TDib& out);
bool DecodeTiffFile(const char* fileName, TDib& out);

}  // namespace bildkit
