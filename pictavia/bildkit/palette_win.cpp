#include <windows.h>

#include "bildkit/dib.h"

namespace bildkit {

static_assert(sizeof(LOGPALETTE) - sizeof(PALETTEENTRY) + 256 * sizeof(PALETTEENTRY) ==
              sizeof(LogPalette));

void* CreatePaletteHandle(const LogPalette& palette) {
    return CreatePalette(reinterpret_cast<const LOGPALETTE*>(&palette));
}

void DeletePaletteHandle(void* handle) {
    if (handle != nullptr) {
        DeleteObject(static_cast<HPALETTE>(handle));
    }
}

}  // namespace bildkit
