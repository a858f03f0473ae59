// Operations not built yet: they report failure.
#include <cstring>

#include "bildkit/bildkit.h"

extern "C" {
// The zeroed record tells the caller that no picture was opened, as there is no return value.
void OpenDib(TDib* dib, const char*, int32_t, void*) { std::memset(dib, 0, sizeof *dib); }
void DIBHalftoneDIB(TDib* result, TDib) { std::memset(result, 0, sizeof *result); }
void DIBHalftoneDIBXY(TDib* result, TDib, int32_t, int32_t) { std::memset(result, 0, sizeof *result); }
void SetJPEGQual(int32_t) {}
// No file is written.
int32_t SaveDib(TDib, const char*, int32_t, int32_t) { return 0; }
}
