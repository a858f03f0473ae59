/*
 * Makes and deletes GDI palette handles, and allocates and frees zeroed blocks on the C heap.
 */
#include <windows.h>

#include <cstdlib>

#include "bildkit/dib.h"

namespace bildkit {

// CreatePalette reads a LogPalette through a cast, so the sizes must agree.
static_assert(sizeof(LOGPALETTE) - sizeof(PALETTEENTRY) + 256 * sizeof(PALETTEENTRY) ==
              sizeof(LogPalette));

void* CreatePaletteHandle(const LogPalette& palette) {
    return CreatePalette(reinterpret_cast<const LOGPALETTE*>(&palette));
}

void* AllocateZeroed(size_t bytes) {
    return std::calloc(1, bytes);
}
void FreeBlock(void* block) {
    std::free(block);
}

void DeletePaletteHandle(void* handle) {
    if (handle != nullptr) {
        DeleteObject(static_cast<HPALETTE>(handle));
    }
}

}  // namespace bildkit
