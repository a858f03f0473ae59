#include <sys/mman.h>

#include <cstdlib>
#include <cstring>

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
// 12-megapixel picture otherwise costs thousands of page faults.
void* AllocateZeroed(size_t bytes) {
    if (bytes < 4 * kLargePage) {
        return std::calloc(1, bytes);
    }
    void* block = nullptr;
    if (posix_memalign(&block, kLargePage, bytes) != 0) {
        return nullptr;
    }
    madvise(block, (bytes + kLargePage - 1) / kLargePage * kLargePage, MADV_HUGEPAGE);
    std::memset(block, 0, bytes);
    return block;
}

void FreeBlock(void* block) {
    std::free(block);
}

}  // namespace bildkit
