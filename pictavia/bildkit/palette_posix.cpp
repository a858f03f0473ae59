#include "bildkit/dib.h"

namespace bildkit {

// Palettes are a display matter of Windows; elsewhere there is no handle.
void* CreatePaletteHandle(const LogPalette&) {
    return nullptr;
}
void DeletePaletteHandle(void*) {}

}  // namespace bildkit
