#include <sys/mman.h>

#include <cstdint>
#include <cstdlib>

#include "bildkit/dib.h"

namespace bildkit {

// Palettes are a display matter of Windows; elsewhere there is no handle.
void* CreatePaletteHandle(const LogPalette&) {
    return nullptr;
}
void DeletePaletteHandle(void*) {}

namespace {
constexpr size_t kLargePage = size_t{2} << 20;
}

// Large pictures go on 2 MiB pages where the system offers them: filling a
// 12-megapixel picture otherwise costs thousands of page faults. calloc keeps
// fresh pages untouched, so a large picture costs nothing until it is filled.
void* AllocateZeroed(size_t bytes) {
    void* block = std::calloc(1, bytes);
    if (block != nullptr && bytes >= 4 * kLargePage) {
        const auto start =
            (reinterpret_cast<uintptr_t>(block) + kLargePage - 1) / kLargePage * kLargePage;
        const auto end = (reinterpret_cast<uintptr_t>(block) + bytes) / kLargePage * kLargePage;
        madvise(reinterpret_cast<void*>(start), end - start, MADV_HUGEPAGE);
    }
    return block;
}

void FreeBlock(void* block) {
    std::free(block);
}

}  // namespace bildkit
