#pragma once
// Readers of a picture record's header. Free of Windows headers so that the
// portable code can use them too.

#include <cstdint>

#include "bildkit/bildkit.h"

namespace pictavia {

inline int32_t DibWidth(const TDib& dib) {
    return dib.Header->biWidth;
}
inline int32_t DibHeight(const TDib& dib) {
    return dib.Header->biHeight;
}
inline int32_t DibBitCount(const TDib& dib) {
    return dib.Header->biBitCount;
}

// 2 raised to the bit count; 64 bits wide so that 32-bit pictures do not overflow.
// Callers making a picture of the same kind pass it as colour count when it is
// at most 256, else 0 (see ColorTableCount).
inline int64_t DibColorCount(const TDib& dib) {
    int64_t count = 1;
    for (int32_t i = 0; i < DibBitCount(dib) && i < 62; ++i) {
        count *= 2;
    }
    return count;
}

// The colour count to hand to newdib for a picture of the same kind.
inline int32_t ColorTableCount(const TDib& dib) {
    const int64_t count = DibColorCount(dib);
    return count <= 256 ? int32_t(count) : 0;
}

}  // namespace pictavia
