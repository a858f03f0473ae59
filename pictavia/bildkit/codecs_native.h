#pragma once
// The native decoders behind DecodeWithCodec, one per codec library; each
// returns why it failed as DecodeWithCodec does.

#include "bildkit/bildkit.h"
#include "bildkit/codecs.h"

namespace bildkit {

PictureProblem DecodeJpegFile(const char* fileName, TDib& out, TargetCell cell, FullSize* full);
PictureProblem DecodePngFile(const char* fileName, TDib& out);
PictureProblem DecodeGifFile(const char* fileName, TDib& out);
PictureProblem DecodeTiffFile(const char* fileName, TDib& out);

}  // namespace bildkit
