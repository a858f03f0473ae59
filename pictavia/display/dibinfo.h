#pragma once
// Readers of a picture record's header, as the drawing code and its callers
// use them. Free of Windows headers.

#include <cstdint>

#include "bildkit/bildkit.h"
#include "bildkit/dibaccess.h"

namespace pictavia {

using bildkit::DibBitCount;
using bildkit::DibColorCount;
using bildkit::DibHeight;
using bildkit::DibWidth;

// The colour count to hand to newdib for a picture of the same kind: the
// picture's colour count when at most 256, else 0.
inline int32_t ColorTableCount(const TDib& dib) {
    const int64_t count = DibColorCount(dib);
    return count <= 256 ? int32_t(count) : 0;
}

}  // namespace pictavia
