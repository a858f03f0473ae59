#pragma once
// Readers of a picture record's header, free of Windows headers so that the
// portable export and the grid can use them.

#include <cstdint>

#include "bildkit/bildkit.h"

namespace bildkit {

inline int32_t DibWidth(const TDib& dib) {
    return dib.Header->biWidth;
}
inline int32_t DibHeight(const TDib& dib) {
    return dib.Header->biHeight;
}
inline int32_t DibBitCount(const TDib& dib) {
    return dib.Header->biBitCount;
}

// 2 raised to the bit count by repeated doubling; 64 bits wide so that 32-bit
// pictures do not overflow.
inline int64_t DibColorCount(const TDib& dib) {
    int64_t count = 1;
    for (int32_t i = 0; i < DibBitCount(dib) && i < 62; ++i) {
        count *= 2;
    }
    return count;
}

}  // namespace bildkit
