#pragma once
// Scaling pictures down for smaller files: a separable Lanczos filter
// (three lobes, widened by the reduction factor), which averages every
// source pixel into the result, so fine detail turns to its mean colour
// instead of aliasing, and edges stay sharp.

#include <cstdint>
#include <functional>

#include "bildkit/bildkit.h"
#include "document/resample.h"

namespace pdfexport {

// FittedSize(size, maxSide): the longer side at most maxSide, aspect kept, the
// shorter side to the nearest pixel (at least 1); maxSide <= 0: unchanged.
using pictavia::FittedSize;
using pictavia::PictureSize;

// Replaces a 24-bit picture larger than maxSide by its scaled copy. Other
// pictures, and a picture whose copy cannot be made, stay as they are.
void FitWithin(TDib& dib, int32_t maxSide);

// The same to an exact size: a 24-bit picture of another size is replaced by
// its copy scaled to `to`.
void ScaleTo(TDib& dib, PictureSize to);

// Source row y of a picture as 24-bit B G R, asked for once each, in order
// from 0; the pointer needs to stay valid only until the next call.
using BgrRowSource = std::function<const uint8_t*(int32_t y)>;

// Scales a picture given row by row from one size to another, keeping only
// the rows that the current target row takes (a few times the reduction
// factor), never the whole source picture.
void ResampleRows(const BgrRowSource& sourceRow, PictureSize from, uint8_t* target,
                  int32_t targetStride, PictureSize to);

// Scales 24-bit B G R rows (stride bytes apart) from one size to another.
void ResampleBgr(const uint8_t* source, int32_t sourceStride, PictureSize from, uint8_t* target,
                 int32_t targetStride, PictureSize to);

}  // namespace pdfexport
