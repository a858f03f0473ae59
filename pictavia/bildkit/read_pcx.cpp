#include <cstring>

#include "bildkit/formats.h"

namespace bildkit {
bool ReadPcx(std::span<const uint8_t>, TDib& out) {
    std::memset(&out, 0, sizeof out);
    return false;
}
}  // namespace bildkit
